/*
 * Keeps the registered checker in a function-local QPointer, which does not own it and becomes
 * null on its deletion.
 */
#include "SoftwareUpdate.h"

#include <QPointer>

#include "UpdateChecker.h"

namespace {
QPointer<UpdateChecker>& shared()
{
    static QPointer<UpdateChecker> instance;
    return instance;
}
}

UpdateChecker* SoftwareUpdate::sharedUpdater()
{
    return shared().data();
}

void SoftwareUpdate::setSharedUpdater(UpdateChecker* updater)
{
    shared() = updater;
}
