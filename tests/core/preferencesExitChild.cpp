// Changes a preference and quits at once, its writer never getting to run (as one still busy when the user quits):
// the change must be in the file (argument 1) after the process ends.
#include <QCoreApplication>
#include <QTimer>

#include "core/Preferences.h"

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (app.arguments().size() < 2)
        return 2;
    // Lives until the process ends, as the application's own preferences do.
    auto* preferences = new Preferences(app.arguments().at(1), [](const std::function<void()>&) {});
    preferences->setValue(QStringLiteral("lastLesson"), QStringLiteral("Fractions"));
    QTimer::singleShot(0, &app, &QCoreApplication::quit);
    return app.exec();
}
