// Hosting the annotation overlay over the picture and answering the annotation panel's buttons.
#include "CameraFullScreenVC.h"


#include "capture/AnnotationSettings.h"
#include "capture/DrawingView.h"
#include "core/GlobalVariables.h"
#include "core/Singleton.h"
#include "core/Timing.h"
#include "widgets/Alert.h"

#include <QGridLayout>
#include <QTimer>

void CameraFullScreenVC::loadAnnotationView()
{
    AnnotationOverlay* overlay = AnnotationOverlay::make(splitscreenContainer);
    drawingView = overlay ? overlay : new DrawingView(AnnotationSettings::shared(), splitscreenContainer);
    drawingView->setObjectName(QStringLiteral("drawingView"));
    // Edge to edge over the container, following its size.
    if (auto* grid = qobject_cast<QGridLayout*>(splitscreenContainer->layout()))
        grid->addWidget(drawingView, 0, 0);
    else
        drawingView->setGeometry(splitscreenContainer->rect());
    drawingView->raise();
    drawingView->show();
}

void CameraFullScreenVC::annotateBtnsAction(const QString& identifier, QWidget* sender)
{
    if (identifier == QLatin1String("AnnotateClear")) {
        m_live.isActionGuardSet = false;
        highlighterImgView->setImageName(QStringLiteral("Highlighter"));
        penImgView->setImageName(QStringLiteral("Pen"));
        QPointer<CameraFullScreenVC> self(this);
        Alert::shared().showClearAllAlert(
            AlertPresenter::system, tr("Are you sure?"),
            tr("Do you really want to clear all of your annotations? This cannot be undone"), [self](bool confirmed) {
                if (self)
                    self->popoverAnnotateClear(confirmed);
            });
    } else if (identifier == QLatin1String("AnnotateEraser")) {
        highlighterImgView->setImageName(QStringLiteral("Highlighter"));
        penImgView->setImageName(QStringLiteral("Pen"));
        eraserImgView->setImageName(QStringLiteral("EraserSelected"));
        QPointer<CameraFullScreenVC> self(this);
        QTimer::singleShot(Timing::ms(0.2), this, [self] {
            if (!self)
                return;
            self->eraserImgView->setImageName(QStringLiteral("Eraser"));
            if (self->drawingView) {
                if (self->drawingView->lineCount() > 0)
                    self->drawingView->removeLastLine();
                VLOG_DEBUG(QStringLiteral("Undo Completed"));
            }
        });
    } else if (identifier == QLatin1String("AnnotateHighlighter") || identifier == QLatin1String("AnnotatePen")) {
        // The two identifiers choose the other tool: "AnnotateHighlighter" is the pen button.
        const bool pen = identifier == QLatin1String("AnnotateHighlighter");
        m_live.isAnnotating = true;
        if (drawingView)
            drawingView->show();
        m_live.isActionGuardSet = false;
        highlighterImgView->setImageName(pen ? QStringLiteral("Highlighter") : QStringLiteral("HighlighterSelected"));
        penImgView->setImageName(pen ? QStringLiteral("PenSelected") : QStringLiteral("Pen"));
        QPointer<CameraFullScreenVC> self(this);
        QPointer<QWidget> anchor(sender);
        QTimer::singleShot(0, this, [self, anchor, pen] {
            if (self)
                self->showAnnotationPopover(pen ? QStringLiteral("pen") : QStringLiteral("highlighter"), anchor);
        });
    }
}

void CameraFullScreenVC::popoverAnnotateClear(bool confirmed)
{
    if (!confirmed || !drawingView)
        return;
    drawingView->clearLines();
    VLOG_DEBUG(QStringLiteral("Clear all annotations"));
}
