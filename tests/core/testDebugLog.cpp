/*
 * Checks where log lines end up and in what form: printLog() puts a level prefix before its
 * values, writeDebugLog() writes a bare line, Track writes text through its own file handle, and
 * removeDebugLogFiles() deletes log files by name. The preference "loggingFileName" is the state
 * they share, as it decides which file in the documents folder receives the text. The fixture
 * therefore clears that preference, the folder and the shared Singleton before a test runs. The
 * tests then read the files back from disk, so they see what was really written.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "core/DebugLog.h"
#include "core/Paths.h"
#include "core/Preferences.h"
#include "core/Singleton.h"
#include "core/Track.h"
#include "support/CaseName.h"

namespace {
QString documentsFile(const QString& name)
{
    return Paths::documents() + u'/' + name;
}

// An unopenable file yields "<missing>", which keeps it apart from an empty one. Decoding as UTF-8
// replaces invalid bytes, so byte-exact checks go through readAll() instead.
QString debugLogText()
{
    QFile file(documentsFile(QStringLiteral("DebugLog.log")));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QStringLiteral("<missing>");
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Truncates in place, so an existing file keeps its inode. A failed ASSERT_TRUE leaves only this
// helper, not the test that called it.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

class DebugLog : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A secret registered by an earlier test would otherwise still mask lines here.
        Singleton::resetShared();
        // Removes the folder with all it holds, since some tests leave subfolders behind, one of
        // them named "DebugLog.log", which would block the log file of the next test.
        QDir(Paths::documents()).removeRecursively();
        QDir().mkpath(Paths::documents());
        Preferences::shared().removeObjectForKey(QStringLiteral("loggingFileName"));
    }
    void TearDown() override
    {
        Preferences::shared().removeObjectForKey(QStringLiteral("loggingFileName"));
        Singleton::resetShared();
    }
};
}

struct PrefixCase {
    LogLevel level;
    const char16_t* prefix;
};

class PrintLogPrefix : public ::testing::TestWithParam<PrefixCase> {};

TEST_P(PrintLogPrefix, IsTagPaddedNameAndSeparator)
{
    EXPECT_EQ(printLogPrefix(GetParam().level), QString::fromUtf16(GetParam().prefix));
}

// Names are padded to nine characters, the length of "EXCEPTION", and then " | " follows: "ERROR"
// gets four spaces of padding plus the separator's own. The Qorx level has no symbol in front,
// only the padded word.
INSTANTIATE_TEST_SUITE_P(Levels, PrintLogPrefix, ::testing::Values(
    PrefixCase{LogLevel::ERROR, u"\U0001F6AB ERROR     | "},
    PrefixCase{LogLevel::EXCEPTION, u"\u2757\uFE0F EXCEPTION | "},
    PrefixCase{LogLevel::WARNING, u"\u26A0\uFE0F WARNING   | "},
    PrefixCase{LogLevel::DEBUG, u"\U0001F41E DEBUG     | "},
    PrefixCase{LogLevel::INFO, u"\u2139\uFE0F INFO      | "},
    PrefixCase{LogLevel::Qorx, u"Velmo     | "}),
                         CaseName::by([](const PrefixCase& c) { return QString::fromUtf16(c.prefix); }));

// Tells an append in place from a file that was replaced under the same name, which would have
// another inode. Returns 0 if stat() fails.
static ino_t inodeOf(const QString& path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}

// Each line is appended to the file as it stands: what was there stays byte for byte (even text that is not
// UTF-8), and the file is the same file, not a rewritten copy.
TEST_F(DebugLog, AppendsEachLineToTheFileAsItStands)
{
    EXPECT_EQ(debugLogPath(), QString()) << "no file before the first line";
    // Values are joined by single spaces and closed by a newline, so "a" and 1 come out as "a 1\n"
    // behind the prefix.
    printLog({"a", 1}, LogLevel::Qorx);
    EXPECT_EQ(debugLogText(), QStringLiteral("Velmo     | a 1\n"));
    EXPECT_EQ(debugLogPath(), documentsFile(QStringLiteral("DebugLog.log")));

    const QString path = documentsFile(QStringLiteral("DebugLog.log"));
    // 0xff, 0xfe and a lone 0xc3 are not valid UTF-8; reading the file as text and writing it back
    // would change them.
    writeFile(path, QByteArray("\xff\xfe\xc3 earlier\n", 11));
    const ino_t inode = inodeOf(path);
    printLog({QStringLiteral("b"), 2.5, true, QByteArray("raw")}, LogLevel::ERROR);
    // Gets no prefix, only the newline.
    writeDebugLog(QStringLiteral("line"));
    EXPECT_EQ(readAll(path), QByteArray("\xff\xfe\xc3 earlier\n", 11) +
                                 QStringLiteral(u"\U0001F6AB ERROR     | b 2.5 true raw\nline\n").toUtf8());
    EXPECT_EQ(inodeOf(path), inode);
}

TEST_F(DebugLog, AWriteFailureIsReportedOnStandardOutput)
{
    // Opening a folder for writing fails whatever rights the user has, which makes the failure
    // certain.
    QDir().mkpath(documentsFile(QStringLiteral("DebugLog.log")));  // a folder in the file's place
    testing::internal::CaptureStdout();
    writeDebugLog(QStringLiteral("line"));
    const std::string out = testing::internal::GetCapturedStdout();
    // The text after "Error: " comes with the failure and is left unchecked.
    EXPECT_NE(out.find("Failed writing to log file: " + documentsFile(QStringLiteral("DebugLog.log")).toStdString()
                       + ", Error: "),
              std::string::npos)
        << out;
}

TEST_F(DebugLog, SecretsAreMaskedInEveryDebugFile)
{
    Singleton::shared().registerSecret(QStringLiteral("pa55word"));
    printLog({"passcode", "pa55word"}, LogLevel::Qorx);
    // The line as a whole: the mask tells nothing of where the secret stood.
    EXPECT_EQ(debugLogText(), QStringLiteral("******\n"));

    // From here on the same call writes to the named file, so masking is checked on the second
    // path too.
    Preferences::shared().setValue(QStringLiteral("loggingFileName"), QStringLiteral("01-02-2026_10-11-12Qorx.txt"));
    printLog({"passcode", "pa55word"}, LogLevel::Qorx);
    EXPECT_EQ(readAll(trackLogPath()), QByteArray("******\n"));

    // Track is a third way into the file and gets its text ready-made, without going through
    // printLog().
    Track track;
    track.write(QStringLiteral("again pa55word\n"));
    EXPECT_FALSE(readAll(trackLogPath()).contains("pa55word"));
}

// The trace collects in the file the troubleshooting page names (and shows and mails), following a new name;
// "DebugLog.log" is the file only while no name is set.
TEST_F(DebugLog, TraceCollectsInTheFileThePageShowsAndFollowsItsName)
{
    Preferences::shared().setValue(QStringLiteral("loggingFileName"), QStringLiteral("01-02-2026_10-11-12Qorx.txt"));
    // A chosen name alone gives no path; the file must exist first.
    EXPECT_EQ(debugLogPath(), QString());
    printLog({"one"}, LogLevel::Qorx);
    printLog({"two"}, LogLevel::Qorx);
    // Changing the name between two lines must take effect at the next line, leaving the first
    // file with its two lines.
    Preferences::shared().setValue(QStringLiteral("loggingFileName"), QStringLiteral("01-02-2026_10-20-00Qorx.txt"));
    printLog({"three"}, LogLevel::Qorx);

    EXPECT_EQ(readAll(documentsFile(QStringLiteral("01-02-2026_10-11-12Qorx.txt"))),
              QByteArray("Velmo     | one\nVelmo     | two\n"));
    EXPECT_EQ(debugLogPath(), documentsFile(QStringLiteral("01-02-2026_10-20-00Qorx.txt")));
    EXPECT_EQ(readAll(debugLogPath()), QByteArray("Velmo     | three\n"));
    EXPECT_EQ(debugLogText(), QStringLiteral("<missing>"));
}

TEST_F(DebugLog, TrackAppendsToTheNamedFileOnly)
{
    Track unnamed;
    unnamed.write(QStringLiteral("lost"));
    // With no name set the path is just the folder and its slash, which cannot be opened as a
    // file, so the write is dropped and no handle is kept.
    EXPECT_EQ(trackLogPath(), Paths::documents() + u'/');
    EXPECT_FALSE(unnamed.fileHandle);

    Preferences::shared().setValue(QStringLiteral("loggingFileName"), QStringLiteral("t.txt"));
    EXPECT_EQ(trackLogPath(), Paths::home() + QStringLiteral("/Documents/t.txt"));
    Track first;
    // Copied while no handle exists yet, so each of the two opens its own at its first write.
    Track copyBeforeWrite = first;
    first.write(QStringLiteral("a"));
    // After "a" the handle stands at offset 1. Writing there would give "gbown-"; the expected
    // "grown-b" shows that each write goes to the current end of the file.
    writeFile(trackLogPath(), "grown-");  // truncated and rewritten behind the handle's back
    first.write(QStringLiteral("b"));
    copyBeforeWrite.write(QStringLiteral("c"));
    EXPECT_EQ(readAll(trackLogPath()), QByteArray("grown-bc"));
    EXPECT_NE(first.fileHandle, copyBeforeWrite.fileHandle);

    // Copied after a write, it takes over the open handle instead of opening another.
    Track copyAfterWrite = first;
    copyAfterWrite.write(QStringLiteral("d"));
    EXPECT_EQ(copyAfterWrite.fileHandle, first.fileHandle);
    EXPECT_EQ(readAll(trackLogPath()), QByteArray("grown-bcd"));
}

struct RemovalCase {
    const char* name;
    bool removed;
};

// Takes the clean folder from DebugLog and adds only the parameter interface, because
// TestWithParam would bring in a second Test base.
class RemoveDebugLogFiles : public DebugLog, public ::testing::WithParamInterface<RemovalCase> {};

TEST_P(RemoveDebugLogFiles, RemovesOnlyWholeNameMatchesInTheDocumentsFolder)
{
    const QString name = QString::fromUtf8(GetParam().name);
    writeFile(documentsFile(name), "x");
    // A look-alike deeper down and a folder of the same form are never touched.
    QDir().mkpath(documentsFile(QStringLiteral("sub")));
    writeFile(documentsFile(QStringLiteral("sub/14-12-2026_22-49-30Qorx.txt")), "x");
    QDir().mkpath(documentsFile(QStringLiteral("01-01-2026_00-00-00Qorx.txt")));

    removeDebugLogFiles();

    EXPECT_EQ(!QFileInfo::exists(documentsFile(name)), GetParam().removed);
    EXPECT_TRUE(QFileInfo::exists(documentsFile(QStringLiteral("sub/14-12-2026_22-49-30Qorx.txt"))));
    EXPECT_TRUE(QFileInfo(documentsFile(QStringLiteral("01-01-2026_00-00-00Qorx.txt"))).isDir());
}

// The whole name must fit, in exact case: a leading "x", a trailing ".bak" or a lower-case word
// keeps the file. Day 34 of month 13 has the right number of digits and still stays, so the values
// count too. Cases are named by index because file names hold characters that test names may not.
INSTANTIATE_TEST_SUITE_P(Names, RemoveDebugLogFiles, ::testing::Values(
    RemovalCase{"14-12-2026_22-49-30Velmo.txt", true},
    RemovalCase{"14-12-2026_22-49-30Qorx.txt", true},
    RemovalCase{"14-12-2026_22-49-30velmo.txt", false},
    RemovalCase{"01-02-2026_00-00-00Qorx.txt", true},
    RemovalCase{"notes.txt", false},
    RemovalCase{"DebugLog.log", false},
    RemovalCase{"x14-12-2026_22-49-30Qorx.txt", false},
    RemovalCase{"14-12-2026_22-49-30Qorx.txt.bak", false},
    RemovalCase{"14-12-2026_22-49-30qorx.txt", false},
    RemovalCase{"14-12-2026_22-49-30Qorx.log", false},
    RemovalCase{"14-12-26_22-49-30Qorx.txt", false},
    RemovalCase{"34-13-2026_22-49-30Qorx.txt", false},
    RemovalCase{"14-12-2026_22-49-30.txt", false}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });
