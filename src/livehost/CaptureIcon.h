#pragma once

class QLabel;
class QString;

// The images of the recording and class-timer controls ("Microphone", "MuteDisabled", "QxPlay", "play",
// "play-button", "record", "stop"): the desktop theme's icon drawn in white, as the dark live window shows its
// controls. The name shown is kept on the label as its "imageName" property.
class CaptureIcon {
public:
    static void show(QLabel* view, const QString& imageName, int side = 22);
    static QString shown(const QLabel* view);
};
