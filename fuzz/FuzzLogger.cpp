// The logger for fuzz runs: records nothing, so millions of inputs write no log lines.
#include "core/Singleton.h"

Singleton& Singleton::shared()
{
    static Singleton s;
    return s;
}
void Singleton::addLogger(const QString&, qint64, const QString&, quint64, const QString&) {}
void Singleton::registerSecret(const QString&) {}
void Singleton::unregisterSecret(const QString&) {}
QString Singleton::maskSecrets(const QString& text) const { return text; }
