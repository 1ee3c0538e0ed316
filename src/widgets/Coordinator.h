#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariantList>
#include <QWidget>

#include <functional>
#include <type_traits>

class HomeVC;
class LogInVC;
class EditAccVC;
class FilesFolderVC;
class EraserVC;
class APScreenVC;
class LibraryOptionController;
class SettingVC;
class PenVC;
class HighlighterVC;
class ProfileAccVC;
class CameraOptionController;
class MoveFileFolderController;
class EditFileFolderController;
class PlayerVC;
class WebSheet;
class FileViewerController;
class DisplayLibraryItemVC;

// The one navigation object through which screens open other screens. Each screen is a form (a Designer .ui
// whose object name is the controller's type name) registered here under its form group ("Main",
// "CameraOption", …) and identifier. Every operation returns at once and does its work on the main thread's
// next turn, so any thread may call it; a screen of the wrong type is ignored without a word.
//
// The typed operations are templates whose screen type defaults to the forward-declared controller: they are
// instantiated where the caller includes that controller's header, which keeps this class free of the screens'
// libraries. A controller that takes a delegate offers setDelegate(QObject*) and keeps it only when the object
// implements its delegate interface.
class Coordinator : public QObject {
    Q_OBJECT
public:
    using Factory = std::function<QWidget*()>;
    // Not deduced, so a lambda can be passed and the screen type comes from the default.
    template <class T> using Completion = std::type_identity_t<std::function<void(T*)>>;

    static Coordinator& shared();
    static void resetShared();

    void registerScreen(const QString& storyboard, const QString& identifier, Factory factory);
    // A screen registered later (it comes with a module loaded after the first paint): a screen asked for meanwhile
    // is made once it is registered, or dropped once it is known not to come. Main thread.
    void expectScreen(const QString& storyboard, const QString& identifier);
    void screenWillNotArrive(const QString& storyboard, const QString& identifier);
    bool hasScreen(const QString& storyboard, const QString& identifier) const;

    // Makes the screen now, on the calling (main) thread; nullptr when none is registered.
    QWidget* make(const QString& storyboard, const QString& identifier) const;

    template <class T>
    void instantiate(const QString& storyboard, const QString& identifier, std::function<void(T*)> configure,
                     Completion<T> completion)
    {
        later(storyboard, identifier,
              [this, storyboard, identifier, configure = std::move(configure), completion = std::move(completion)] {
            QWidget* widget = make(storyboard, identifier);
            T* screen = qobject_cast<T*>(widget);
            if (!screen) {
                delete widget;
                return;
            }
            if (configure)
                configure(screen);
            if (completion)
                completion(screen);
        });
    }

    template <class T>
    void present(QWidget* presenter, const QString& storyboard, const QString& identifier,
                 std::function<void(T*)> configure)
    {
        QPointer<QWidget> from(presenter);
        later(storyboard, identifier, [this, from, storyboard, identifier, configure = std::move(configure)] {
            QWidget* widget = make(storyboard, identifier);
            T* screen = qobject_cast<T*>(widget);
            if (!screen || !from) {
                delete widget;
                return;
            }
            if (configure)
                configure(screen);
            presentAsSheet(from, screen);
        });
    }

    // Completion only.
    template <class T = HomeVC> void instantiateHomeVC(Completion<T> completion)
    {
        instantiate<T>(QStringLiteral("Main"), QStringLiteral("HomeVC"), layerBacked<T>(), std::move(completion));
    }
    template <class T = LogInVC> void instantiateLogInVC(Completion<T> completion)
    {
        instantiate<T>(QStringLiteral("Main"), QStringLiteral("LogInVC"), layerBacked<T>(), std::move(completion));
    }
    template <class T = EditAccVC> void instantiateEditAccVC(Completion<T> completion)
    {
        instantiate<T>(QStringLiteral("Main"), QStringLiteral("EditAccVC"), layerBacked<T>(), std::move(completion));
    }
    template <class T = FilesFolderVC> void instantiateFilesFolderVC(Completion<T> completion)
    {
        instantiate<T>(QStringLiteral("Main"), QStringLiteral("FilesFolderVC"), {}, std::move(completion));
    }
    template <class T = EraserVC> void instantiateEraserVC(Completion<T> completion)
    {
        instantiate<T>(QStringLiteral("Main"), QStringLiteral("EraserVC"), {}, std::move(completion));
    }
    template <class T = APScreenVC> void instantiateAPScreenVC(Completion<T> completion)
    {
        instantiate<T>(QStringLiteral("APCameraSetup"), QStringLiteral("APScreenVC"), layerBacked<T>(),
                       std::move(completion));
    }
    template <class T = LibraryOptionController>
    void instantiateLibraryOptionController(Completion<T> completion)
    {
        instantiate<T>(QStringLiteral("LibraryOption"), QStringLiteral("LibraryOptionController"), {},
                       std::move(completion));
    }

    // With a delegate.
    template <class T = SettingVC> void instantiateSettingVC(QObject* delegate, Completion<T> completion)
    {
        instantiate<T>(QStringLiteral("Main"), QStringLiteral("SettingVC"), withDelegate<T>(delegate),
                       std::move(completion));
    }
    template <class T = PenVC> void instantiatePenVC(QObject* delegate, Completion<T> completion)
    {
        instantiate<T>(QStringLiteral("Main"), QStringLiteral("PenVC"), withDelegate<T>(delegate),
                       std::move(completion));
    }
    template <class T = HighlighterVC>
    void instantiateHighlighterVC(QObject* delegate, Completion<T> completion)
    {
        instantiate<T>(QStringLiteral("Main"), QStringLiteral("HighlighterVC"), withDelegate<T>(delegate),
                       std::move(completion));
    }
    template <class T = ProfileAccVC>
    void instantiateProfileAccVC(QObject* delegate, Completion<T> completion)
    {
        instantiate<T>(QStringLiteral("Main"), QStringLiteral("ProfileAccVC"), withDelegate<T>(delegate),
                       std::move(completion));
    }
    template <class T = CameraOptionController>
    void instantiateCameraOptionController(QObject* delegate, Completion<T> completion)
    {
        instantiate<T>(QStringLiteral("CameraOption"), QStringLiteral("CameraOptionController"),
                       withDelegate<T>(delegate), std::move(completion));
    }
    template <class T = MoveFileFolderController>
    void instantiateMoveFileFolderController(QWidget* parent, Completion<T> completion)
    {
        QPointer<QWidget> p(parent);
        instantiate<T>(QStringLiteral("MoveFileFolder"), QStringLiteral("MoveFileFolderController"),
                       [p](T* screen) {
                           if (p)
                               screen->setGeometry(0, 0, p->width() - 200, p->height() - 300);
                           screen->setDelegate(p.data());
                       },
                       std::move(completion));
    }
    template <class T = EditFileFolderController>
    void instantiateEditFileFolderController(QWidget* parent, Completion<T> completion)
    {
        QPointer<QWidget> p(parent);
        instantiate<T>(QStringLiteral("EditFileFolder"), QStringLiteral("EditFileFolderController"),
                       [p](T* screen) {
                           screen->setAutoFillBackground(true);
                           QPalette pal = screen->palette();
                           pal.setColor(QPalette::Window, Qt::white);
                           screen->setPalette(pal);
                           if (p)
                               screen->setGeometry(0, 0, p->width() / 2, p->height() / 2);
                           screen->setDelegate(p.data());
                       },
                       std::move(completion));
    }

    // Presented as sheets over the presenter.
    template <class T = PlayerVC> void presentPlayerVC(QWidget* from, const QUrl& url)
    {
        present<T>(from, QStringLiteral("Main"), QStringLiteral("PlayerVC"), [from = QPointer<QWidget>(from), url](T* s) {
            s->setDelegate(from.data());
            s->playerURL = url;
        });
    }
    template <class T = WebSheet> void presentWebKitVC(QWidget* from, const QString& urlString)
    {
        present<T>(from, QStringLiteral("Main"), QStringLiteral("WebKitVC"),
                   [from = QPointer<QWidget>(from), urlString](T* s) {
                       s->setDelegate(from.data());
                       const QUrl url(urlString, QUrl::StrictMode);
                       s->playerURL = url.isValid() && !url.scheme().isEmpty() ? url : QUrl();
                   });
    }
    template <class T = FileViewerController> void presentFileViewerController(QWidget* from, const QUrl& url)
    {
        present<T>(from, QStringLiteral("FileViewer"), QStringLiteral("FileViewerController"),
                   [url](T* s) { s->pdfURL = url; });
    }
    template <class T = DisplayLibraryItemVC>
    void presentDisplayLibraryItemVC(QWidget* from, const QString& userSelectedDrive, const QVariantList& dataSource)
    {
        present<T>(from, QStringLiteral("Main"), QStringLiteral("DisplayLibraryItemVC"),
                   [userSelectedDrive, dataSource](T* s) {
                       s->displayItemFrom = userSelectedDrive;
                       s->displayItemDataSource = dataSource;
                   });
    }

    // Shows screen as a window-modal sheet over presenter's window, sized to that window (or to the presenter
    // when it has none). handBack runs once when the screen goes, however it is closed: its own buttons, the
    // title bar's close button, the window manager's close key or Escape.
    static void presentAsSheet(QWidget* presenter, QWidget* screen, std::function<void()> handBack = {});
    // Shows screen as a window-modal dialog at its own size, centred over presenter's window; handBack as above.
    static void presentAsDialog(QWidget* presenter, QWidget* screen, std::function<void()> handBack = {});

private:
    // Runs work on a later turn of the main thread, or once an expected screen has arrived.
    void later(const QString& storyboard, const QString& identifier, std::function<void()> work);
    static void closeOnEscapeAndHandBack(QWidget* screen, std::function<void()> handBack);

    template <class T> static std::function<void(T*)> layerBacked()
    {
        return [](T* s) { s->setAttribute(Qt::WA_StyledBackground, true); };
    }
    template <class T> static std::function<void(T*)> withDelegate(QObject* delegate)
    {
        QPointer<QObject> d(delegate);
        return [d](T* s) { s->setDelegate(d.data()); };
    }

    QHash<QString, Factory> m_factories;
    // Expected screens with the work waiting for them.
    QHash<QString, QList<std::function<void()>>> m_awaited;
};
