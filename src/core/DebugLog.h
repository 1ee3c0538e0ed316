#pragma once

#include "LogLevel.h"

#include <QDebug>
#include <QString>

#include <initializer_list>
#include <type_traits>

// One value of a print-style log call, turned into text the way a plain print shows it: text stays as it is,
// anything else is its debug description without quotes.
struct LogItem {
    template <typename T>
    LogItem(const T& value)
    {
        if constexpr (std::is_convertible_v<const T&, QString>) {
            text = QString(value);
        } else {
            QDebug(&text).noquote().nospace() << value;
        }
    }
    QString text;
};

// Writes the items, joined by single spaces, behind the level's prefix as one line of the debug log.
void printLog(std::initializer_list<LogItem> items, LogLevel level);

// Tag, case name padded to 10 characters, separator.
QString printLogPrefix(LogLevel level);

// Appends the line to the debug log in the Documents folder: the file named by "loggingFileName" (the one the
// troubleshooting page shows and mails), or "DebugLog.log" when none is named. A failure is reported on
// standard output.
void writeDebugLog(const QString& line);

// The debug log the troubleshooting page shows: <Documents>/<"loggingFileName" or "DebugLog.log">, or "" when no
// file is there.
QString debugLogPath();

// Removes the old debug logs of the Documents folder: files named dd-MM-yyyy_HH-mm-ss followed by "Velmo.txt", or
// by "Qorx.txt" as earlier versions named them.
void removeDebugLogFiles();
