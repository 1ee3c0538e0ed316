#pragma once

#include <QLabel>
#include <QPointer>
#include <QWidget>

#include <memory>

namespace Ui {
class USBCameraView;
}
class USBCameraViewDelegate;

// A capture area of the live window's layout with an image view for a still and a view for annotation content,
// filled from a form of its own. The live window hides it when it loads the camera picture; stills of every camera
// come from the screen grab of the picture instead, so nothing draws into it.
class USBCameraView : public QWidget {
    Q_OBJECT
public:
    explicit USBCameraView(QWidget* parent = nullptr);
    ~USBCameraView() override;

    // The form's top view, whose contents the view holds.
    QPointer<QWidget> topView;
    QPointer<QWidget> captureView;
    QPointer<QLabel> usbAnnotationImagaView;
    QPointer<QWidget> annotationView;
    // Not owned; cleared by the delegate's owner.
    USBCameraViewDelegate* delegate = nullptr;

private:
    void awakeFromNib();

    std::unique_ptr<Ui::USBCameraView> m_ui;
};
