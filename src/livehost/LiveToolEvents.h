#pragma once

#include <QObject>
#include <QVariantMap>

// The live window's notifications to the tools it hosts; the window emits them, tools connect to what they follow.
class LiveToolEvents : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    // The selected tile now shows another camera (or none).
    void selectedCameraChanged();
    // The camera's picture was frozen or released (by a control or by the camera itself).
    void freezeChanged(bool frozen);
    // The window puts every tool panel away: another tool was chosen, the toolbar collapsed or the picture froze.
    void toolsPutAway();
    // A reply of the selected Wi-Fi camera's command connection ("Command", "DataSize", "Value<n>", ...).
    void cameraReply(const QVariantMap& reply);
    // The window is closing; tools stop their work.
    void closing();
};
