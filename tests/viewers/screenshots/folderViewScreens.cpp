// Usage: folderViewScreens <out.png> [picker|viewall]. Builds a library folder in a temporary home (pictures made
// on the spot, a PDF, a sub-folder and a text file), shows the folder view on it embedded in a window, as the
// split-screen picker with two files ticked, or the view-all page of its files, and saves a picture of the window.
#include "viewers/FilesFolderVC.h"
#include "viewers/ViewallVC.h"
#include "support/TestEnvironment.h"
#include "support/TestPictures.h"

#include "library/LibraryItem.h"
#include "core/GlobalVariables.h"
#include "store/GlobalObjects.h"
#include "store/ManagedObjects.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QPainter>
#include <QPdfWriter>
#include <QTimer>

int main(int argc, char** argv)
{
    // The process set-up comes first because the pictures below are written under
    // TestEnvironment::home(), and the application object is created only after it.
    TestEnvironment::setUpProcess();
    QApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp/folderview.png");
    const bool picker = argc > 2 && QString::fromLocal8Bit(argv[2]) == QLatin1String("picker");
    const bool viewAll = argc > 2 && QString::fromLocal8Bit(argv[2]) == QLatin1String("viewall");
    const QString root = TestEnvironment::home() + QStringLiteral("/Velmo");
    const QString lessons = root + QStringLiteral("/Lessons");
    QDir().mkpath(lessons + QStringLiteral("/Week 2"));
    // The seed goes up by one per picture, from 0 for flowers to 4 for bridge, so no two
    // thumbnails are drawn from the same seed.
    int seed = 0;
    for (const char* name : {"flowers", "monarch", "pepper", "zebra", "bridge"})
        TestPictures::write(lessons + u'/' + QLatin1String(name) + QStringLiteral(".png"), QSize(480, 360), seed++,
                            QLatin1String(name));
    {
        // The block gives both objects a short life: the painter is destroyed before the writer,
        // which ends the page and completes the PDF before a view lists the folder.
        QPdfWriter pdf(lessons + QStringLiteral("/Worksheet.pdf"));
        QPainter p(&pdf);
        p.drawText(QPointF(200, 200), QStringLiteral("Worksheet"));
    }
    QFile notes(lessons + QStringLiteral("/notes.txt"));
    notes.open(QIODevice::WriteOnly);
    notes.write("not shown");
    notes.close();

    const QString email = QStringLiteral("ann@example.org");
    ManagedObjects::shared().entityDescriptionValues("Users", "Ann", email, "pw", "My Drive", false);
    GlobalObjects& objects = GlobalObjects::shared();
    objects.emailString = email;
    objects.userSelectedDrive = objects.defaultSelectedDrive = QStringLiteral("My Drive");
    // The picker takes its start folder from this shared path, so it points at Lessons there. The
    // embedded view is given Lessons separately, through localDriveFolderPath.
    objects.qorxFolderPath = QUrl::fromLocalFile(picker ? lessons : root);
    objects.isFromSplitScreen = picker;
    // Filled before the picker exists, so its first listing already draws monarch and zebra as
    // ticked.
    if (picker)
        objects.splitScreenFilesDataSource = {QUrl::fromLocalFile(lessons + QStringLiteral("/monarch.png")),
                                              QUrl::fromLocalFile(lessons + QStringLiteral("/zebra.png"))};

    QMainWindow window;
    if (viewAll) {
        objects.header = QStringLiteral("Files");
        objects.tappedBtnAtSectionHeader = 3;
        // QDir::Files leaves out the sub-folder "Week 2", but notes.txt is still handed over;
        // dropping it is the page's own job.
        for (const QString& name : QDir(lessons).entryList(QDir::Files, QDir::Name))
            objects.viewAllDataSource.append(QUrl::fromLocalFile(lessons + u'/' + name));
        window.setCentralWidget(new ViewallVC(GlobalObjects::shared(), GlobalVariables::interfaceFlags()));
    } else {
        auto* view = new FilesFolderVC(GlobalObjects::shared(), GlobalVariables::interfaceFlags());
        if (picker)
            objects.filesFolderFromSplitScreen = view;
        else
            view->localDriveFolderPath = QUrl::fromLocalFile(lessons);
        window.setCentralWidget(view);
    }
    window.resize(1180, 720);
    window.show();
    // The listing and its thumbnails finish only while the event loop runs, so the picture is
    // taken 2.5 seconds into app.exec(). The references captured here stay valid, since main does
    // not return before quit().
    QTimer::singleShot(2500, &app, [&] {
        window.grab().save(out);
        app.quit();
    });
    return app.exec();
}
