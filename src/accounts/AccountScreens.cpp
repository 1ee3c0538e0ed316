/*
 * Hands the Coordinator one factory per account screen, so a screen is constructed when its
 * factory runs, not at registration. Other code then asks for it by group and type name.
 */
#include "AccountScreens.h"

#include "EditAccVC.h"
#include "ForgotPasswordVC.h"
#include "LogInVC.h"
#include "ManageAccountsVC.h"
#include "ProfileAccVC.h"
#include "SignInVC.h"
#include "widgets/Coordinator.h"

void AccountScreens::registerAll(GlobalObjects& globals, InterfaceFlags& flags)
{
    auto& c = Coordinator::shared();
    const QString main = QStringLiteral("Main");
    // The factories capture by reference, so globals and flags must stay alive as long as a
    // factory can run.
    c.registerScreen(main, QStringLiteral("LogInVC"), [&globals] { return new LogInVC(globals); });
    c.registerScreen(main, QStringLiteral("EditAccVC"), [&globals, &flags] { return new EditAccVC(globals, flags); });
    c.registerScreen(main, QStringLiteral("SignInVC"), [&globals] { return new SignInVC(globals); });
    c.registerScreen(main, QStringLiteral("ProfileAccVC"), [&globals] { return new ProfileAccVC(globals); });
    c.registerScreen(main, QStringLiteral("ManageAccountsVC"), [&globals] { return new ManageAccountsVC(globals); });
    c.registerScreen(main, QStringLiteral("ForgotPasswordVC"), [&globals] { return new ForgotPasswordVC(globals); });
}
