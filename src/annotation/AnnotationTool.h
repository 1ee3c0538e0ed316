#pragma once

#include <QFrame>
#include <QObject>
#include <QPointer>

struct AnnotationSettings;
class Coordinator;
class QWidget;

// The live window's pen and highlighter popovers: each opening asks the coordinator for a fresh panel, puts it in
// the tool's popover beside the clicked control and makes that tool the one the next stroke takes. The popovers
// are panels inside the window and transient: a press elsewhere (which goes on to what was pressed) or Escape
// closes them, and like every popover they post "NSPopoverWillCloseNotification" as they close.
class AnnotationTool : public QObject {
    Q_OBJECT
public:
    AnnotationTool(AnnotationSettings& settings, Coordinator& coordinator, QObject* parent = nullptr);
    ~AnnotationTool() override;

    // tool: "pen" or "highlighter"; delegate: told of the panel's changes (the window).
    void showAnnotationPopover(const QString& tool, QWidget* anchor, QObject* delegate);

    // The pen's and the highlighter's popovers; nullptr until first opened.
    QFrame* annotatePencil() const { return m_annotatePencil; }
    QFrame* annotateBright() const { return m_annotateBright; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showToolPopover(const QString& tool, QWidget* panel, QWidget* anchor);
    static bool isShown(const QFrame* frame);
    QFrame* popover(const QString& tool, QWidget* anchor);

    AnnotationSettings& m_settings;
    Coordinator& m_coordinator;
    QPointer<QFrame> m_annotatePencil;
    QPointer<QFrame> m_annotateBright;
};
