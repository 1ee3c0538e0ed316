/*
 * Shows the pen and highlighter settings as popovers beside a control of the live window.
 * showAnnotationPopover() hides the other tool's popover and has the coordinator build the panel,
 * showToolPopover() places it, and popover() keeps one reusable frame per tool. While a popover is
 * open, an event filter on the whole application closes it on an outside press or Escape. The
 * frames belong to the window they lie in and can vanish with it, so they are held weakly.
 */
#include "AnnotationTool.h"

#include "AnnotationSettings.h"
#include "HighlighterVC.h"
#include "PenVC.h"

#include "core/NotificationCenter.h"
#include "widgets/Coordinator.h"

#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QFrame>
#include <QVBoxLayout>

#include <algorithm>

AnnotationTool::AnnotationTool(AnnotationSettings& settings, Coordinator& coordinator, QObject* parent)
    : QObject(parent), m_settings(settings), m_coordinator(coordinator)
{
}

// The application object may already be gone at shutdown. This object stops watching the frames
// before deleting them, so their last events do not reach a half-destroyed filter.
AnnotationTool::~AnnotationTool()
{
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);
    for (QFrame* frame : {m_annotatePencil.data(), m_annotateBright.data()}) {
        if (frame)
            frame->removeEventFilter(this);
        delete frame;
    }
}

bool AnnotationTool::isShown(const QFrame* frame)
{
    return frame && frame->isVisible();
}

// Receives events from two places: the frames themselves, watched for Hide, and the whole
// application while a popover is open.
bool AnnotationTool::eventFilter(QObject* watched, QEvent* event)
{
    const bool popover = watched == m_annotatePencil || watched == m_annotateBright;
    if (popover && event->type() == QEvent::Hide) {
        NotificationCenter::shared().post(QStringLiteral("NSPopoverWillCloseNotification"));
        // A frame no longer counts as visible when its Hide event arrives, so closing the last one
        // also takes the filter off the application.
        if (!isShown(m_annotatePencil) && !isShown(m_annotateBright))
            QCoreApplication::instance()->removeEventFilter(this);
        return false;
    }
    if (!isShown(m_annotatePencil) && !isShown(m_annotateBright))
        return false;
    // Transient: a press anywhere else closes the popover and still reaches what was pressed, so the first stroke
    // after choosing a colour is drawn.
    if (event->type() == QEvent::MouseButtonPress) {
        // Presses can also be delivered to objects that are not widgets, such as the native
        // window, and these are passed over. A press on the frame or on a control inside it leaves
        // the popover open.
        if (auto* pressed = qobject_cast<QWidget*>(watched)) {
            for (QFrame* frame : {m_annotatePencil.data(), m_annotateBright.data()})
                if (isShown(frame) && pressed != frame && !frame->isAncestorOf(pressed))
                    frame->hide();
        }
        return false;
    }
    if ((event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress)
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        // Accepting the ShortcutOverride claims Escape, so it comes back as a KeyPress instead of
        // firing a shortcut. The KeyPress then closes the popover and goes no further.
        event->accept();
        if (event->type() == QEvent::KeyPress)
            for (QFrame* frame : {m_annotatePencil.data(), m_annotateBright.data()})
                if (isShown(frame))
                    frame->hide();
        return true;
    }
    return false;
}

// The coordinator hands the panel over in a callback, so this object and the anchor are held
// weakly until then. If this object is gone, nobody else takes the panel and the callback deletes
// it.
void AnnotationTool::showAnnotationPopover(const QString& tool, QWidget* anchor, QObject* delegate)
{
    const bool pen = tool == QLatin1String("pen");
    if (QFrame* other = pen ? m_annotateBright : m_annotatePencil)
        other->hide();
    QPointer<AnnotationTool> self(this);
    QPointer<QWidget> at(anchor);
    if (pen)
        m_coordinator.instantiatePenVC(delegate, [self, at](PenVC* panel) {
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

// Takes ownership of panel. If the anchor is gone or this tool's popover is already open, the new
// panel is deleted and the tool setting stays unchanged.
void AnnotationTool::showToolPopover(const QString& tool, QWidget* panel, QWidget* anchor)
{
    QFrame* shown = tool == QLatin1String("pen") ? m_annotatePencil : m_annotateBright;
    if (!anchor || (shown && shown->isVisible())) {
        delete panel;
        return;
    }
    m_settings.annotationTool = tool;
    QFrame* frame = popover(tool, anchor);
    QLayout* layout = frame->layout();
    // takeAt() hands back the layout item but leaves its widget alive, so the previous panel and
    // its item are both deleted.
    while (QLayoutItem* item = layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    layout->addWidget(panel);
    frame->adjustSize();
    // Below the control, or above it where the window ends first; always inside the window.
    QWidget* window = frame->parentWidget();
    // Centred on the control with a gap of 6. Take a 200 by 120 frame and a 40 by 30 control at
    // (50, 560) in a window 600 high: below gives y 596, and 596 + 120 passes 600, so it goes
    // above at y 434. The x of -30 is then clamped to 0.
    QPoint at = anchor->mapTo(window, QPoint(anchor->width() / 2 - frame->width() / 2, anchor->height() + 6));
    if (at.y() + frame->height() > window->height())
        at = anchor->mapTo(window, QPoint(anchor->width() / 2 - frame->width() / 2, -frame->height() - 6));
    at.setX(std::clamp(at.x(), 0, std::max(0, window->width() - frame->width())));
    at.setY(std::max(0, at.y()));
    frame->move(at);
    // Installing the filter again while it is active does not add a second one.
    QCoreApplication::instance()->installEventFilter(this);
    frame->show();
    frame->raise();
}

// Returns the tool's frame in the anchor's window. A frame made for another window is replaced,
// since its position is relative to its parent. The local is a reference, so assigning to it
// updates the member.
QFrame* AnnotationTool::popover(const QString& tool, QWidget* anchor)
{
    QPointer<QFrame>& frame = tool == QLatin1String("pen") ? m_annotatePencil : m_annotateBright;
    if (frame && frame->parentWidget() == anchor->window())
        return frame;
    delete frame;
    // A panel inside the window rather than a popup window: a popup takes the press that closes it, and on X11
    // that press (the start of the next stroke) never reaches the picture.
    frame = new QFrame(anchor->window());
    frame->hide();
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
    // Watching the frame directly catches its Hide event whether or not the application filter is
    // installed.
    frame->installEventFilter(this);
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    return frame;
}
