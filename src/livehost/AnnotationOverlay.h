#pragma once

#include <QWidget>

#include <functional>

// What the live window needs of the annotation overlay that draws over the picture. The annotation tools' drawing
// view implements it; a registered factory (tests use one) makes the window host an overlay of its own instead.
class AnnotationOverlay : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

    virtual int lineCount() const = 0;
    // Empties the list of lines and redraws.
    virtual void clearLines() = 0;
    // Removes the last line and redraws; nothing when there is none.
    virtual void removeLastLine() = 0;

    using Factory = std::function<AnnotationOverlay*(QWidget* parent)>;
    static void setFactory(Factory factory);
    // A new overlay from the registered factory, or nullptr when none is registered.
    static AnnotationOverlay* make(QWidget* parent);
};
