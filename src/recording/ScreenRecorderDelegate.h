#pragma once

class QString;
class QUrl;

// What the screen recorder reports when a recording ends, in this order, on the main thread.
class ScreenRecorderDelegate {
public:
    virtual ~ScreenRecorderDelegate() = default;
    // The movie file is finished (also after a failure that left a file).
    virtual void uploadCapturedFile(const QUrl& url) { (void)url; }
    // The recording did not end well; the text to show the user.
    virtual void screenRecorderDidFail(const QString& message) { (void)message; }
};
