#pragma once

#include "widgets/MouseoverHover.h"

#include <QString>

#include <functional>

class QLabel;

// A round button of the vision views (the mode menu and the sheet's choices): one theme image, a click reported
// with the button as sender, and the pointer's entering and leaving for the menu's hover images. Its "identifier"
// property names what it does.
class VisionButton : public MouseoverHover {
    Q_OBJECT
public:
    VisionButton(QWidget* parent, const QString& identifier, int side);

    QString identifier() const;
    // An image name ending in "_dw" is drawn in the highlight colour.
    void setImageName(const QString& name);
    QString imageName() const { return m_imageName; }
    QLabel* imageView() const { return m_image; }
    void setClicked(std::function<void(VisionButton*)> clicked) { m_clicked = std::move(clicked); }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QLabel* m_image = nullptr;
    QString m_imageName;
    int m_side = 0;
    std::function<void(VisionButton*)> m_clicked;
};
