#include "VisionLog.h"

#include "core/LogLevel.h"
#include "core/Singleton.h"

void visionLogLine(const std::string& line, bool everyFrame)
{
    // The logger takes each line whole under its own lock.
    Singleton::shared().addLogger(QString::fromStdString(line),
                                  static_cast<qint64>(everyFrame ? LogLevel::INFO : LogLevel::DEBUG),
                                  QStringLiteral("vision"), 0, QStringLiteral("VisionLog.cpp"));
}
