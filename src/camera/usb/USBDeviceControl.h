#pragma once

#include "DeviceError.h"
#include "USBDevice.h"
#include "USBModelFamily.h"

#include <QByteArray>
#include <QString>

#include <memory>

class USBRequestQueue;

// The control object of one connected USB camera of the maker: every setting the application reads or
// changes on such a camera becomes a control request through the camera's channel. Reads raise DeviceError;
// writes never raise and report through the log only. Nothing is cached and no request is retried.
//
// The operations block their caller until the camera answers; the main thread reaches them only through
// requests(), the camera's own request queue.
class USBDeviceControl {
public:
    USBDeviceControl();
    explicit USBDeviceControl(const USBDevice& device);
    // A copy is the same camera with a queue of its own.
    USBDeviceControl(const USBDeviceControl& other);
    USBDeviceControl& operator=(const USBDeviceControl& other);
    virtual ~USBDeviceControl();

    bool isCameraMirror = false;
    USBDevice deviceInfo;

    // The name of the vendor unit's query control: the decimal text of its selector word.
    static const QString kQueryName;

    // Standard processing-unit and camera-terminal controls.
    virtual QByteArray getCommand(const QString& type);
    virtual QByteArray getUVCSTDCommand(quint8 requestType, const QString& type);
    virtual void setCommand(const QString& type, qint64 value);
    virtual QByteArray getDEFCommand(const QString& type);

    // Status block.
    virtual QByteArray getUpdateInfo();

    // Vendor profile queries.
    virtual QByteArray getProfile1(const QString& type);
    virtual QByteArray getProfile2(const QString& type);
    virtual QByteArray getProfile3(const QString& type);

    // Camera-terminal focus.
    virtual void stdFocusModeOn();
    virtual void stdFocusModeOff();
    virtual QByteArray stdCurrentFocusValue();
    virtual QByteArray stdMinFocusRange();
    virtual QByteArray stdMaxFocusRange();

    // Vendor focus range.
    virtual QByteArray minFocusRange();
    virtual QByteArray maxFocusRange();

    // Focus sequences.
    virtual void manualFocus(qint64 value);
    virtual void autoFocus();

    // Vendor commands and queries.
    virtual void setCameraMode(const QString& modeTag);
    virtual void setCameraZoom(const QString& zoomTag);
    virtual void setCameraPan(const QString& panTag);
    virtual QByteArray getCurrentHotspotFrequency();
    virtual void setCurrentHotspotFrequency(const QString& freqTag);
    virtual QByteArray getCurrentHotspotIP();
    virtual void setCurrentHotspotIP(const QString& ipTag);
    virtual QByteArray getNetworkInterface();
    virtual void setFreeze();
    virtual void setExposure(qint64 value);
    virtual void setExposureAuto(bool state);

    virtual void setExposureAutoUVCSTD(bool state);

    virtual QString getFirmwareVersion();

    virtual QByteArray getProtocolVersion();
    virtual QByteArray getUVCEXTQueryStatus(quint32 command);

    // The queue every request of the main thread goes through; made on first use, main thread only.
    USBRequestQueue& requests();

    // Addressing of the current camera.
    quint16 getIndex(const QString& type) const;
    quint16 getLength(const QString& type) const;
    quint8 getAEMode(bool state) const;
    quint16 xuIndex() const;

private:
    std::unique_ptr<USBRequestQueue> m_requests;

    USBModelFamily family() const;
    bool isRevision4() const;
    quint16 fixedQueryIndex() const;
    UVCTransport& requireChannel() const;

    // Sends one vendor command word on selector 1; logs "<operation> failure" or "<operation> success".
    void commandWrite(quint32 word, const char* operation, const char* function);
    // Writes the query word on selector 2 and reads the reply of the same length.
    QByteArray queryPair(quint32 word, int length, quint16 wIndex, const char* writeFailure, const char* readFailure,
                         const char* errorPrefix, const char* function);
    // One read; a failure is logged with `failure` and raised with `errorPrefix` and the status.
    QByteArray readOrThrow(UVCTransport& channel, quint8 bRequest, quint16 wValue, quint16 wIndex, int length,
                           const char* failure, const char* errorPrefix, const char* function);
    // One SET_CUR whose outcome is logged as "<operation> failure" / "<operation> success".
    void reportedWrite(quint16 wValue, quint16 wIndex, const QByteArray& data, const char* operation, const char* function);
    // Address-and-value steps of the focus sequences: each write followed by a read, every step whatever the
    // previous one did.
    void steppedSequence(quint16 wValue, quint16 wIndex, const QList<QByteArray>& writes, const QString& writeFailure,
                         const QString& firstWriteFailure, const QString& readName, const char* function);
};
