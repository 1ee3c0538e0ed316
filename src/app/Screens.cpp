#include "Screens.h"

#include "HomeVC.h"
#include "widgets/Coordinator.h"

void Screens::registerAll()
{
    auto& c = Coordinator::shared();
    c.registerScreen(QStringLiteral("Main"), QStringLiteral("HomeVC"), [] { return new HomeVC; });
}
