// Usage: libraryScreens <out.png> [drive] [Folders|Files|Recent|Favorite]. Builds a library folder in a temporary
// home (pictures made on the spot, a short movie made with the ffmpeg tool, a PDF, folders and a text file), marks
// a few files as quick access and favourite, shows the Library tab in a window, opens the named page and saves a
// picture of the window.
#include "library/LibraryVC.h"
#include "viewers/ViewallVC.h"
#include "widgets/Coordinator.h"
#include "viewers/LibraryViewerPages.h"
#include "support/TestEnvironment.h"
#include "support/TestPictures.h"

#include "core/GlobalVariables.h"
#include "core/Preferences.h"
#include "store/FilesManagedObject.h"
#include "store/GlobalObjects.h"
#include "store/ManagedObjects.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QPushButton>
#include <QTimer>

int main(int argc, char** argv)
{
    // Comes before the QApplication and before the shared stores are touched, so whatever it sets
    // for the process is in place when they start. The library root below lies under its home().
    TestEnvironment::setUpProcess();
    QApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp/library.png");
    const QString root = TestEnvironment::home() + QStringLiteral("/Velmo");
    QDir().mkpath(root + QStringLiteral("/Lessons"));
    QDir().mkpath(root + QStringLiteral("/Field trip"));
    QDir().mkpath(root + QStringLiteral("/Recording"));
    const QStringList pictures{QStringLiteral("flowers"), QStringLiteral("monarch"), QStringLiteral("comic"),
                               QStringLiteral("pepper"), QStringLiteral("zebra"), QStringLiteral("bridge"),
                               QStringLiteral("baboon")};
    for (int i = 0; i < pictures.size(); ++i)
        TestPictures::write(root + u'/' + pictures[i] + QStringLiteral(".png"), QSize(480, 360), i, pictures[i]);
    // execute() blocks until the tool ends, so the movie is complete before the window opens. The
    // lavfi source draws the frames itself and needs no input file: one second at 10 frames a
    // second gives 10 frames.
    QProcess::execute(QStringLiteral("ffmpeg"),
                      {QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-f"),
                       QStringLiteral("lavfi"), QStringLiteral("-i"),
                       QStringLiteral("testsrc=size=640x360:rate=10:duration=1"), QStringLiteral("-pix_fmt"),
                       QStringLiteral("yuv420p"), root + QStringLiteral("/Experiment.mp4")});
    {
        // The painter is declared after the writer and so is destroyed before it. That ends the
        // page first and lets the writer finish the file, which is complete when this block
        // closes.
        QPdfWriter pdf(root + QStringLiteral("/Worksheet.pdf"));
        QPainter p(&pdf);
        p.drawText(QPointF(200, 200), QStringLiteral("Worksheet"));
    }
    // A text file is there as the entry that the library's filter leaves out.
    QFile notes(root + QStringLiteral("/notes.txt"));
    notes.open(QIODevice::WriteOnly);
    notes.write("not shown");
    notes.close();

    // One address ties things together: the user record, the current user in GlobalObjects and the
    // quick access and favourite rows all carry it. Rows under another address would not belong to
    // this user.
    const QString email = QStringLiteral("ann@example.org");
    ManagedObjects::shared().entityDescriptionValues("Users", "Ann", email, "pw", "My Drive", false);
    GlobalObjects& objects = GlobalObjects::shared();
    objects.emailString = email;
    objects.userSelectedDrive = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("My Drive");
    objects.qorxFolderPath = QUrl::fromLocalFile(root);
    const QDateTime t = QDateTime::currentDateTime();
    int minutes = 0;
    // The counter goes up before it is used, so the times run backwards from t: monarch.png one
    // minute ago, Experiment.mp4 two, Worksheet.pdf three. No two rows share a time, which leaves
    // their order by time in no doubt.
    for (const QString& name : {QStringLiteral("monarch.png"), QStringLiteral("Experiment.mp4"),
                                QStringLiteral("Worksheet.pdf")}) {
        const QString path = root + u'/' + name;
        FilesManagedObject::shared().qucikAccess(t, "My Drive", path, true, t.addSecs(-60 * ++minutes), path, email,
                                                 path, QString(), name);
    }
    // The starred picture is also the first quick access file, so one file appears in both sets of
    // rows.
    const QString starred = root + QStringLiteral("/monarch.png");
    FilesManagedObject::shared().favoriteEntity(t, "My Drive", starred, true, t, starred, email, starred, ".png",
                                                QStringLiteral("monarch.png"));

    QMainWindow window;
    LibraryViewerPages pages;
    // The factory runs only when the screen is asked for by this name, and makes a new ViewallVC
    // each time. It is registered before the tab exists, so the tab can ask for it from its first
    // moment.
    Coordinator::shared().registerScreen(QStringLiteral("Main"), QStringLiteral("ViewallVC"), [] {
        return new ViewallVC(GlobalObjects::shared(), GlobalVariables::interfaceFlags());
    });
    auto* tab = new LibraryVC(GlobalObjects::shared(), nullptr, nullptr, &pages);
    // The window takes ownership of the tab here, which is why nothing deletes it.
    window.setCentralWidget(tab);
    window.resize(1280, 860);
    window.show();
    const QString page = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString();
    // The click waits until the tab has had 1.5 seconds of running event loop to fill itself. The
    // tab pointer and page name are captured by copy. A name that matches no button, the empty one
    // included, clicks nothing, and the picture then shows the tab as it first opened.
    QTimer::singleShot(1500, &app, [tab, page] {
        const QList<QPair<QString, QPushButton*>> buttons{{QStringLiteral("Folders"), tab->foldersBtn()},
                                                          {QStringLiteral("Files"), tab->filesBtn()},
                                                          {QStringLiteral("Recent"), tab->recentBtn()},
                                                          {QStringLiteral("Favorite"), tab->favoriteBtn()}};
        for (const auto& [name, button] : buttons)
            if (name == page)
                button->click();
    });
    // Fires 2.5 seconds after the click, which gives the opened page time to load. Capturing by
    // reference works because main's locals live until exec() returns, and quit() here is what
    // makes it return.
    QTimer::singleShot(4000, &app, [&] {
        window.grab().save(out);
        app.quit();
    });
    return app.exec();
}
