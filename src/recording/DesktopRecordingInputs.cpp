/*
 * Describes what to record on an X11 desktop without opening any of it. screen() and microphone()
 * only fill in a CaptureInput, while audioDevices() asks the sound server for its sources. The
 * uniqueID it stores is the PulseAudio source name, which microphone() later uses as the url.
 */
#include "DesktopRecordingInputs.h"

#include "AVDeviceLibrary.h"

// Only the types of libavdevice's header are used here; its functions come through AVDeviceLibrary.
extern "C" {
#include <libavdevice/avdevice.h>
#include <libavformat/avformat.h>
}

#include <memory>

namespace {
struct DeviceListFreer {
    void operator()(AVDeviceInfoList* list) const { AVDeviceLibrary::freeDeviceList(&list); }
};
}

std::optional<CaptureInput> DesktopRecordingInputs::screen() const
{
    const QByteArray display = qgetenv("DISPLAY");
    // An unset DISPLAY and an empty one both mean there is no screen to grab.
    if (display.isEmpty())
        return std::nullopt;
    return CaptureInput{QStringLiteral("x11grab"), QString::fromLocal8Bit(display),
                        {{"framerate", "30"}, {"draw_mouse", "1"}}};
}

QList<AudioInputDevice> DesktopRecordingInputs::audioDevices() const
{
    QList<AudioInputDevice> devices;
    // Registration has to come first, or av_find_input_format() would not know "pulse".
    if (!AVDeviceLibrary::registerInputs())
        return devices;
    const AVInputFormat* pulse = av_find_input_format("pulse");
    if (!pulse)
        return devices;
    AVDeviceInfoList* raw = nullptr;
    if (AVDeviceLibrary::listInputSources(pulse, &raw) < 0 || !raw)
        return devices;
    std::unique_ptr<AVDeviceInfoList, DeviceListFreer> list(raw);
    for (int i = 0; i < list->nb_devices; ++i) {
        const AVDeviceInfo* info = list->devices[i];
        const QString name = QString::fromUtf8(info->device_name);
        if (name.endsWith(QLatin1String(".monitor")))
            continue;
        devices << AudioInputDevice{name, QString::fromUtf8(info->device_description)};
    }
    return devices;
}

CaptureInput DesktopRecordingInputs::microphone(const AudioInputDevice& device) const
{
    // With 16-bit samples, 3840 bytes hold 960 stereo samples, or 20 ms of sound.
    return CaptureInput{QStringLiteral("pulse"), device.uniqueID,
                        {{"sample_rate", "48000"}, {"channels", "2"}, {"fragment_size", "3840"}}};
}
