/*
 * Runs the annotation tool of the live window: a row of buttons and a drawing laid over the
 * picture. togglePanel() opens and closes the row and makes the drawing on first use, while
 * hidePanel() and putAway() close the row for other reasons. The buttons all lead to
 * annotateBtnsAction(), which clears, undoes or asks for a tool popover through a signal. The
 * drawing is held weakly and may be absent, so it is tested before use. LiveSession::isAnnotating
 * is shared with the rest of the live window and is updated here as the tool starts and stops.
 */
#include "AnnotationPanel.h"

#include "livehost/PillButton.h"
#include "livehost/ToolBarView.h"
#include "livehost/ToolbarItemList.h"

#include "AnnotationSettings.h"
#include "DrawingView.h"
#include "core/LiveSession.h"
#include "core/Singleton.h"
#include "core/Timing.h"
#include "livehost/AnnotationOverlay.h"
#include "livehost/LiveToolHost.h"
#include "widgets/Alert.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>

AnnotationPanel::AnnotationPanel(LiveToolHost& host, AnnotationSettings& settings, QObject* parent)
    : QObject(parent)
    , LiveTool(host)
    , m_settings(settings)
{
    m_annotateClickView = new QWidget(host.panelParent());
    m_annotateClickView->setObjectName(QStringLiteral("annotateClickView"));
    m_annotateClickView->setAttribute(Qt::WA_StyledBackground, true);
    auto* row = new QHBoxLayout(m_annotateClickView);
    row->setContentsMargins(10, 4, 10, 4);
    // Adds one button to the row. With img given, the button shows an image and *img is set to it,
    // so the member can change the picture later; with null it shows the "Clear all" text.
    auto add = [&](const char* name, const QString& identifier, ToolBarImageView** img, const char* imgName,
                   const QString& imageName) {
        const QString holderName = QLatin1String(name);
        // The click handler looks its button up by object name, because holder has no value yet
        // while the handler is being built. The names in the row must therefore stay unique.
        auto* holder = new PillButton(m_annotateClickView, name, identifier, [this, identifier, holderName] {
            annotateBtnsAction(identifier, m_annotateClickView->findChild<QWidget*>(holderName));
        });
        auto* l = new QHBoxLayout(holder);
        l->setContentsMargins(0, 0, 0, 0);
        if (img) {
            *img = new ToolBarImageView(holder);
            (*img)->setObjectName(QLatin1String(imgName));
            (*img)->setAlignment(Qt::AlignCenter);
            (*img)->setImageName(imageName);
            l->addWidget(*img);
        } else {
            auto* label = new QLabel(tr("Clear all"), holder);
            label->setObjectName(QStringLiteral("clearLbl"));
            l->addWidget(label);
        }
        row->addWidget(holder);
    };
    add("clearView", QStringLiteral("AnnotateClear"), nullptr, nullptr, QString());
    add("eraserView", QStringLiteral("AnnotateEraser"), &m_eraserImgView, "eraserImgView", QStringLiteral("Eraser"));
    // The pen button sends "AnnotateHighlighter" and the highlighter button "AnnotatePen".
    // annotateBtnsAction() reads them the same way round, so both places must change together.
    add("penView", QStringLiteral("AnnotateHighlighter"), &m_penImgView, "penImgView", QStringLiteral("Pen"));
    add("highlighterView", QStringLiteral("AnnotatePen"), &m_highlighterImgView, "highlighterImgView",
        QStringLiteral("Highlighter"));
    // Fits the panel to its buttons. It stays hidden until togglePanel() shows it.
    m_annotateClickView->adjustSize();
}

AnnotationPanel::~AnnotationPanel() = default;

// Makes the drawing over the picture area, preferring the overlay that AnnotationOverlay::make()
// offers and falling back to a DrawingView when it returns null. togglePanel() calls this when
// there is no drawing.
void AnnotationPanel::loadAnnotationView()
{
    QWidget* container = host().pictureArea(true);
    AnnotationOverlay* overlay = AnnotationOverlay::make(container);
    m_drawingView = overlay ? overlay : new DrawingView(m_settings, host().liveSession(), host().globalObjects(), container);
    m_drawingView->setObjectName(QStringLiteral("drawingView"));
    // Edge to edge over the container, following its size.
    if (auto* grid = qobject_cast<QGridLayout*>(container->layout()))
        grid->addWidget(m_drawingView, 0, 0);
    else
        m_drawingView->setGeometry(container->rect());
    m_drawingView->raise();
    m_drawingView->show();
}

// The clear, pen and highlighter branches also set the button images, so the row shows at most one
// of the two tools as selected.
void AnnotationPanel::annotateBtnsAction(const QString& identifier, QWidget* sender)
{
    LiveSession& live = host().liveSession();
    if (identifier == QLatin1String("AnnotateClear")) {
        live.isActionGuardSet = false;
        m_highlighterImgView->setImageName(QStringLiteral("Highlighter"));
        m_penImgView->setImageName(QStringLiteral("Pen"));
        // The question may be answered after this panel is gone; the weak pointer then drops the
        // answer.
        QPointer<AnnotationPanel> self(this);
        Alert::shared().showClearAllAlert(
            AlertPresenter::system, tr("Are you sure?"),
            tr("Do you really want to clear all of your annotations? This cannot be undone"), [self](bool confirmed) {
                if (self)
                    self->popoverAnnotateClear(confirmed);
            });
    } else if (identifier == QLatin1String("AnnotateEraser")) {
        m_highlighterImgView->setImageName(QStringLiteral("Highlighter"));
        m_penImgView->setImageName(QStringLiteral("Pen"));
        m_eraserImgView->setImageName(QStringLiteral("EraserSelected"));
        // The selected eraser image shows for a moment before the undo. With this as the timer's
        // context, a destroyed panel cancels the step, and the drawing is tested again because it
        // may have gone in the meantime.
        QTimer::singleShot(Timing::ms(0.2), this, [this] {
            m_eraserImgView->setImageName(QStringLiteral("Eraser"));
            if (m_drawingView) {
                if (m_drawingView->lineCount() > 0)
                    m_drawingView->removeLastLine();
                VLOG_DEBUG(QStringLiteral("Undo Completed"));
            }
        });
    } else if (identifier == QLatin1String("AnnotateHighlighter") || identifier == QLatin1String("AnnotatePen")) {
        // The two identifiers choose the other tool: "AnnotateHighlighter" is the pen button.
        const bool pen = identifier == QLatin1String("AnnotateHighlighter");
        live.isAnnotating = true;
        if (m_drawingView)
            m_drawingView->show();
        live.isActionGuardSet = false;
        m_highlighterImgView->setImageName(pen ? QStringLiteral("Highlighter") : QStringLiteral("HighlighterSelected"));
        m_penImgView->setImageName(pen ? QStringLiteral("PenSelected") : QStringLiteral("Pen"));
        // The popover is asked for once the click has been dealt with. If the button is destroyed
        // before then, the signal carries a null anchor.
        QPointer<QWidget> anchor(sender);
        QTimer::singleShot(0, this, [this, anchor, pen] {
            emit popoverWanted(pen ? QStringLiteral("pen") : QStringLiteral("highlighter"), anchor);
        });
    }
}

void AnnotationPanel::popoverAnnotateClear(bool confirmed)
{
    if (confirmed)
        clearDrawing(false);
}

// Does nothing before the first drawing exists.
void AnnotationPanel::clearDrawing(bool hide)
{
    if (!m_drawingView)
        return;
    m_drawingView->clearLines();
    if (hide) {
        m_drawingView->update();
        m_drawingView->hide();
    }
    VLOG_DEBUG(QStringLiteral("Clear all annotations"));
}

// The caller learns the new state from the return value, so closing here does not emit
// panelHidden().
bool AnnotationPanel::togglePanel()
{
    LiveSession& live = host().liveSession();
    // isHidden() tells whether the panel itself was put away, even when a parent is not on screen;
    // isVisible() would mix the two.
    if (m_annotateClickView->isHidden()) {
        if (m_drawingView)
            m_drawingView->show();
        else
            loadAnnotationView();
        m_annotateClickView->show();
        m_annotateClickView->raise();
        live.isAnnotating = true;
        return true;
    }
    m_annotateClickView->hide();
    live.isAnnotating = false;
    hideEmptyDrawing();
    return false;
}

// A panel that is already hidden returns early, so panelHidden() is emitted for a real closing.
// isAnnotating is left alone here; putAway() resets it.
void AnnotationPanel::hidePanel()
{
    if (m_annotateClickView->isHidden())
        return;
    m_annotateClickView->hide();
    hideEmptyDrawing();
    emit panelHidden();
}

// A drawing that has lines stays over the picture after the panel closes.
void AnnotationPanel::hideEmptyDrawing()
{
    if (m_drawingView && m_drawingView->lineCount() == 0)
        m_drawingView->hide();
}

void AnnotationPanel::raiseDrawing()
{
    if (m_drawingView)
        m_drawingView->raise();
}

int AnnotationPanel::toolbarTag() const
{
    return ToolbarItemList::annotate;
}

// The entries are toolbar tags of the same kind as toolbarTag() returns.
QList<int> AnnotationPanel::putsAway() const
{
    using namespace ToolbarItemList;
    return {aiFunction, record, snipping, focus, splitscreen};
}

void AnnotationPanel::putAway()
{
    hidePanel();
    // Reset even when the panel was already closed and hidePanel() had nothing to do.
    host().liveSession().isAnnotating = false;
}
