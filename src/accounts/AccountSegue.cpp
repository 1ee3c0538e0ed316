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
        const bool logIn = identifier == QLatin1String("LogIn");
        QWidget* next = Coordinator::shared().make(QStringLiteral("Main"),
                                                   logIn ? QStringLiteral("LogInVC") : QStringLiteral("HomeVC"));
        if (!next)
            return;
        // A sheet (account creation, a password reset from the profile) hands the main window its new content
        // and closes.
        QWidget* top = source->window();
        QWidget* mainWindow = top;
        while (mainWindow && !qobject_cast<QMainWindow*>(mainWindow) && mainWindow->parentWidget())
            mainWindow = mainWindow->parentWidget()->window();
        if (mainWindow != top && top)
            top->close();
        replaceContent(mainWindow, next);
        if (identifier == QLatin1String("DidEviTour")) {
            QWidget* tour = Coordinator::shared().make(QStringLiteral("Main"), QStringLiteral("DidEviTourController"));
            if (tour)
                Coordinator::presentAsSheet(next, tour);
        }
    });
}

} // namespace AccountSegue
