// Shows one file form as the application presents it, over a plain window, with a small library of pictures, and
// stays up until it is ended, for a screenshot of the display. Not a test. Usage: filesScreens
// edit|rename|editname|folders|move <testdata images folder>
#include "files/EditFileFolderController.h"
#include "files/EditNameVC.h"
#include "files/EditVC.h"
#include "files/FilePopover.h"
#include "files/ListingFoldersVC.h"
#include "files/MoveFileFolderController.h"
#include "store/GlobalObjects.h"
#include "widgets/Coordinator.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>

// Prepares the library and the shared objects first, since the forms are built from GlobalObjects,
// then shows the home window and lets a timer open the chosen form once the event loop runs.
// Returns 2 when the mode or the images folder is missing.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 3)
        return 2;
    const QString mode = QString::fromLocal8Bit(argv[1]);
    const QString images = QString::fromLocal8Bit(argv[2]);
    // Removed when main() returns; a process killed by a signal leaves the folder behind.
    QTemporaryDir dir;
    const QString root = dir.path() + QStringLiteral("/Velmo");
    // mkpath() creates missing parents too, so the order of the names does not matter.
    for (const char* folder : {"Class 7B", "Field Trip", "Recording", "Screens Capture", "Class 7B/Week 1"})
        QDir().mkpath(root + QLatin1Char('/') + QLatin1String(folder));
    // The forms work on copies, so a rename or move made in them leaves the test images as they
    // were.
    for (const QString& name : QDir(images).entryList(QDir::Files))
        QFile::copy(images + QLatin1Char('/') + name, root + QLatin1Char('/') + name);
    GlobalObjects& objects = GlobalObjects::shared();
    objects.userSelectedDrive = QStringLiteral("My Drive");
    objects.qorxFolderPath = QUrl::fromLocalFile(root);
    // The item the forms act on. The images folder has to contain bird.png for this path to exist.
    objects.moveFilesorFolderPath = QUrl::fromLocalFile(root + QStringLiteral("/bird.png"));

    QWidget home;
    home.setWindowTitle(QStringLiteral("Velmo"));
    home.setStyleSheet(QStringLiteral("background: white;"));
    auto* layout = new QVBoxLayout(&home);
    auto* anchor = new QPushButton(QStringLiteral("bird.png  \u22ef"), &home);
    layout->addWidget(anchor, 0, Qt::AlignLeft | Qt::AlignTop);
    layout->addStretch();
    home.resize(1100, 750);
    home.move(40, 40);
    home.show();

    // Waits until the window has been shown and laid out, so the anchor has its place and home its
    // size. The captured locals stay alive because main() remains inside app.exec().
    QTimer::singleShot(300, &home, [&] {
        if (mode == QLatin1String("edit")) {
            FilePopover::show(new EditVC(GlobalObjects::shared()), anchor);
        } else if (mode == QLatin1String("editname")) {
            FilePopover::show(new EditNameVC(GlobalObjects::shared()), anchor);
        } else if (mode == QLatin1String("folders")) {
            FilePopover::show(new ListingFoldersVC(GlobalObjects::shared()), anchor);
        } else if (mode == QLatin1String("rename")) {
            auto* sheet = new EditFileFolderController(GlobalObjects::shared());
            // Half the window each way: 550 by 375 for the initial 1100 by 750.
            sheet->setMinimumSize(home.width() / 2, home.height() / 2);
            Coordinator::presentAsDialog(&home, sheet);
        } else {
            // Reached for "move" and also for any mode not named above.
            auto* browser = new MoveFileFolderController(GlobalObjects::shared());
            browser->setMinimumSize(home.width() - 200, home.height() - 300);
            Coordinator::presentAsDialog(&home, browser);
        }
    });
    return app.exec();
}
