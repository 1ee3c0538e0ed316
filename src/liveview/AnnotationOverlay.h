#pragma once

#include <QWidget>

#include <functional>

// What the live window needs of the annotation overlay that draws over the picture. The drawing view of the
// annotation tools implements it and registers its factory; until one is registered the window hosts no overlay.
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
    // A new overlay, or nullptr when no factory is registered.
    static AnnotationOverlay* make(QWidget* parent);
};
