// Shows each overlay over a plain main window and saves what the window looks like:
//   xvfb-run -a -s "-screen 0 1600x1000x24" env QT_QPA_PLATFORM=xcb widgetsScreenshots <output folder>
#include "core/GlobalVariables.h"
#include "widgets/Alert.h"
#include "widgets/BottomBarView.h"
#include "widgets/CircularProgressController.h"
#include "widgets/ErrorPopupVC.h"
#include "widgets/LoaderView.h"
#include "widgets/Toast/ToastView.h"
#include "widgets/WidgetStyle.h"

#include "../SampleScreen.h"

#include <QApplication>
#include <QDir>
#include <QMainWindow>
#include <QTest>
#include <QVBoxLayout>

namespace {
// Waits 700 ms with events running, so that layout and fades can finish before the picture is
// taken. grab draws the window and its child widgets; an overlay that is a window of its own would
// not be in it.
void save(QMainWindow& window, const QString& folder, const QString& name)
{
    QTest::qWait(700);
    window.grab().save(QDir(folder).filePath(name));
}
}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // Without an argument the pictures go to the current folder.
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    QDir().mkpath(folder);
    app.setFont(WidgetStyle::font(14));

    QMainWindow window;
    window.setWindowTitle("Velmo");
    window.setCentralWidget(makeSampleScreen());
    window.resize(1200, 760);
    window.show();
    // Without a window on the screen the pictures would be worthless, so the program ends with an
    // error code.
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;
    save(window, folder, "plain.png");

    LoaderView::shared().showLoader(window.centralWidget(), "Connecting to Camera...");
    save(window, folder, "loader.png");
    LoaderView::shared().hideLoader();
    // Gives the loader time to leave before the next overlay is photographed.
    QTest::qWait(600);

    auto* toast = new ToastView("Recording Finished", window.centralWidget());
    save(window, folder, "toast.png");
    // Each overlay is removed before the next one appears, otherwise it would show in the later
    // pictures. Here deleting it also takes it out of its parent.
    delete toast;

    Alert::shared().showDoneCancelAlert(AlertPresenter::custom, "Remove camera",
                                        "Do you want to remove \"Classroom 3\" from your camera list? You can add it "
                                        "again at any time.",
                                        [](bool) {});
    save(window, folder, "alert.png");
    // Nobody clicks the alert, so it is cleared away with the shared object. A second custom alert
    // is dropped while one is still on screen.
    Alert::resetShared();
    // The empty title shows the layout with the message alone, above a single button.
    Alert::shared().showAlert(AlertPresenter::custom, AlertStyle::warning, "", "The passcode was changed.");
    save(window, folder, "alert-one-button.png");
    Alert::resetShared();

    // Set before the controller is created. It is shared state and stays set for the rest of the
    // run.
    GlobalVariables::isConnectingProgress() = true;
    auto* progress = new CircularProgressController(GlobalVariables::interfaceFlags());
    progress->presentOver(&window);
    save(window, folder, "progress.png");
    progress->dismiss();

    auto* error = new ErrorPopupVC(GlobalVariables::interfaceFlags());
    error->presentOver(&window);
    save(window, folder, "error.png");
    // Closes the popup through the action of its own button, so that the bar is photographed
    // without it.
    error->closeBtnAction();

    auto* bar = new BottomBarView(window.centralWidget());
    bar->numberLbl()->setText("3");
    // No layout places the bar, so it is set by hand: full width and 64 pixels high, flush with
    // the bottom edge.
    bar->setGeometry(0, window.centralWidget()->height() - 64, window.centralWidget()->width(), 64);
    bar->show();
    save(window, folder, "bottombar.png");
    return 0;
}
