#pragma once

#include <QDateTime>
#include <QFileInfo>
#include <QString>

#include <functional>
#include <optional>

// Removes items older than 30 days from the application's own log folder (Documents/HALVORN/<name>).
// Nothing outside that folder is touched.
class LogSweep {
public:
    static constexpr qint64 kMaxAgeSeconds = 2'592'000;

    using CreationDate = std::function<std::optional<QDateTime>(const QFileInfo&)>;

    // The folder the sweep covers.
    static QString sweepFolder();

    // Lists the items directly inside folder (hidden ones too) and removes those created more than 30 days
    // before now, folders with their contents. An item without a creation date is skipped. Stops at the first
    // failure and logs it. Returns the number removed.
    static int deleteLogfile(const QString& folder, const QDateTime& now = QDateTime::currentDateTime(),
                             const CreationDate& creationDate = defaultCreationDate);

    // Birth time where the file system records one, else the last change of content.
    static std::optional<QDateTime> defaultCreationDate(const QFileInfo& info);
};
