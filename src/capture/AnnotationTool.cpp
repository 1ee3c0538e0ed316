/*
 * Shows the pen and highlighter settings in popover frames, one per tool, each reused while its
 * control stays in the same window. showAnnotationPopover asks the coordinator for a new panel,
 * and the callback hands it to showToolPopover, which places it in the frame. An event filter on
 * the frames announces their closing.
 */
#include "AnnotationTool.h"

#include "AnnotationSettings.h"
#include "HighlighterVC.h"
#include "PenVC.h"

#include "core/NotificationCenter.h"
#include "widgets/Coordinator.h"

#include <QEvent>
#include <QFrame>
#include <QScreen>
#include <QVBoxLayout>

AnnotationTool::AnnotationTool(AnnotationSettings& settings, Coordinator& coordinator, QObject* parent)
    : QObject(parent), m_settings(settings), m_coordinator(coordinator)
{
}

AnnotationTool::~AnnotationTool()
{
    for (QFrame* frame : {m_annotatePencil.data(), m_annotateBright.data()}) {
        // The filter goes first, so deleting a visible frame does not post a closing. A frame
        // already deleted with its parent window reads as null here.
        if (frame)
            frame->removeEventFilter(this);
        delete frame;
    }
}

bool AnnotationTool::eventFilter(QObject* watched, QEvent* event)
{
    // Watching Hide catches every way a frame closes, including a click outside it. The event is
    // still passed on.
    if (event->type() == QEvent::Hide && (watched == m_annotatePencil || watched == m_annotateBright))
        NotificationCenter::shared().post(QStringLiteral("NSPopoverWillCloseNotification"));
    return QObject::eventFilter(watched, event);
}

void AnnotationTool::showAnnotationPopover(const QString& tool, QWidget* anchor, QObject* delegate)
{
    // Any name other than "pen" means the highlighter.
    const bool pen = tool == QLatin1String("pen");
    if (QFrame* other = pen ? m_annotateBright : m_annotatePencil)
        other->hide();
    QPointer<AnnotationTool> self(this);
    QPointer<QWidget> at(anchor);
    if (pen)
        m_coordinator.instantiatePenVC(delegate, [self, at](PenVC* panel) {
            // The tool may be gone when the panel arrives; the panel then has no taker and is
            // deleted here.
            if (self)
                self->showToolPopover(QStringLiteral("pen"), panel, at);
            else
                delete panel;
        });
    else
        m_coordinator.instantiateHighlighterVC(delegate, [self, at](HighlighterVC* panel) {
            if (self)
                self->showToolPopover(QStringLiteral("highlighter"), panel, at);
            else
                delete panel;
        });
}

void AnnotationTool::showToolPopover(const QString& tool, QWidget* panel, QWidget* anchor)
{
    QFrame* shown = tool == QLatin1String("pen") ? m_annotatePencil : m_annotateBright;
    // When the control is gone or the popover is already open, the new panel is dropped and the
    // stored tool stays unchanged.
    if (!anchor || (shown && shown->isVisible())) {
        delete panel;
        return;
    }
    m_settings.annotationTool = tool;
    QFrame* frame = popover(tool, anchor);
    QLayout* layout = frame->layout();
    // takeAt() only detaches the item, so the old panel and its layout item are each deleted.
    while (QLayoutItem* item = layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    layout->addWidget(panel);
    // Must come before the placing, which uses the frame's width and height.
    frame->adjustSize();
    // Below the control, or above it where the screen ends first.
    QPoint at = anchor->mapToGlobal(QPoint(anchor->width() / 2 - frame->width() / 2, anchor->height() + 6));
    const QScreen* screen = anchor->screen();
    // With the screen ending at 1079, a 200 high frame at y 900 would reach 1100, so it goes above
    // the control, 6 pixels clear of it.
    if (screen && at.y() + frame->height() > screen->availableGeometry().bottom())
        at = anchor->mapToGlobal(QPoint(anchor->width() / 2 - frame->width() / 2, -frame->height() - 6));
    frame->move(at);
    frame->show();
}

QFrame* AnnotationTool::popover(const QString& tool, QWidget* anchor)
{
    // A reference to the member, so the new frame assigned below is the one later calls find.
    QPointer<QFrame>& frame = tool == QLatin1String("pen") ? m_annotatePencil : m_annotateBright;
    if (frame && frame->parentWidget() == anchor->window())
        return frame;
    // The control now sits in another window, so the frame is rebuilt as that window's child.
    // Deleting null on first use is harmless.
    delete frame;
    frame = new QFrame(anchor->window(), Qt::Popup | Qt::FramelessWindowHint);
    frame->setObjectName(tool == QLatin1String("pen") ? QStringLiteral("annotatePencil")
                                                      : QStringLiteral("annotateBright"));
    // The window's panel colour at 0.7; without a compositor the popover shows it over the same colour, opaque.
    frame->setAttribute(Qt::WA_StyledBackground, true);
    frame->setStyleSheet(QStringLiteral("#%1 { background-color: rgba(12, 0, 51, 178); border: 1px solid"
                                        " rgba(255, 255, 255, 40); }")
                             .arg(frame->objectName()));
    QPalette palette = frame->palette();
    palette.setColor(QPalette::Window, QColor(12, 0, 51));
    frame->setPalette(palette);
    frame->setAutoFillBackground(true);
    frame->installEventFilter(this);
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    return frame;
}
