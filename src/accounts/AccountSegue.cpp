#include "AccountSegue.h"

#include <QMainWindow>
#include <QPointer>

#include "core/MainThread.h"
#include "widgets/Coordinator.h"

namespace AccountSegue {

void replaceContent(QWidget* from, QWidget* screen)
{
    if (!screen)
        return;
    QWidget* top = from ? from->window() : nullptr;
    if (auto* main = qobject_cast<QMainWindow*>(top)) {
        main->setCentralWidget(screen); // deletes the screen shown before
        return;
    }
    // A sheet or a free window: the screen takes the window's place.
    screen->resize(top ? top->size() : QSize(1200, 800));
    screen->show();
    if (top)
        top->close();
}

void perform(QWidget* from, const QString& identifier)
{
    QPointer<QWidget> source(from);
    onMain([source, identifier] {
        if (!source)
            return;
        QWidget* top = source->window();
        if (identifier == QLatin1String("LogIn")) {
            replaceContent(source, Coordinator::shared().make(QStringLiteral("Main"), QStringLiteral("LogInVC")));
            return;
        }
        QWidget* home = Coordinator::shared().make(QStringLiteral("Main"), QStringLiteral("HomeVC"));
        if (!home)
            return;
        // A sheet over the sign-in screen hands the main window its new content and closes.
        QWidget* mainWindow = top;
        while (mainWindow && !qobject_cast<QMainWindow*>(mainWindow) && mainWindow->parentWidget())
            mainWindow = mainWindow->parentWidget()->window();
        if (mainWindow != top && top)
            top->close();
        replaceContent(mainWindow, home);
        if (identifier == QLatin1String("DidEviTour")) {
            QWidget* tour = Coordinator::shared().make(QStringLiteral("Main"), QStringLiteral("DidEviTourController"));
            if (tour)
                Coordinator::presentAsSheet(home, tour);
        }
    });
}

} // namespace AccountSegue
