/*
 * Checks both ways of revealing an item: first with no file manager on the session bus, where a
 * recording shell script stands in for the opener, then with a fake file manager registered on the
 * bus. The order matters, because the fallback can only be seen before the service name is taken.
 */
#include "platform/linux/DesktopFileRevealer.h"

#include "support/TestEnvironment.h"

#include <QDBusConnection>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

namespace {
// The desktop's file manager as the session bus offers it.
class FakeFileManager : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")
public:
    QStringList shown;
public slots:
    // Exported as a D-Bus method, so its name and its parameters, a string list and a string, must
    // match what the caller sends.
    void ShowItems(const QStringList& uris, const QString& startupId)
    {
        (void)startupId;
        shown += uris;
    }
};

TEST(DesktopFileRevealer, AsksTheFileManagerToShowTheItemAndFallsBackToTheOpenerWithTheFolderAsArgument)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The semicolon and spaces would split this name into several commands or arguments if it ever
    // passed through a shell.
    const QString item = dir.path() + QStringLiteral("/Velmo; rm -rf x");
    QDir().mkpath(item);
    // The opener records the arguments it was started with, one a line.
    const QString opener = dir.path() + QStringLiteral("/opener.sh");
    const QString record = dir.path() + QStringLiteral("/args.txt");
    QFile script(opener);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write(QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do echo \"$a\" >> '%1'; done\n").arg(record).toUtf8());
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    DesktopFileRevealer revealer(opener);
    // No file manager on the bus: the opener gets the folder holding the item, as one argument.
    revealer.reveal(item);
    ASSERT_TRUE(TestEnvironment::waitFor([&record] { return QFile::exists(record); }, 8000));
    // The shell creates the record when it opens the redirection, before echo has written, so its
    // existence alone does not mean the line is there.
    TestEnvironment::waitFor([] { return false; }, 100);
    QFile args(record);
    ASSERT_TRUE(args.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(args.readAll()).trimmed(), dir.path());

    QDBusConnection bus = QDBusConnection::sessionBus();
    ASSERT_TRUE(bus.isConnected());
    FakeFileManager manager;
    ASSERT_TRUE(bus.registerObject(QStringLiteral("/org/freedesktop/FileManager1"), &manager,
                                   QDBusConnection::ExportAllSlots));
    // The name is claimed after the object is registered, so a caller that finds the service also
    // finds the object.
    ASSERT_TRUE(bus.registerService(QStringLiteral("org.freedesktop.FileManager1")));
    revealer.reveal(item);
    ASSERT_TRUE(TestEnvironment::waitFor([&manager] { return !manager.shown.isEmpty(); }));
    // The file manager expects URIs, not paths: each space in the name arrives as %20.
    EXPECT_EQ(manager.shown, QStringList{QUrl::fromLocalFile(item).toString(QUrl::FullyEncoded)});
    bus.unregisterService(QStringLiteral("org.freedesktop.FileManager1"));
    bus.unregisterObject(QStringLiteral("/org/freedesktop/FileManager1"));
}
}

#include "testDesktopFileRevealer.moc"
