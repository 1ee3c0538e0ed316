/*
 * Wraps a dlopen handle in a movable owner, so that one object at a time holds the reference and
 * releases it in its destructor or when assigned over.
 */
#include "LoadableModule.h"

#include <QFile>

#include <dlfcn.h>
#include <utility>

namespace {
QString lastError()
{
    // dlerror() also clears the message, so it is read once, right after the failing call.
    const char* text = dlerror();
    return text ? QString::fromLocal8Bit(text) : QStringLiteral("unknown error");
}
}

LoadableModule::~LoadableModule()
{
    if (m_handle)
        dlclose(m_handle);
}

LoadableModule::LoadableModule(LoadableModule&& other) noexcept
    : m_handle(std::exchange(other.m_handle, nullptr))
{
}

LoadableModule& LoadableModule::operator=(LoadableModule&& other) noexcept
{
    // Without this check a self-move would close the handle and then keep it.
    if (this != &other) {
        if (m_handle)
            dlclose(m_handle);
        m_handle = std::exchange(other.m_handle, nullptr);
    }
    return *this;
}

LoadableModule LoadableModule::open(const QString& path, QString* error)
{
    LoadableModule module;
    // RTLD_NODELETE: closing only drops the reference; the code stays mapped for the threads it started.
    module.m_handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!module.m_handle && error)
        *error = lastError();
    return module;
}

void* LoadableModule::symbol(const char* name, QString* error) const
{
    if (!m_handle) {
        if (error)
            *error = QStringLiteral("no module is loaded");
        return nullptr;
    }
    // Clears any older error, so the text reported below belongs to this lookup. A symbol whose
    // address is null counts as a failure too.
    dlerror();
    void* address = dlsym(m_handle, name);
    if (!address && error)
        *error = lastError();
    return address;
}
