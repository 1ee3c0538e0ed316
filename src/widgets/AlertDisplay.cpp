/*
 * Hands out the installed display, or a built-in dialog display created on the first shared()
 * call.
 */
#include "AlertDisplay.h"

#include "AlertDialogDisplay.h"

namespace {
AlertDisplay* g_installed = nullptr;
}

AlertDisplay& AlertDisplay::shared()
{
    static AlertDialogDisplay dialogs;
    return g_installed ? *g_installed : dialogs;
}

void AlertDisplay::setShared(AlertDisplay* display)
{
    g_installed = display;
}
