#pragma once

#include <QColor>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

// The image of a toolbar cell: remembers the image name it shows so the window can compare cells by image, and
// carries the item's tag.
class ToolBarImageView : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }
    // An empty name clears the image.
    void setImageName(const QString& name);
    // The theme icon of an image name drawn in one colour, as the dark window shows its controls.
    static QPixmap tinted(const QString& name, const QColor& colour, int side = 30);
    QString imageName() const { return m_imageName; }

private:
    int m_tag = 0;
    QString m_imageName;
};

// One cell of the live window's toolbar: a rounded background and the tool's image. A click is reported through
// clicked().
class ToolBarView : public QWidget {
    Q_OBJECT
public:
    explicit ToolBarView(QWidget* parent = nullptr);

    QPointer<QWidget> itemView;
    QPointer<ToolBarImageView> itemImage;
    int viewTag = 0;
    std::optional<bool> isSelected;

signals:
    void clicked(ToolBarView* cell);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
};
