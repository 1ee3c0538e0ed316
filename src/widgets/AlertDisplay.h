#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

// The style of a system alert panel: warning 0, informational 1, critical 2.
enum class AlertStyle : int {
    warning = 0,
    informational = 1,
    critical = 2,
};

// One system alert panel: its headline (empty for none), informative text and button titles in order.
struct AlertPanel {
    AlertStyle style = AlertStyle::warning;
    QString messageText;
    QString informativeText;
    QStringList buttons;
};

// Where the system alert panels of Alert appear. The application uses house-look dialogs (AlertDialogDisplay); tests
// install a fake that records each panel and answers it, so no test waits on a person.
class AlertDisplay {
public:
    // The panel's answers: the first button is 1000, the second 1001, the third 1002.
    static constexpr int kFirstButtonReturn = 1000;

    virtual ~AlertDisplay() = default;
    // Shows the panel modally over the application's window and calls done with the answer once it is given; returns
    // at once.
    virtual void runModal(const AlertPanel& panel, std::function<void(int response)> done) = 0;
    // Shows the panel as a sheet on window and calls done with the answer when it is given.
    virtual void beginSheet(const AlertPanel& panel, QWidget* window, std::function<void(int response)> done) = 0;

    static AlertDisplay& shared();
    // Installs a display (not owned); nullptr returns to the application's dialogs.
    static void setShared(AlertDisplay* display);
    static void resetShared() { setShared(nullptr); }
};
