#pragma once

#include "CamResModel.h"
#include "CamUtils.h"

#include "camera/live/CameraSettings.h"

#include <QList>
#include <QPointer>

#include <memory>

class CamSocketConnection;
class WiFiCamera;

// The settings of a Wi-Fi camera: read and changed with command words on its command connection, which keeps what
// the camera last told; the replies come back through the tool. Without a connection nothing is sent.
class WiFiCameraSettings : public CameraSettings {
public:
    explicit WiFiCameraSettings(WiFiCamera& camera);

    bool supports(Setting setting) const override;
    void open(View& view, QObject& owner) override;
    void close() override;
    void cameraReplied(const QVariantMap& reply) override;
    void refresh() override {}
    void setValue(Setting setting, double value) override;
    void setAuto(Setting setting, bool on) override;
    void setExposureAuto(bool automatic) override;
    void toAutomatic() override;
    void toManual() override;
    void choose(Setting setting, const QString& text) override;
    std::optional<QString> currentChoice(Setting setting) const override;
    QStringList choices(Setting setting) const override;
    bool isMirrored() const override;
    void setMirrored(bool mirrored) override;

private:
    // The tool when it is open and still there.
    View* view() const;
    CamSocketConnection* connection() const;
    // A command on the connection the tool opened with, or on the one given.
    void send(const QString& commandType, quint32 value = 0);
    void sendOn(CamSocketConnection* link, const QString& commandType, quint32 value = 0);
    // Brightness or contrast take the middle of the camera's range.
    void setAutomatic(Setting setting);
    void applyStatusBlock(const QVariantMap& reply);
    void applyRangeReply(const QVariantMap& reply, Setting setting);
    void applyProfileReply(int profile, const QVariantMap& reply);
    void updateResolutionList(const QVariantMap& reply);
    void showResolutionList();

    QPointer<WiFiCamera> m_camera;
    QPointer<CamSocketConnection> m_connection;
    View* m_view = nullptr;
    QPointer<QObject> m_owner;
    // Expires with this object, for answers that come later.
    std::shared_ptr<int> m_alive = std::make_shared<int>();
    // The command words' values for the next command.
    CamUtils m_words;
    QList<CamResModel> m_resolutions;
    QStringList m_resolutionTexts;
    QStringList m_cameraModes;
    std::optional<QString> m_currentResolution;
    std::optional<QString> m_currentCameraMode;
};
