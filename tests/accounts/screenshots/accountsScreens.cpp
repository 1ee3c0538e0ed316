// Renders each account screen into a PNG for a visual check; not a test.
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QTest>

#include "accounts/AccountSettingsVC.h"
#include "accounts/EditAccVC.h"
#include "accounts/ForgotPasswordVC.h"
#include "accounts/LogInVC.h"
#include "accounts/ManageAccountsVC.h"
#include "accounts/PasswordPair.h"
#include "accounts/ProfileAccVC.h"
#include "accounts/SignInVC.h"
#include "accounts/AccountScreens.h"
#include "store/GlobalObjects.h"
#include "core/GlobalVariables.h"

// Takes the output folder as its first argument, or the temporary folder without one. The folder
// has to exist, since saving a picture does not create it. Single screens are drawn first, then
// the sign-in screen inside a window after its sheets have been closed.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::tempPath();
    GlobalObjects::shared().emailString = QStringLiteral("ann@school.org");
    // Takes ownership of the widget and deletes it after the shot, so callers must not use the
    // pointer again. The events are processed between show and grab to let pending layout and show
    // events run.
    const auto shoot = [&](QWidget* w, const QString& name, QSize size) {
        w->resize(size);
        w->show();
        QApplication::processEvents();
        w->grab().save(out + QLatin1Char('/') + name + QStringLiteral(".png"));
        delete w;
    };
    shoot(new LogInVC(GlobalObjects::shared()), QStringLiteral("LogInVC"), {900, 760});
    // The password is typed before the shot, so the picture shows the sign-up screen with its
    // strength display in use rather than empty.
    auto* signUp = new SignInVC(GlobalObjects::shared());
    QTest::keyClicks(signUp->passwordPair()->secureField(), QStringLiteral("Abcdef1#"));
    shoot(signUp, QStringLiteral("SignInVC"), {900, 760});
    shoot(new ForgotPasswordVC(GlobalObjects::shared()), QStringLiteral("ForgotPasswordVC"), {900, 700});
    shoot(new EditAccVC(GlobalObjects::shared(), GlobalVariables::interfaceFlags()), QStringLiteral("EditAccVC"), {1000, 760});
    shoot(new ProfileAccVC(GlobalObjects::shared()), QStringLiteral("ProfileAccVC"), {260, 200});
    shoot(new ManageAccountsVC(GlobalObjects::shared()), QStringLiteral("ManageAccountsVC"), {800, 500});
    // The earlier instance was deleted by shoot, so the menu picture needs a new one, with the
    // menu action run before it is shown.
    auto* withMenu = new ManageAccountsVC(GlobalObjects::shared());
    withMenu->editAccAction();
    shoot(withMenu, QStringLiteral("ManageAccountsVCMenu"), {800, 500});
    shoot(new AccountSettingsVC(GlobalObjects::shared()), QStringLiteral("AccountSettingsVC"), {1100, 700});

    // The sign-in screen in its window after each of its sheets was dismissed with Escape: usable again.
    AccountScreens::registerAll(GlobalObjects::shared(), GlobalVariables::interfaceFlags());
    // Turns the event loop for at least 200 ms, 20 rounds of 10 ms, so that sheets opening or
    // closing through queued events are done before the next step.
    const auto settle = [] {
        for (int i = 0; i < 20; ++i) {
            QApplication::processEvents();
            QTest::qWait(10);
        }
    };
    // Each pair holds the object name of the button that opens a sheet and the name of the
    // picture. A new window per round keeps one sheet's effects out of the other's picture.
    for (const auto& [button, name] : {std::pair{"signupBtn", "LogInVC-afterSignUpEscape"},
                                       std::pair{"forgotBtn", "LogInVC-afterForgotEscape"}}) {
        auto* window = new QMainWindow;
        auto* logIn = new LogInVC(GlobalObjects::shared());
        window->setCentralWidget(logIn);
        window->resize(900, 760);
        window->show();
        settle();
        logIn->findChild<QPushButton*>(QString::fromLatin1(button))->click();
        settle();
        for (QWidget* sheet : QApplication::topLevelWidgets()) {
            // The sheets are top-level widgets, not found inside the window. The casts keep Escape
            // away from the main window and other top-level widgets.
            if (sheet->isVisible() && (qobject_cast<SignInVC*>(sheet) || qobject_cast<ForgotPasswordVC*>(sheet))) {
                QApplication::setActiveWindow(sheet);
                QTest::keyClick(sheet, Qt::Key_Escape);
            }
        }
        // The sheet has to be gone and the window repainted before the grab, as the picture is
        // meant to show the state after the dismissal.
        settle();
        window->grab().save(out + QLatin1Char('/') + QString::fromLatin1(name) + QStringLiteral(".png"));
        delete window;
    }
    return 0;
}
