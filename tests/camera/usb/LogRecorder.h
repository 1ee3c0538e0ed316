#pragma once

#include "camera/usb/USBLog.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

// Collects the USB code's log lines for the lifetime of the object.
class LogRecorder {
public:
    // Recorders nest: each passes the lines on to the one that was listening before it.
    LogRecorder() : m_previous(USBLog::observer())
    {
        USBLog::setObserver([this](LogLevel level, const QString& message) {
            lines.append({level, message});
            if (m_previous)
                m_previous(level, message);
        });
    }
    ~LogRecorder() { USBLog::setObserver(m_previous); }
    LogRecorder(const LogRecorder&) = delete;
    LogRecorder& operator=(const LogRecorder&) = delete;

    QStringList messages() const
    {
        QStringList list;
        for (const auto& line : lines)
            list.append(line.second);
        return list;
    }
    QStringList at(LogLevel level) const
    {
        QStringList list;
        for (const auto& line : lines) {
            if (line.first == level)
                list.append(line.second);
        }
        return list;
    }

    QList<std::pair<LogLevel, QString>> lines;

private:
    USBLog::Observer m_previous;
};
