#include "Singleton.h"

// Interim: the full logger replaces this file.
Singleton& Singleton::shared()
{
    static Singleton s;
    return s;
}

Singleton& loggerInstance()
{
    return Singleton::shared();
}

void Singleton::addLogger(const QString&, qint64, const QString&, quint64, const QString&) {}
void Singleton::registerSecret(const QString&) {}
void Singleton::unregisterSecret(const QString&) {}
QString Singleton::maskSecrets(const QString& text) const { return text; }
void readSettingLog() {}
void flushTroubleshootLog() {}
void createLogFolder() {}
