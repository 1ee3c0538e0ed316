#include "RegisteredSecret.h"

#include "core/Singleton.h"

void RegisteredSecret::set(const QString& value)
{
    if (value == m_value)
        return;
    release();
    m_value = value;
    if (value.isEmpty())
        return;
    // Packets are logged as hex text, so the byte form is masked too.
    m_registered = {value, QString::fromLatin1(value.toUtf8().toHex())};
    for (const QString& secret : m_registered)
        Singleton::shared().registerSecret(secret);
}

void RegisteredSecret::release()
{
    for (const QString& secret : std::as_const(m_registered))
        Singleton::shared().unregisterSecret(secret);
    m_registered.clear();
    m_value.clear();
}
