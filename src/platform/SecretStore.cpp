#include "SecretStore.h"

#include "linux/SecretServiceStore.h"

namespace {
SecretStore*& installed()
{
    static SecretStore* store = nullptr;
    return store;
}
}

SecretStore& SecretStore::shared()
{
    if (installed())
        return *installed();
    static SecretServiceStore system;
    return system;
}

void SecretStore::setShared(SecretStore* store)
{
    installed() = store;
}
