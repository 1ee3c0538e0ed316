#pragma once

#include "FakeGoogleServer.h"
#include "cloud/GoogleAPIDelegate.h"
#include "core/MainThread.h"
#include "core/Singleton.h"
#include "core/StringPropertyList.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariantList>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

// A screen's delegate role: keeps the last answer of each kind and whether every answer came on the main thread.
class RecordingDelegate : public GoogleAPIDelegate {
public:
    std::optional<std::optional<QJsonArray>> files;
    bool isFailure = false;
    std::optional<QVariantList> records;
    bool onMainThread = true;
    void getGoogleDriveFiles(const std::optional<QJsonArray>& f, bool failure) override
    {
        onMainThread = onMainThread && isMainThread();
        files = f;
        isFailure = failure;
    }
    void getGoogleDriveFileNames(const QVariantList& r) override
    {
        onMainThread = onMainThread && isMainThread();
        records = r;
    }
};

// The sorted "name" values of records or of raw Drive files.
inline QStringList names(const QVariantList& records)
{
    QStringList out;
    for (const QVariant& r : records)
        out.append(r.toMap().value(QStringLiteral("name")).toString());
    out.sort();
    return out;
}

inline QStringList names(const QJsonArray& files)
{
    QVariantList records;
    for (const QJsonValue& f : files)
        records.append(f.toObject().toVariantMap());
    return names(records);
}

// From now on the log keeps every level.
inline bool logEveryLevel()
{
    QDir().mkpath(QFileInfo(logLevelFilePath()).absolutePath());
    if (!StringPropertyList::write(logLevelFilePath(), {}))
        return false;
    readSettingLog();
    return true;
}

// The log names the Drive entry by its id and nowhere by its name (the lines that do are shown).
inline ::testing::AssertionResult loggedByIdOnly(const QString& id, const QString& name)
{
    const QString logged = logBuffer();
    if (!logged.contains(QStringLiteral("Drive entry ") + id))
        return ::testing::AssertionFailure() << "the entry's id is not logged";
    if (logged.contains(name))
        return ::testing::AssertionFailure() << qPrintable(logged.split(u'\n').filter(name).join(u'\n'));
    return ::testing::AssertionSuccess();
}

inline QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    QFile f(dir.filePath(name));
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return f.fileName();
}

// A media file for the fake drive whose content names it.
inline FakeGoogleServer::File media(const QString& name, const QString& mimeType = QStringLiteral("image/png"))
{
    FakeGoogleServer::File f;
    f.name = name;
    f.mimeType = mimeType;
    f.content = "bytes of " + name.toUtf8();
    return f;
}

// Holds back the answer to the first Drive listing whose query passes match: meanwhile runs while that request
// waits, and the answer goes out only once it has returned, so it lands after whatever meanwhile set off (the
// user moving on). Keep the result alive until held is true.
struct HeldListing {
    bool held = false;
    QObject context;
};
inline std::unique_ptr<HeldListing> holdFirstListing(FakeGoogleServer& server, std::function<bool(const QString& q)> match,
                                                     std::function<void()> meanwhile)
{
    auto hold = std::make_unique<HeldListing>();
    HeldListing* state = hold.get();
    QObject::connect(&server, &FakeGoogleServer::requestLogged, &hold->context,
                     [state, &server, match = std::move(match), meanwhile = std::move(meanwhile)](
                         const QByteArray& method, const QString& path) {
                         if (state->held || method != "GET" || path != QLatin1String("/drive/v3/files"))
                             return;
                         if (!match(server.requests().last().query.queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded)))
                             return;
                         state->held = true;
                         meanwhile();
                     });
    return hold;
}
