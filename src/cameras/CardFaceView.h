#pragma once

#include <QString>
#include <QWidget>

// A card's face: draws the picture named by layerContents ("camera_card", or nothing for an empty image) at the
// view's opacity.
class CardFaceView : public QWidget {
    Q_OBJECT
public:
    explicit CardFaceView(QWidget* parent = nullptr);

    void setLayerContents(const QString& imageName);
    QString layerContents() const { return m_contents; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_contents;
};
