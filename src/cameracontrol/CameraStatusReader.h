#pragma once

#include <QObject>
#include <QVariantMap>

class LiveToolHost;

// Reads the selected Wi-Fi camera's replies as the live window hears them and tells what they report: the battery
// level (told again on every reply that carries data), the manual focus range and position, and the keep-alive
// status block (freeze and the camera's capture button). A reply whose lengths do not hold reports nothing.
class CameraStatusReader : public QObject {
    Q_OBJECT
public:
    explicit CameraStatusReader(LiveToolHost& host, QObject* parent = nullptr);

    void read(const QVariantMap& reply);
    // The last battery state the camera reported; 0 before any.
    int batteryLevel() const { return m_batteryLevel; }

signals:
    void batteryLevelRead(int level);
    void focusRangeRead(int maximum);
    void focusPositionRead(int position);
    void aliveStatusRead(bool frozen, bool captureButton);

private:
    int m_batteryLevel = 0;
};
