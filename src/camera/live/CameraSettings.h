#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

class QObject;

// The settings part of a camera's session: the picture settings a user changes from the camera settings tool, read
// from and written to the camera over its own link (command words for a Wi-Fi camera, control requests through the
// request queue for a USB camera). The tool asks which settings the camera has instead of telling the kinds apart,
// passes the user's changes on, and shows what the camera tells through its View. Main thread only.
class CameraSettings {
public:
    enum class Setting { brightness, contrast, exposure, resolution, mirror, cameraMode, powerLineFrequency, bitRate };

    // What the settings tool shows of the camera. Calls come on the main thread, while the tool is open.
    class View {
    public:
        virtual ~View() = default;
        // A slider setting's range, its value as the camera has it, and how finely its slider moves.
        virtual void showRange(Setting setting, double minimum, double maximum) = 0;
        virtual void showValue(Setting setting, double value) = 0;
        // What the control of a slider or choice setting holds now.
        virtual double shownValue(Setting setting) const = 0;
        virtual QString shownChoice(Setting setting) const = 0;
        virtual void showStepsPerUnit(Setting setting, int steps) = 0;
        // Whether the camera chooses its exposure itself.
        virtual void showExposureAuto(bool automatic) = 0;
        // A choice setting's list and the entry the camera has.
        virtual void showChoices(Setting setting, const QStringList& choices) = 0;
        virtual void showChoice(Setting setting, const QString& choice) = 0;
        // The setting cannot be changed on this camera: its control is disabled.
        virtual void showUnavailable(Setting setting) = 0;
        // Whether the camera says it can switch the setting; a control it cannot is shown faded.
        virtual void showOffered(Setting setting, bool offered) = 0;
        // The part is about to write a slider setting of its own accord (an automatic value): the tool keeps what
        // the camera had for its Cancel.
        virtual void aboutToWrite(Setting setting) = 0;
        // The part is about to change the exposure mode along with a manual exposure value.
        virtual void aboutToChangeExposureMode() = 0;
        // The camera reported its stream's bit rate ("Low", "Medium", "High").
        virtual void bitRateReported(const QString& rate) = 0;
        // The command link is not up when the tool opens.
        virtual void cameraNotConnected() = 0;
        // The camera cannot be read any more (unplugged while opening): the tool closes.
        virtual void cameraLost() = 0;
        // The change made restarts the live picture; reopened says why the camera is opened again, if it is.
        enum class Reopen { none, resolution, cameraMode };
        virtual void pictureRestarts(Reopen reopened) = 0;
    };

    // Preference: a USB camera's exposure is manual, as its status block or the user last said.
    static constexpr char kExposureManualByHuman[] = "isExposureAutoViewChangeManualByHuman";

    virtual ~CameraSettings();

    // The camera has the setting and the tool may change it.
    virtual bool supports(Setting setting) const = 0;

    // Starts reading what the camera has into view: at once from what the link keeps, else by asking the camera.
    // Answers arrive while owner lives and until close().
    virtual void open(View& view, QObject& owner) = 0;
    // The tool is hidden: no more reads.
    virtual void close() = 0;
    // One of the camera's replies on its command link (a camera without one ignores them).
    virtual void cameraReplied(const QVariantMap& reply) = 0;
    // Reads the camera's current values once more; a camera that is read every so often while the tool is open
    // says so.
    virtual void refresh() = 0;
    virtual bool isPolling() const { return false; }

    // Writes a slider setting (brightness, contrast, exposure) as the slider shows it; manual exposure for an
    // exposure value.
    virtual void setValue(Setting setting, double value) = 0;
    // The user turned a setting's own auto switch: brightness or contrast turned on take the camera's automatic
    // value, shown and written; exposure follows the switch.
    virtual void setAuto(Setting setting, bool on) = 0;
    // The camera's exposure mode is written back (automatic or manual).
    virtual void setExposureAuto(bool automatic) = 0;
    // The tool's overall switch: the camera takes automatic brightness, contrast and exposure, or the manual values
    // and the exposure mode the tool kept.
    virtual void toAutomatic() = 0;
    virtual void toManual() = 0;
    // A choice setting (resolution, camera mode, power-line frequency, the stream's bit rate "Low", "Medium" or
    // "High") takes the entry text. The bit rate goes at once, whether the tool is open or not, and the camera is
    // asked for the one it then has; its answer arrives as a camera reply.
    virtual void choose(Setting setting, const QString& text) = 0;
    // The resolution and camera mode the camera has, as far as the tool knows them.
    virtual std::optional<QString> currentChoice(Setting setting) const = 0;
    virtual QStringList choices(Setting setting) const = 0;

    // The picture is shown mirrored; the tile follows the flag.
    virtual bool isMirrored() const = 0;
    virtual void setMirrored(bool mirrored) = 0;
};
