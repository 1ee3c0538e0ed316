#pragma once

#include "livehost/LiveTool.h"

#include <QObject>
#include <QPointer>

class AnnotationOverlay;
class ToolBarImageView;
struct AnnotationSettings;
class QWidget;

// The annotation panel of the live window: the drawing over the picture and the panel over the Annotate cell of
// the toolbar with its clear, undo, pen and highlighter buttons. Choosing the item shows the drawing and the panel;
// being put away closes the panel and hides a drawing with no lines. The pen and highlighter buttons ask for their
// popovers through popoverWanted(). Main thread only.
class AnnotationPanel : public QObject, public LiveTool {
    Q_OBJECT
public:
    // settings: the pen and highlighter settings a drawing made here takes.
    AnnotationPanel(LiveToolHost& host, AnnotationSettings& settings, QObject* parent = nullptr);
    ~AnnotationPanel() override;

    // Identifiers: "AnnotateClear", "AnnotateEraser", "AnnotateHighlighter", "AnnotatePen".
    void annotateBtnsAction(const QString& identifier, QWidget* sender = nullptr);
    // The answer of the "clear all" question: the drawing is emptied when confirmed.
    void popoverAnnotateClear(bool confirmed);
    // The Annotate item was chosen: the panel opens (true) or, when open, closes (false).
    bool togglePanel();
    // Closes the panel when open, telling panelHidden(), and hides a drawing with no lines.
    void hidePanel();
    // The drawing loses its lines; hide also puts it away.
    void clearDrawing(bool hide);

    // Keeps the drawing over the tiles after they were laid out again.
    void raiseDrawing();
    QWidget* annotateClickView() const { return m_annotateClickView; }

    // As a tool of the live window: the Annotate item and its panel.
    int toolbarTag() const override;
    QWidget* panel() const override { return m_annotateClickView; }
    QList<int> putsAway() const override;
    void putAway() override;

signals:
    // The pen ("pen") or highlighter ("highlighter") popover is asked for beside anchor.
    void popoverWanted(const QString& tool, QWidget* anchor);
    // The panel was closed other than by its own item.
    void panelHidden();

private:
    void loadAnnotationView();
    void hideEmptyDrawing();

    AnnotationSettings& m_settings;
    QPointer<AnnotationOverlay> m_drawingView;
    QWidget* m_annotateClickView = nullptr;
    ToolBarImageView* m_eraserImgView = nullptr;
    ToolBarImageView* m_penImgView = nullptr;
    ToolBarImageView* m_highlighterImgView = nullptr;
};
