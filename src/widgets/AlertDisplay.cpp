#include "AlertDisplay.h"

#include "MessageBoxAlertDisplay.h"

namespace {
AlertDisplay* g_installed = nullptr;
}

AlertDisplay& AlertDisplay::shared()
{
    static MessageBoxAlertDisplay messageBoxes;
    return g_installed ? *g_installed : messageBoxes;
}

void AlertDisplay::setShared(AlertDisplay* display)
{
    g_installed = display;
}
