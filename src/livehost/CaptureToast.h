#pragma once

class QString;
class QWidget;

// The capture tools' short notes over the live window: a toast that fades out after a second, or after as many
// seconds as a longer note takes to read.
class CaptureToast {
public:
    static void show(QWidget* over, const QString& message, double seconds = 1.0);
    // A still or snip was written, or could not be.
    static void showSaved(QWidget* over);
    static void showNotSaved(QWidget* over);
};
