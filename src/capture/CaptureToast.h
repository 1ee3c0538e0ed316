#pragma once

class QString;
class QWidget;

// The capture tools' short notes over the live window: a toast that fades out after a second.
class CaptureToast {
public:
    static void show(QWidget* over, const QString& message);
    // A still or snip was written, or could not be.
    static void showSaved(QWidget* over);
    static void showNotSaved(QWidget* over);
};
