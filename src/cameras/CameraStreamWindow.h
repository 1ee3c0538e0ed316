#pragma once

#include "camera/wifi/RTSPPlayDelegate.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class QLabel;
class QPushButton;

// The least live view: the selected Wi-Fi camera's stream in one picture, and a Close button that hands the
// window back to the home window. Registered as the "CameraFullScreen" destination until the live view window
// takes its place.
class CameraStreamWindow : public QWidget, public RTSPPlayDelegate {
    Q_OBJECT
public:
    explicit CameraStreamWindow(QWidget* parent = nullptr);
    ~CameraStreamWindow() override;

    Q_INVOKABLE void setDelegate(QObject* delegate);
    void didReceiveRTSPBuffer(const QImage& image) override;
    void closeVideo();

    QLabel* picture() const { return m_picture; }

private:
    std::shared_ptr<QObject> m_camera;
    QPointer<QObject> m_delegate;
    QLabel* m_picture;
    QPushButton* m_closeBtn;
    bool m_closed = false;
};
