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
    // The camera's picture was frozen or released (by a control or by the camera itself). The window puts its
    // own panels that do not work across a freeze away; a tool does the same with its panel.
    void freezeChanged(bool frozen);
    // The window puts the tool panels away: another toolbar item was chosen (keptTag, its tag, keeps its panel;
    // freeze is told by freezeChanged instead), or the toolbar collapsed (keptTag -1).
    void toolsPutAway(int keptTag);
    // A reply of the selected Wi-Fi camera's command connection ("Command", "DataSize", "Value<n>", ...).
    void cameraReply(const QVariantMap& reply);
    // A capture device went away, by the unique id the USB cameras carry.
    void captureDeviceDisconnected(const QString& uniqueID);
    // The window is closing; tools stop their work.
    void closing();
};
