/*
 * Drives the logger through its global functions and shared instance, then compares three places
 * where a line can end up: the in-memory buffer, the captured system log and the file on disk. The
 * fixture starts each of its tests with a fresh instance, an empty capture, no level file and no
 * log folder. From there a test usually writes a level file, calls readSettingLog() to apply it,
 * logs some lines and flushes. Helpers split the buffer into lines and messages, so that the probe
 * lines readSettingLog() itself records can be counted or skipped.
 */
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QRegularExpression>
#include <QSet>
#include <QTimer>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "core/Paths.h"
#include "core/Singleton.h"
#include "core/StringPropertyList.h"
#include "core/Timing.h"
#include "support/CaseName.h"
#include "support/TestEnvironment.h"

namespace {
// The separator is three characters long but five bytes in UTF-8, so sizes in characters and in
// bytes differ for every line.
const QString kArrow = QStringLiteral(u" \u21E8 ");

// Lines may be logged from several threads at once, so the captured list is touched only under
// this mutex.
QMutex systemLogMutex;
QStringList systemLogLines;

void captureSystemLog(int, const QByteArray& text)
{
    QMutexLocker locker(&systemLogMutex);
    systemLogLines.append(QString::fromUtf8(text));
}

// Returns a copy taken under the lock, so callers can walk it while other threads go on logging.
QStringList systemLog()
{
    QMutexLocker locker(&systemLogMutex);
    return systemLogLines;
}

// The recorded lines of the buffer; it starts with a newline, so the first element is empty.
QStringList recordedLines()
{
    // "\nA\nB" splits into "", "A" and "B". An empty buffer splits into a single empty element,
    // which leaves an empty list.
    QStringList lines = logBuffer().split(u'\n');
    EXPECT_TRUE(lines.first().isEmpty());
    lines.removeFirst();
    return lines;
}

// Cuts after the last arrow, so it gives the full message only if the message has no arrow itself.
QString messageOf(const QString& line)
{
    return line.mid(line.lastIndexOf(kArrow) + kArrow.size());
}

QStringList recordedMessages()
{
    QStringList messages;
    for (const QString& line : recordedLines())
        messages.append(messageOf(line));
    return messages;
}

QString logFolder()
{
    return Paths::documents() + QStringLiteral("/HALVORN/Velmo");
}

QString currentLogFile()
{
    return logFolder() + u'/' + currentLogFileName();
}

// A file that can't be opened reads as empty, so callers can't tell a missing file from an empty
// one.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Creates the parent folder first, because opening a file for writing doesn't. A failed assertion
// leaves only this helper, and the calling test carries on.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

QByteArray plist(const char* body)
{
    return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">") + body + "</plist>\n";
}

// The fixed origin shows up in the line as "c.txt", "f()" and "Line: 12", with the folders of the
// path dropped.
void logAt(qint64 level, const QString& message)
{
    Singleton::shared().addLogger(message, level, QStringLiteral("f()"), 12, QStringLiteral("/a/b/c.txt"));
}

// Shared state is process-wide, so the fixture resets it on both sides of a test. The writer is
// installed after the reset, so that it applies to the new instance's lines.
class Logger : public ::testing::Test {
protected:
    void SetUp() override
    {
        Singleton::resetShared();
        Singleton::setSystemLogWriter(&captureSystemLog);
        {
            QMutexLocker locker(&systemLogMutex);
            systemLogLines.clear();
        }
        // Without this, a level file from an earlier test would set the threshold, and the cases
        // for a missing file would test nothing.
        QFile::remove(logLevelFilePath());
        QDir(Paths::documents() + QStringLiteral("/HALVORN")).removeRecursively();
    }
    void TearDown() override { Singleton::resetShared(); }
};
}

TEST_F(Logger, LineCarriesTagTimeFileFunctionLineAndMessage)
{
    logAt(3, QStringLiteral("m"));
    const QStringList lines = recordedLines();
    ASSERT_EQ(lines.size(), 1);
    // The time stamp is captured in two parts: the date and time down to seconds, which the parse
    // format below understands, and three further digits.
    static const QRegularExpression format(QStringLiteral(u"^\U0001F41E Time:(\\d{2}-\\d{2}-\\d{4}_\\d{2}-\\d{2}-\\d{2})(\\d{3})"
                                                          u" \u21E8 c\\.txt \u21E8 f\\(\\) Line: 12 \u21E8 m$"));
    const auto match = format.match(lines.first());
    ASSERT_TRUE(match.hasMatch()) << lines.first().toStdString();
    const QDateTime stamp = QDateTime::fromString(match.captured(1), QStringLiteral("dd-MM-yyyy_HH-mm-ss"));
    // Two seconds of slack cover a clock that ticks over between logging and checking.
    EXPECT_LE(std::abs(stamp.secsTo(QDateTime::currentDateTime())), 2);
    // The system log gets the same text as the buffer, but without the leading newline.
    EXPECT_EQ(systemLog(), lines);
}

TEST_F(Logger, EachLevelHasItsOwnTagAndOthersNone)
{
    // A set drops duplicates, so six entries after six levels prove that no two levels share a
    // tag.
    QSet<QString> tags;
    for (qint64 level = 0; level <= 5; ++level) {
        const QString tag = logLevelTag(level);
        EXPECT_TRUE(tag.endsWith(u' ') && !tag.endsWith(QStringLiteral("  "))) << level;
        tags.insert(tag);
    }
    EXPECT_EQ(tags.size(), 6);
    EXPECT_EQ(logLevelTag(1), QStringLiteral(u"\u2757\uFE0F "));
    EXPECT_EQ(logLevelTag(0), QStringLiteral(u"\U0001F6AB "));
    for (qint64 level : {-1, 6, 7})
        EXPECT_TRUE(logLevelTag(level).isEmpty()) << level;
}

// The starting threshold is 3: levels 0 to 3 pass, while 4, 5 and 7 reach neither the buffer nor
// the system log.
TEST_F(Logger, BeforeTheLevelFileIsReadErrorToDebugAreRecorded)
{
    for (qint64 level = 0; level <= 5; ++level)
        logAt(level, QString::number(level));
    logAt(7, QStringLiteral("7"));
    EXPECT_EQ(recordedMessages(), (QStringList{"0", "1", "2", "3"}));
    EXPECT_EQ(systemLog().size(), 4);
}

// One level file and what reading it must give: the resulting threshold, the probe messages that
// pass it, and whether an error line is recorded.
struct LevelFileCase {
    const char* name;
    QByteArray content;  // empty: no level file
    qint64 threshold;
    QStringList probes;
    bool errorLine;
};

// Prints the case by its name, in place of the raw bytes that the test library shows for a type it
// can't print.
void PrintTo(const LevelFileCase& c, std::ostream* os)
{
    *os << c.name;
}

class LevelFile : public Logger, public ::testing::WithParamInterface<LevelFileCase> {};

TEST_P(LevelFile, SetsTheThresholdAndRecordsTheActiveProbes)
{
    const LevelFileCase& c = GetParam();
    // For empty content nothing is written, and the fixture has already removed the file, so the
    // missing-file path runs.
    if (!c.content.isEmpty())
        writeFile(logLevelFilePath(), c.content);

    // Reading also logs one probe for each level from 0 to 5, and only those at or below the new
    // threshold are recorded. With threshold 2 these are ERROR, EXCEPTION and WARNING.
    readSettingLog();

    EXPECT_EQ(logLevelThreshold(), c.threshold);
    QStringList probes;
    bool error = false;
    for (const QString& line : recordedLines()) {
        EXPECT_TRUE(line.contains(QStringLiteral(" readSettingLog() Line: "))) << line.toStdString();
        // The error line is kept apart from the probes so that their list can be compared exactly.
        if (messageOf(line) == QStringLiteral("Error! - This file doesn't contain any text.")) {
            error = true;
            EXPECT_TRUE(line.startsWith(logLevelTag(0)));
        } else {
            probes.append(messageOf(line));
        }
    }
    EXPECT_EQ(probes, c.probes);
    EXPECT_EQ(error, c.errorLine);
    // Reading the settings also leaves a log file name in place, which later flushes write to.
    EXPECT_TRUE(currentLogFileName().startsWith(QStringLiteral("Velmo-")));
}

// In level order from 0 to 5, so the first n + 1 entries are the probes that pass threshold n.
const QStringList kAll{"ERROR", "EXCEPTION", "WARNING", "DEBUG", "INFO", "Velmo"};
const QStringList kToDebug = kAll.mid(0, 4);

// A missing file gives 2 and a dictionary without the key gives 5. Text that is a whole number is
// taken as it stands, with a sign or beyond the known levels: "+1" gives 1, "-1" silences even
// level 0, and "7" gives 7. Other text, such as " 4" or a number too large for 64 bits, leaves the
// threshold at its starting 3 without an error line. A file that isn't a dictionary of strings
// also leaves 3 but records the error, even if LogLevel itself is a valid string beside a boolean.
INSTANTIATE_TEST_SUITE_P(Rules, LevelFile, ::testing::Values(
    LevelFileCase{"Missing", {}, 2, kAll.mid(0, 3), false},
    LevelFileCase{"Four", plist("<dict><key>LogLevel</key><string>4</string></dict>"), 4, kAll.mid(0, 5), false},
    LevelFileCase{"NoKeyRecordsAll", plist("<dict><key>Other</key><string>x</string></dict>"), 5, kAll, false},
    LevelFileCase{"EmptyDictionary", plist("<dict/>"), 5, kAll, false},
    LevelFileCase{"Word", plist("<dict><key>LogLevel</key><string>abc</string></dict>"), 3, kToDebug, false},
    LevelFileCase{"EmptyText", plist("<dict><key>LogLevel</key><string></string></dict>"), 3, kToDebug, false},
    LevelFileCase{"MinusOne", plist("<dict><key>LogLevel</key><string>-1</string></dict>"), -1, {}, false},
    LevelFileCase{"PlusSign", plist("<dict><key>LogLevel</key><string>+1</string></dict>"), 1, kAll.mid(0, 2), false},
    LevelFileCase{"Seven", plist("<dict><key>LogLevel</key><string>7</string></dict>"), 7, kAll, false},
    LevelFileCase{"LeadingSpace", plist("<dict><key>LogLevel</key><string> 4</string></dict>"), 3, kToDebug, false},
    LevelFileCase{"Overflow", plist("<dict><key>LogLevel</key><string>99999999999999999999</string></dict>"), 3,
                  kToDebug, false},
    LevelFileCase{"NumberNotText", plist("<dict><key>LogLevel</key><integer>4</integer></dict>"), 3, kToDebug, true},
    LevelFileCase{"OtherValueNotText", plist("<dict><key>LogLevel</key><string>4</string><key>On</key><true/></dict>"),
                  3, kToDebug, true},
    LevelFileCase{"ArrayRoot", plist("<array><string>4</string></array>"), 3, kToDebug, true},
    LevelFileCase{"NotXml", "LogLevel=4\n", 3, kToDebug, true},
    LevelFileCase{"Truncated", "<?xml version=\"1.0\"?><plist><dict><key>LogLevel</key><string>4", 3, kToDebug, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Logger, MissingLevelFileIsCreatedWithLevelTwo)
{
    readSettingLog();
    const auto dictionary = StringPropertyList::read(logLevelFilePath());
    ASSERT_TRUE(dictionary.has_value());
    EXPECT_EQ(*dictionary, (QMap<QString, QString>{{"LogLevel", "2"}}));
    EXPECT_EQ(logLevelFilePath(), Paths::configDir() + QStringLiteral("/Velmo.ini"));
}

// The first file sets 4 because it differs from the starting 3: a fall back to the start would
// show. Both an unusable word and an unreadable file must leave the 4 alone.
TEST_F(Logger, UnusableValueKeepsTheLastThreshold)
{
    writeFile(logLevelFilePath(), plist("<dict><key>LogLevel</key><string>4</string></dict>"));
    readSettingLog();
    writeFile(logLevelFilePath(), plist("<dict><key>LogLevel</key><string>DEBUG</string></dict>"));
    readSettingLog();
    EXPECT_EQ(logLevelThreshold(), 4);
    writeFile(logLevelFilePath(), "garbage");
    readSettingLog();
    EXPECT_EQ(logLevelThreshold(), 4);
}

// Level 7 follows the same comparison as the others: threshold 6 hides it and 7 lets it through.
// Having no tag, its line begins directly with the time.
TEST_F(Logger, LevelSevenIsUntaggedAndNeedsThresholdSeven)
{
    writeFile(logLevelFilePath(), plist("<dict><key>LogLevel</key><string>6</string></dict>"));
    readSettingLog();
    logAt(7, QStringLiteral("hidden"));
    EXPECT_FALSE(logBuffer().contains(QStringLiteral("hidden")));
    writeFile(logLevelFilePath(), plist("<dict><key>LogLevel</key><string>7</string></dict>"));
    readSettingLog();
    logAt(7, QStringLiteral("shown"));
    EXPECT_TRUE(recordedLines().last().startsWith(QStringLiteral("Time:")));
    EXPECT_EQ(messageOf(recordedLines().last()), QStringLiteral("shown"));
}

TEST_F(Logger, FlushWritesTheBufferVerbatimIntoTheLogFolder)
{
    writeFile(logLevelFilePath(), plist("<dict><key>LogLevel</key><string>-1</string></dict>"));
    readSettingLog();
    // The second read brings the four probes of levels 0 to 3, so the logged messages land at
    // indexes 4 and 5.
    writeFile(logLevelFilePath(), plist("<dict><key>LogLevel</key><string>3</string></dict>"));
    readSettingLog();  // the probes of a -1 threshold are none, so this one's probes are the whole head
    // The percent signs must survive unchanged, which shows that a message is treated as plain
    // text and not as a format string.
    logAt(2, QStringLiteral("first %d %s %n"));
    logAt(3, QStringLiteral("second"));
    flushTroubleshootLog();

    EXPECT_EQ(logFolderPath(), logFolder());
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Velmo-\\d{6}-\\d{6}(-\\d+)?\\.txt$"))
                    .match(currentLogFileName()).hasMatch()) << currentLogFileName().toStdString();
    const QString content = QString::fromUtf8(readAll(currentLogFile()));
    EXPECT_EQ(content, logBuffer());
    ASSERT_TRUE(content.startsWith(u'\n'));
    // Every line brings its newline in front, so the file starts with one and doesn't end with
    // one.
    EXPECT_FALSE(content.endsWith(u'\n'));
    const QStringList lines = content.mid(1).split(u'\n');
    ASSERT_EQ(lines.size(), 6);
    EXPECT_EQ(messageOf(lines[4]), QStringLiteral("first %d %s %n"));
    EXPECT_EQ(messageOf(lines[5]), QStringLiteral("second"));
    EXPECT_TRUE(systemLog().contains(lines[4]));

    logAt(1, QStringLiteral("third"));
    flushTroubleshootLog();
    // After another line and flush, the file equals the whole buffer again, so earlier lines are
    // neither lost nor written twice.
    EXPECT_EQ(QString::fromUtf8(readAll(currentLogFile())), logBuffer());
}

// Each pair holds the exact buffer size in bytes at the flush and whether that flush must start a
// new file.
class Renewal : public Logger, public ::testing::WithParamInterface<std::pair<qint64, bool>> {};

// The file size is built to the byte: every line has the same length apart from its message.
TEST_P(Renewal, StartsANewFileOnlyPastOneMillionBytes)
{
    const auto [targetBytes, renews] = GetParam();
    writeFile(logLevelFilePath(), plist("<dict><key>LogLevel</key><string>3</string></dict>"));
    readSettingLog();
    const qsizetype before = logBuffer().toUtf8().size();
    logAt(3, QStringLiteral("x"));
    // The one-letter message tells how many bytes a line costs besides its message, newline
    // included. The second line is then padded to fit: with 700 bytes in the buffer, 60 of
    // overhead and a target of 999,999, it needs 999,239 letters.
    const qsizetype overhead = logBuffer().toUtf8().size() - before - 1;
    logAt(3, QString(targetBytes - logBuffer().toUtf8().size() - overhead, u'p'));
    ASSERT_EQ(logBuffer().toUtf8().size(), targetBytes);

    // The path is saved before the flush, because a renewal changes the current name.
    const QString firstFile = currentLogFile();
    flushTroubleshootLog();
    // The full buffer goes to the old file first and the renewal comes after it, so the last lines
    // before the limit aren't lost.
    EXPECT_EQ(QFileInfo(firstFile).size(), targetBytes);
    EXPECT_EQ(currentLogFile() != firstFile, renews);
    // A renewal also empties the buffer down to its new head. Otherwise the next flush would copy
    // the old lines into the new file.
    EXPECT_EQ(logBuffer().size() < 10'000, renews);

    flushTroubleshootLog();
    EXPECT_EQ(QFileInfo(firstFile).size(), targetBytes) << "the old file stays as it is";
    if (renews) {
        // The new file opens with the probes of threshold 3, as after any reading of the level
        // file.
        const QStringList head = QString::fromUtf8(readAll(currentLogFile())).mid(1).split(u'\n');
        ASSERT_EQ(head.size(), 4);
        EXPECT_EQ(messageOf(head[0]), QStringLiteral("ERROR"));
        EXPECT_EQ(messageOf(head[3]), QStringLiteral("DEBUG"));
    }
}

// The limit itself still fits: exactly 1,000,000 bytes keep the file, and one byte more renews it.
INSTANTIATE_TEST_SUITE_P(Sizes, Renewal, ::testing::Values(std::pair<qint64, bool>{999'999, false},
                                                           std::pair<qint64, bool>{1'000'000, false},
                                                           std::pair<qint64, bool>{1'000'001, true}),
                         CaseName::Printed{});

// Eight threads append while this thread flushes in a loop. Afterwards all files are read back,
// and each line must be whole and present exactly once.
TEST_F(Logger, EightThreadsLoseAndTearNothingAcrossRenewals)
{
    writeFile(logLevelFilePath(), plist("<dict><key>LogLevel</key><string>3</string></dict>"));
    readSettingLog();
    constexpr int kThreads = 8;
    constexpr int kLines = 1000;
    // The padding makes the size limit certain to be passed at the halfway point: 8 times 500
    // lines with 250 letters each are 1,000,000 bytes before any prefix is counted.
    const QString padding(250, u'z');
    std::atomic<int> running{kThreads};
    // Half of the lines are logged, then the threads wait for a renewal, so appends always meet one.
    std::atomic<bool> renewed{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &padding, &running, &renewed] {
            for (int n = 0; n < kLines; ++n) {
                if (n == kLines / 2) {
                    // The wait is bounded, so if no renewal comes, the threads still finish and
                    // the file count at the end fails instead of the test hanging.
                    for (int wait = 0; wait < 5000 && !renewed.load(); ++wait)
                        std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
                Singleton::shared().addLogger(QStringLiteral("thread %1 line %2 %3").arg(t).arg(n).arg(padding), 3,
                                              QStringLiteral("worker()"), 7, QStringLiteral("/src/w.cpp"));
            }
            --running;
        });
    }
    const QString firstFile = currentLogFileName();
    // Flushing goes on until each thread has counted itself out. A changed file name is the sign
    // of a renewal that releases the waiting threads.
    while (running.load() > 0) {
        flushTroubleshootLog();
        if (currentLogFileName() != firstFile)
            renewed.store(true);
    }
    // The threads use local variables by reference, so they must be joined before the function
    // ends.
    for (auto& thread : threads)
        thread.join();
    flushTroubleshootLog();
    flushTroubleshootLog();  // a renewal at the last tick leaves its probe lines for the next one

    // Anchored at both ends with the exact padding length, so a line cut short or mixed with
    // another can't match.
    static const QRegularExpression format(QStringLiteral(u"^\U0001F41E Time:\\d{2}-\\d{2}-\\d{4}_\\d{2}-\\d{2}-\\d{5}"
                                                          u" \u21E8 w\\.cpp \u21E8 worker\\(\\) Line: 7 \u21E8 "
                                                          u"thread (\\d) line (\\d+) z{250}$"));
    QSet<QString> seen;
    int files = 0;
    for (const QString& name : QDir(logFolder()).entryList(QDir::Files)) {
        ++files;
        const QString content = QString::fromUtf8(readAll(logFolder() + u'/' + name));
        ASSERT_TRUE(content.startsWith(u'\n')) << name.toStdString();
        for (const QString& line : content.mid(1).split(u'\n')) {
            // Probe lines come with the first reading and with each renewal, and their number
            // isn't part of this check.
            if (line.contains(QStringLiteral(" readSettingLog() ")))
                continue;
            const auto match = format.match(line);
            ASSERT_TRUE(match.hasMatch()) << line.left(200).toStdString();
            // Thread and line number identify a message, for example "3/512". A repeated key means
            // a line was written to two files or twice to one.
            const QString key = match.captured(1) + u'/' + match.captured(2);
            EXPECT_FALSE(seen.contains(key)) << key.toStdString();
            seen.insert(key);
        }
    }
    EXPECT_EQ(seen.size(), kThreads * kLines);
    EXPECT_GE(files, 2) << "the test must cross a renewal";
}

TEST_F(Logger, FailuresAreReportedAndTheBufferWaitsForTheNextTick)
{
    // The default threshold of a missing level file is 2, which lets the level 0 message through.
    readSettingLog();
    logAt(0, QStringLiteral("kept"));
    // Opening a path for writing fails when a folder has that name, which forces the write error
    // without touching permissions.
    QDir().mkpath(currentLogFile());  // a folder where the file should be
    flushTroubleshootLog();
    const QString failure = QStringLiteral("Failed writing to log file: ") + currentLogFile() + QStringLiteral(", Error: ");
    EXPECT_TRUE(std::any_of(systemLog().cbegin(), systemLog().cend(),
                            [&](const QString& line) { return line.startsWith(failure); }));

    QDir(currentLogFile()).removeRecursively();
    flushTroubleshootLog();
    // The kept line arrives with the next flush and is still the last one, so the failure text
    // went to the system log and not into the buffer.
    EXPECT_TRUE(QString::fromUtf8(readAll(currentLogFile())).endsWith(QStringLiteral(u" \u21E8 kept")));

    QDir(Paths::documents() + QStringLiteral("/HALVORN")).removeRecursively();
    // A plain file in place of the parent folder makes creating the log folder impossible. This
    // error is expected on standard output, hence the capture.
    writeFile(Paths::documents() + QStringLiteral("/HALVORN"), "not a folder");
    testing::internal::CaptureStdout();
    createLogFolder();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.rfind("Error creating directory: ", 0), 0u) << out;
    EXPECT_EQ(logFolderPath(), logFolder());
    // Removed by hand, because the fixture's recursive removal works on folders and would leave a
    // plain file in the way.
    QFile::remove(Paths::documents() + QStringLiteral("/HALVORN"));
}

// Matching ignores case, and the masked line must be missing from the buffer and the system log
// alike. Of two overlapping secrets, the longer one must not leave its tail behind.
TEST_F(Logger, RegisteredSecretsNeverReachALine)
{
    auto& logger = Singleton::shared();
    logger.registerSecret(QStringLiteral("s3cret"));
    logger.registerSecret(QStringLiteral("s3cret-0a1b"));
    // An empty secret must have no effect. If it matched, the last check, with the other secrets
    // released, would still see a mask.
    logger.registerSecret(QString());
    logAt(0, QStringLiteral("pass s3cret-0A1B then S3CRET end"));
    const QString line = recordedLines().last();
    // The whole line goes: where the mask stood would tell where the secret did.
    EXPECT_EQ(messageOf(line), QStringLiteral("******"));
    EXPECT_FALSE(systemLog().join(u'\n').contains(QStringLiteral("s3cret"), Qt::CaseInsensitive));

    // Two holders of one secret: it stays masked until both let go.
    logger.registerSecret(QStringLiteral("s3cret"));
    logger.unregisterSecret(QStringLiteral("s3cret"));
    EXPECT_EQ(logger.maskSecrets(QStringLiteral("s3cret")), QStringLiteral("******"));
    logger.unregisterSecret(QStringLiteral("s3cret"));
    logger.unregisterSecret(QStringLiteral("s3cret-0a1b"));
    EXPECT_EQ(logger.maskSecrets(QStringLiteral("s3cret")), QStringLiteral("s3cret"));
}

struct MaskCase {
    const char* secret;
    const char* text;
    const char* expected;
};

// Only the instance is reset here, so that a secret registered by one case can't mask the text of
// the next.
class LoggerMask : public ::testing::TestWithParam<MaskCase> {
protected:
    void TearDown() override { Singleton::resetShared(); }
};

TEST_P(LoggerMask, AShortSecretCountsAsAWordAndAMaskNeverShowsWhere)
{
    Singleton::shared().registerSecret(QString::fromLatin1(GetParam().secret));
    EXPECT_EQ(Singleton::shared().maskSecrets(QString::fromLatin1(GetParam().text)),
              QString::fromLatin1(GetParam().expected));
}

// A four-digit secret counts only when it stands alone: "1000" is ignored inside "80001000" but
// found in "typed 1000.", where the full stop ends the word. The longer "32313437" is found even
// in the middle of a digit run. A hit replaces its whole line but not the lines around it, and
// empty text stays empty.
INSTANTIATE_TEST_SUITE_P(
    Lines, LoggerMask,
    ::testing::Values(
        MaskCase{"0000", "3412cdab0c000080010000000000000000000000", "3412cdab0c000080010000000000000000000000"},
        MaskCase{"1000", "checksum 80001000 then 10000000", "checksum 80001000 then 10000000"},
        MaskCase{"1000", "typed 1000.", "******"},
        MaskCase{"2147", "first\nsent 2147 now\nlast", "first\n******\nlast"},
        MaskCase{"32313437", "3412cdab0c00008032313437", "******"},
        MaskCase{"s3cret", "", ""}),
    CaseName::by([](const MaskCase& c) { return std::string(c.secret) + " in " + c.text; }));

TEST_F(Logger, TimerFlushesOnItsOwn)
{
    // The scale shortens the waiting time. It is global, so it is set back at the end for the
    // tests that follow.
    Timing::setScale(0.02);
    readSettingLog();
    QObject owner;
    QTimer* timer = startTroubleshootLogTimer(&owner);
    EXPECT_EQ(timer->interval(), Timing::ms(0.5));
    // A missing file has size 0 here, so polling can start before the first flush has created it.
    EXPECT_TRUE(TestEnvironment::waitFor([] { return QFileInfo(currentLogFile()).size() > 0; }, 3000));
    Timing::setScale(1.0);
}

TEST_F(Logger, MacrosNameTheCallingFunction)
{
    VLOG_ERROR(QStringLiteral("via macro"));
    const QString line = recordedLines().last();
    // The test library puts the body of a test into a method called TestBody, which is the
    // function name the macro picks up.
    EXPECT_TRUE(line.contains(QStringLiteral(u"testLogger.cpp \u21E8 TestBody() Line: "))) << line.toStdString();
    EXPECT_EQ(&loggerInstance(), &Singleton::shared());
}
