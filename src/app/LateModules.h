#pragma once

#include "ArrivingVisionEngine.h"

#include "platform/linux/LoadableModule.h"
#include "widgets/WebViewMakers.h"

#include <QList>
#include <QObject>
#include <QPointer>

class ArrivingHubPage;
class InterfaceFlags;
class HubWebPage;

// The web views and the document-vision engine link large libraries (the web engine, OpenCV) that the first window
// does not need. They are built as modules beside the executable and loaded once the window has painted, off the
// main thread; what asks for them meanwhile waits for them: a web sheet in the Coordinator, a hub page in place, an
// engine start on its worker. The web engine's views share the application's OpenGL contexts, so the shared
// context is made first, off the main thread as well.
class LateModules : public QObject {
    Q_OBJECT
public:
    // flags: the interface flags the web sheets are made on; folder: where the modules are (defaultFolder() beside
    // the executable).
    explicit LateModules(const InterfaceFlags& flags, const QString& folder = defaultFolder(),
                         QObject* parent = nullptr);
    ~LateModules() override;

    static QString defaultFolder();
    static QString webViewsFileName();
    static QString visionFileName();

    // Starts loading; once. Main thread.
    void load();
    bool isLoaded() const { return m_loaded; }
    // Why a module could not be loaded; empty when it was.
    QString webViewsFailure() const { return m_webFailure; }
    QString visionFailure() const { return m_visionFailure; }

    // A settings hub page for the row titled title: the module's page, or one that waits for it.
    HubWebPage* makeHubPage(const QString& title);
    // The engine to install as the shared one; it forwards to the module's engine once loaded.
    VisionEngine& visionEngine() { return m_vision; }

signals:
    // Both modules were tried (loaded or not).
    void loaded();

private:
    void makeSharedContext();
    void openWebViews();
    void webViewsOpened(LoadableModule module, QString failure);
    void openVision();

    const InterfaceFlags& m_flags;
    QString m_folder;
    bool m_started = false;
    bool m_loaded = false;
    ArrivingVisionEngine m_vision;
    LoadableModule m_webModule;
    LoadableModule m_visionModule;
    WebViewMakers m_web;
    QString m_webFailure;
    QString m_visionFailure;
    bool m_webTried = false;
    QList<QPointer<ArrivingHubPage>> m_waitingPages;
};
