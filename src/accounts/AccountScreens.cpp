#include "AccountScreens.h"

#include "EditAccVC.h"
#include "ForgotPasswordVC.h"
#include "LogInVC.h"
#include "ManageAccountsVC.h"
#include "ProfileAccVC.h"
#include "SignInVC.h"
#include "widgets/Coordinator.h"

void AccountScreens::registerAll()
{
    auto& c = Coordinator::shared();
    c.registerScreen(QStringLiteral("Main"), QStringLiteral("LogInVC"), [] { return new LogInVC; });
    c.registerScreen(QStringLiteral("Main"), QStringLiteral("EditAccVC"), [] { return new EditAccVC; });
    c.registerScreen(QStringLiteral("Main"), QStringLiteral("SignInVC"), [] { return new SignInVC; });
    c.registerScreen(QStringLiteral("Main"), QStringLiteral("ProfileAccVC"), [] { return new ProfileAccVC; });
    c.registerScreen(QStringLiteral("Main"), QStringLiteral("ManageAccountsVC"), [] { return new ManageAccountsVC; });
    c.registerScreen(QStringLiteral("Main"), QStringLiteral("ForgotPasswordVC"), [] { return new ForgotPasswordVC; });
}
