#pragma once

#include <QPixmap>
#include <QString>
#include <QWidget>

// A view whose content is one picture, scaled to fit with its aspect ratio kept and centred.
class ImageLayerView : public QWidget {
    Q_OBJECT
public:
    explicit ImageLayerView(QWidget* parent = nullptr);

    // Shows the bundled picture of that name; false (and the previous picture kept) when there is none.
    bool setImageNamed(const QString& name);
    QString imageName() const { return m_imageName; }
    const QPixmap& image() const { return m_image; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_imageName;
    QPixmap m_image;
};
