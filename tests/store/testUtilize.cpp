/*
 * Exercises Utilize: sorting and filtering library items, listing local files, keeping toolbar
 * choices, recording quick access and uploading camera captures. Items come as cloud entry maps,
 * file URLs or path texts, and each form has its own rules, so many lists here mix them on
 * purpose. Outcomes depend on shared state set before the call, such as the selected drive in
 * GlobalObjects, stored preferences, and the installed provider and presenter. Some answers arrive
 * through the event loop, and those tests wait for them.
 */
#include "StoreFixture.h"

#include "store/DriveProvider.h"
#include "store/FilesManagedObject.h"
#include "store/ManagedObjects.h"
#include "store/Utilize.h"
#include "store/UtilizePresenter.h"

#include "core/InstallSettings.h"
#include "core/Preferences.h"
#include "core/Timing.h"
#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>

namespace {
Utilize& u()
{
    return Utilize::shared();
}

// Makes a cloud entry. The name doubles as fileID, so two entries of one name count as the same
// file. The text "NOT-PRESENT" as extension and thumbnail marks a folder.
QVariant entry(const QString& name, const QString& ext, const QString& thumb = QStringLiteral("t.png"),
               const QVariant& created = {})
{
    QVariantMap m{{"name", name}, {"fileExtension", ext}, {"thumbnail", thumb}, {"fileID", name}};
    // Without a date the key is left out altogether, which is how the undated entries for the
    // sorting tests are made.
    if (created.isValid())
        m.insert(QStringLiteral("createdTime"), created);
    return m;
}

QVariant url(const QString& path)
{
    return QUrl::fromLocalFile(path);
}

// Turns a mixed result into plain names so that order can be compared: a map gives its name, a URL
// its last part, anything else the text after its last slash. The number 3 becomes "3".
QStringList names(const QVariantList& items)
{
    QStringList out;
    for (const QVariant& item : items) {
        if (item.typeId() == QMetaType::QVariantMap)
            out << item.toMap().value(QStringLiteral("name")).toString();
        else if (item.typeId() == QMetaType::QUrl)
            out << item.toUrl().fileName();
        else
            out << item.toString().section(u'/', -1);
    }
    return out;
}

// Makes missing parent folders as well, so callers can name nested paths directly.
void writeFile(const QString& path, const QDateTime& modified)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
    // The byte has to reach the disk before the time is set. Written later, on closing, it would
    // move the modification time to now.
    file.flush();
    ASSERT_TRUE(file.setFileTime(modified, QFileDevice::FileModificationTime));
}

// Answers a question at once with the preset choice. Each question adds two texts to asked, the
// title and then the message.
struct Presenter : UtilizePresenter {
    bool answer = false;
    QStringList asked;
    void showYesNoQuestion(const QString& title, const QString& message, std::function<void(bool)> completion) override
    {
        asked << title << message;
        completion(answer);
    }
};

// A drive that is signed in from the start and ends each upload at once with the preset result. It
// can share its name with another test file's fake because both sit in unnamed namespaces.
struct FakeDrive : DriveProvider {
    static inline bool result = true;
    bool isSignedIn() const override { return true; }
    void runSigninDrive(std::function<void()> done) override { done(); }
    void uploadFilesToGoogleDrive(bool, Completion c) override { c(result); }
    void uploadFilesToGoogleDriveFolder(const QString&, Completion c) override { c(result); }
};
}

class UtilizeTest : public StoreFixture {
protected:
    GlobalObjects& g() { return GlobalObjects::shared(); }
};

// One item with the expected answers to two separate questions. They are not opposites: a cloud
// folder counts as a folder and as media.
struct MediaCase {
    const char* name;
    QVariant item;
    bool folder;
    bool media;
};

class MediaTest : public UtilizeTest, public ::testing::WithParamInterface<MediaCase> {};

TEST_P(MediaTest, FolderAndMediaTests)
{
    const auto& images = g().imageFormates;
    const auto& videos = g().videoFormates;
    EXPECT_EQ(u().isFolderEntry(GetParam().item), GetParam().folder);
    EXPECT_EQ(u().isMediaEntry(GetParam().item, images, videos), GetParam().media);
}

// For a cloud pdf the thumbnail decides: with one it is media, without one it is not, while a docx
// is refused even with a thumbnail. URLs go by the exact spelling of the extension, so ".mov" and
// ".MOV" pass and ".Mov" does not. A URL without a dot counts as a folder from its text alone;
// "/v/Recording" does not have to exist. A number is neither.
INSTANTIATE_TEST_SUITE_P(
    Items, MediaTest,
    ::testing::Values(
        MediaCase{"CloudFolder", entry("f", "NOT-PRESENT", "NOT-PRESENT"), true, true},
        MediaCase{"CloudPdfWithoutThumbnail", entry("p", ".pdf", "NOT-PRESENT"), false, false},
        MediaCase{"CloudPdfWithThumbnail", entry("p", ".pdf"), false, true},
        MediaCase{"CloudDoc", entry("d", ".docx"), false, false},
        MediaCase{"UrlMov", url("/v/clip.mov"), false, true},
        MediaCase{"UrlMixedCaseMov", url("/v/clip.Mov"), false, false},
        MediaCase{"UrlUpperMov", url("/v/clip.MOV"), false, true},
        MediaCase{"UrlUpperPng", url("/v/a.PNG"), false, true},
        MediaCase{"UrlMixedPng", url("/v/a.Png"), false, false},
        MediaCase{"UrlNoDot", url("/v/Recording"), true, true},
        MediaCase{"PathText", QVariant(QStringLiteral("/v/a.jpg")), false, true},
        MediaCase{"OtherKind", QVariant(42), false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UtilizeTest, FiltersKeepInputOrderAndDropOtherKinds)
{
    // One list with all three forms, so each filter shows what it drops as well as what it keeps.
    const QVariantList items{url("/a.png"), entry("b", ".png"), url("/folder"), QStringLiteral("/c.png"),
                             url("/d.txt"), entry("e", ".jpg")};
    const auto& images = g().imageFormates;
    // Filters named for URLs skip maps and path texts. "/c.png", given as text, turns up in none
    // of the results below although its extension is an image's.
    EXPECT_EQ(names(u().filterImageURLs(items, images)), QStringList({"a.png"}));
    EXPECT_EQ(names(u().filterImageEntries(items, images)), QStringList({"b", "e"}));
    EXPECT_EQ(names(u().filterFoldersAndImageURLs(items, images)), QStringList({"a.png", "folder"}));
    EXPECT_EQ(names(u().filterFolders(items)), QStringList({"folder"}));
    // The drive name picks the form: "G Drive" reads cloud entries, and "One Drive" gives nothing
    // from the same list.
    EXPECT_EQ(names(u().imageItems(items, "G Drive")), QStringList({"b", "e"}));
    EXPECT_TRUE(u().imageItems(items, "One Drive").isEmpty());
    EXPECT_TRUE(u().imageItems({}, "My Drive").isEmpty());
    EXPECT_TRUE(u().filterMediaFiles({}, images, g().videoFormates).isEmpty());
}

TEST_F(UtilizeTest, CloudListingSplitsArriveLaterOnTheMainThread)
{
    // The folder goes to the folder answer alone, although isMediaEntry would accept it. The zip
    // and the number belong in neither.
    const QVariantList listing{entry("dir", "NOT-PRESENT", "NOT-PRESENT"), entry("a", ".png"), entry("x", ".zip"), 7};
    // Each list starts with one marker text, so a size of 1 right after the calls means that no
    // answer has replaced it yet.
    QVariantList folders{QStringLiteral("unset")}, media{QStringLiteral("unset")};
    u().googleDriveFolders(listing, [&](const QVariantList& r) { folders = r; });
    u().googleDriveMediaFiles(listing, [&](const QVariantList& r) { media = r; });
    EXPECT_EQ(folders.size(), 1); // not yet
    // The finished media list also has one element, so size cannot show that it arrived; the
    // element turning from text into a map does. The folders were asked for first and are expected
    // by then too.
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return media.size() != 1 || media.value(0).typeId() == QMetaType::QVariantMap; }));
    EXPECT_EQ(names(folders), QStringList({"dir"}));
    EXPECT_EQ(names(media), QStringList({"a"}));
}

TEST_F(UtilizeTest, DateSortOfCloudEntriesIsNewestFirstWithUndatedItemsLast)
{
    // The selected drive picks the sorting rule, so it has to be set before the call.
    g().userSelectedDrive = QStringLiteral("G Drive");
    const QDateTime t(QDate(2026, 1, 1), QTime(8, 0));
    // Given as day 0, none, none, day 2, day 1. Sorted this gives day 2, day 1, day 0, and then
    // the undated entry and the URL in the order they came.
    const QVariantList items{entry("old", ".png", "t", t), entry("nodate", ".png"), url("/x.png"),
                             entry("new", ".png", "t", t.addDays(2)), entry("mid", ".png", "t", t.addDays(1))};
    EXPECT_EQ(names(u().sortElementsOnDateAdded(items)), QStringList({"new", "mid", "old", "nodate", "x.png"}));
    g().userSelectedDrive = QStringLiteral("One Drive");
    // With this drive both sorts answer with an empty list and do not hand the input back, so a
    // caller must not take the result for a reordered copy.
    EXPECT_TRUE(u().sortElementsOnDateAdded(items).isEmpty());
    EXPECT_TRUE(u().sortElementsOnAlphabetic(items).isEmpty());
}

TEST_F(UtilizeTest, DateSortOfLocalFiles)
{
    QTemporaryDir dir;
    // One shared modification time for the three files leaves nothing to order them by, so only
    // the count is checked.
    const QDateTime t = QDateTime::currentDateTime().addDays(-3);
    for (int i = 0; i < 3; ++i)
        writeFile(dir.filePath(QStringLiteral("f%1.png").arg(i)), t);
    g().userSelectedDrive = QStringLiteral("My Drive");
    const QVariantList paths{dir.filePath("f0.png"), dir.filePath("f1.png"), dir.filePath("f2.png")};
    EXPECT_EQ(u().sortElementsOnDateAdded(paths).size(), 3);
    // One vanished path empties the whole result; as URLs the same file only loses its place.
    testing::internal::CaptureStdout();
    EXPECT_TRUE(u().sortElementsOnDateAdded(paths + QVariantList{dir.filePath("gone.png")}).isEmpty());
    // The failure is reported as the method's name on standard output, which is why capturing
    // starts before the call.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "sortElementsOnDateAdded\n");
    // The missing file comes first in the input, so finding it last shows that the sort moved it.
    const QVariantList urls{url(dir.filePath("gone.png")), url(dir.filePath("f0.png")), url(dir.filePath("f1.png"))};
    const QVariantList sorted = u().sortElementsOnDateAdded(urls);
    ASSERT_EQ(sorted.size(), 3);
    EXPECT_EQ(sorted.last().toUrl().fileName(), QStringLiteral("gone.png"));
}

TEST_F(UtilizeTest, AListingWithTimesSortsLikeTheFilesAndReadsNoFileAgain)
{
    QTemporaryDir dir;
    const QDateTime t = QDateTime::currentDateTime().addDays(-3);
    for (const char* name : {"b.png", "a.mov", "c.jpg", "notes.txt"}) {
        // The modification time is the same for all four, so the order expected below can come
        // from the creation times alone.
        writeFile(dir.filePath(QLatin1String(name)), t);
        QThread::msleep(15); // creation times apart
    }
    // A folder with an image's extension: it has to be left out for what it is, since its name
    // would pass.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.png")));
    g().userSelectedDrive = QStringLiteral("My Drive");

    const Utilize::DatedListing listing = u().listLocalMediaFiles(dir.path(), g().imageFormates, g().videoFormates);
    ASSERT_EQ(listing.items.size(), 3) << "only media files, no text file and no folder";
    // One creation time for each item, which lets the sort work without going back to the disk.
    ASSERT_EQ(listing.createdMs.size(), 3u);
    const QVariantList sorted = u().sortElementsOnDateAdded(listing);
    // Newest first: "c.jpg" was made after "a.mov", and that after "b.png".
    EXPECT_EQ(names(sorted), QStringList({"c.jpg", "a.mov", "b.png"}));
    EXPECT_EQ(sorted, u().sortElementsOnDateAdded(listing.items)) << "the same order as reading every file";

    // The sort takes the listing's times: a file gone since the listing keeps its place.
    ASSERT_TRUE(QFile::remove(dir.filePath(QStringLiteral("a.mov"))));
    EXPECT_EQ(u().sortElementsOnDateAdded(listing), sorted);
    // A folder that is not there gives an empty listing and no error.
    EXPECT_TRUE(u().listLocalMediaFiles(dir.filePath(QStringLiteral("missing")), g().imageFormates,
                                        g().videoFormates).items.isEmpty());
}

TEST_F(UtilizeTest, NameSortIsCaseInsensitiveNumericAndStable)
{
    g().userSelectedDrive = QStringLiteral("My Drive");
    const QVariantList items{url("/d/img10.png"), QStringLiteral("/d/Img2.png"), entry("cloud", ".png"),
                             url("/d/apple.png"), 3, QStringLiteral("/d/img1.png")};
    // Digits compare as numbers, so "Img2" precedes "img10", where plain text order would put 10
    // before 2. With "My Drive" selected the cloud entry and the number are not sorted by name;
    // they follow the files in input order.
    EXPECT_EQ(names(u().sortElementsOnAlphabetic(items)),
              QStringList({"apple.png", "img1.png", "Img2.png", "img10.png", "cloud", "3"}));
    g().userSelectedDrive = QStringLiteral("G Drive");
    // With "G Drive" selected the cloud entries are sorted by name. Letter case is ignored here
    // too: a case-sensitive order would put "C" before "b".
    EXPECT_EQ(names(u().sortElementsOnAlphabetic({entry("b", ".png"), url("/a.png"), entry("C", ".png")})),
              QStringList({"a.png", "b", "C"}));
    EXPECT_TRUE(u().sortElementsOnAlphabetic({}).isEmpty());
}

TEST_F(UtilizeTest, SortChoiceAndDefaultDriveAccount)
{
    struct Case {
        QVariant stored;
        int expected;
    };
    // Just 2 gives 102; a missing value, 0, 1 and a text that is no number fall back to 101. The
    // missing value has to come first, because it is skipped when storing and would otherwise read
    // what the case before it left.
    for (const Case& c : {Case{{}, 101}, Case{0, 101}, Case{1, 101}, Case{2, 102}, Case{QStringLiteral("x"), 101}}) {
        if (c.stored.isValid())
            Preferences::shared().setValue(QStringLiteral("kLibrarySortKey"), c.stored);
        EXPECT_EQ(u().librarySortMethod(), c.expected) << c.stored.toString().toStdString();
    }
    const QString key = QStringLiteral("lastLoginAccountStatusForDefaultDrive");
    EXPECT_FALSE(u().isDefaultDriveAccountGoogle());
    Preferences::shared().setValue(key, QVariantMap{{"AccountName", "Microsoft"}});
    EXPECT_FALSE(u().isDefaultDriveAccountGoogle());
    // The text "Google" is not enough: the account name has to sit in a dictionary under
    // "AccountName".
    Preferences::shared().setValue(key, QStringLiteral("Google"));
    EXPECT_FALSE(u().isDefaultDriveAccountGoogle());
    g().emailString = QStringLiteral("ann@example.org");
    EXPECT_EQ(u().recordEmail(), QStringLiteral("ann@example.org"));
    Preferences::shared().setValue(key, QVariantMap{{"AccountName", "Google"}, {"DefaultDrive", "G Drive"}});
    EXPECT_TRUE(u().isDefaultDriveAccountGoogle());
    // While the default drive account is Google, records go under "Guest" even though emailString
    // holds another address.
    EXPECT_EQ(u().recordEmail(), QStringLiteral("Guest"));
}

TEST_F(UtilizeTest, TextUtilities)
{
    // A leading zero is accepted in a two-digit part, as in "01".
    for (const char* ok : {"0.0.0.0", "255.255.255.255", "192.168.01.9", "10.0.0.1"})
        EXPECT_TRUE(u().isValidIPAddress(QString::fromUtf8(ok))) << ok;
    // Among the refused are a part above 255, blanks at either end, the three-digit "002", too few
    // or too many parts, and digits of another script that a loose digit test would accept.
    for (const char* bad : {"192.168.1.256", "1.2.3", " 1.2.3.4", "1.2.3.4 ", "01.002.3.4", "1.2.3.4.5", "١.٢.٣.٤", ""})
        EXPECT_FALSE(u().isValidIPAddress(QString::fromUtf8(bad))) << bad;
    EXPECT_EQ(u().timeString(125), QStringLiteral("02:05"));
    // Minutes are not carried into hours: 3600 seconds are 60 minutes and 0 seconds. Likewise 125
    // is 2 times 60 plus 5.
    EXPECT_EQ(u().timeString(3600), QStringLiteral("60:00"));
    EXPECT_EQ(u().timeString(0), QStringLiteral("00:00"));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{2}-\\d{2}-\\d{4}_\\d{6}$")).match(u().captureTimestamp()).hasMatch());
    EXPECT_FALSE(u().isKeyPresentInUserDefaults(QStringLiteral("CameraFilter")));
    // A stored false still counts as present, so the question is whether the key exists and not
    // what it holds.
    Preferences::shared().setValue(QStringLiteral("CameraFilter"), false);
    EXPECT_TRUE(u().isKeyPresentInUserDefaults(QStringLiteral("CameraFilter")));
    const QDateTime weekAgo = QDateTime::fromString(u().weekAgoTimestamp(), QStringLiteral("yyyy-MM-dd'T'HH:mm:ss"));
    // 604800 is 7 days of 86400 seconds. The tolerance of 2 covers the time between the two clock
    // readings and the dropped fraction of a second.
    EXPECT_NEAR(weekAgo.secsTo(QDateTime::currentDateTime()), 604800, 2);
}

TEST_F(UtilizeTest, ToolbarItemsComeFromTheResourceList)
{
    EXPECT_TRUE(u().toolbarItems().isEmpty());
    QTemporaryDir dir;
    const QString plist = dir.filePath(QStringLiteral("ToolbarItems.plist"));
    QFile file(plist);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // A text and a dictionary side by side show that elements keep their kind: the order entry
    // must come back as the number 2.
    file.write("<?xml version=\"1.0\"?><plist version=\"1.0\"><array><string>Zoom</string>"
               "<dict><key>name</key><string>Pen</string><key>visible</key><true/><key>order</key><integer>2</integer></dict>"
               "</array></plist>");
    // Writes out what is still buffered, so that the reader finds the whole list.
    file.close();
    u().registerToolbarItems(plist);
    const QVariantList items = u().toolbarItems();
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0].toString(), QStringLiteral("Zoom"));
    EXPECT_EQ(items[1].toMap().value(QStringLiteral("name")).toString(), QStringLiteral("Pen"));
    EXPECT_EQ(items[1].toMap().value(QStringLiteral("order")).toInt(), 2);
    // A missing resource leaves the registered list as it was.
    u().registerToolbarItems(dir.filePath(QStringLiteral("missing.plist")));
    EXPECT_EQ(u().toolbarItems().size(), 2);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("<plist><dict/></plist>");
    file.close();
    // Here the file can be read but its root is a dictionary. Unlike a missing file, this removes
    // the stored list, key included.
    u().registerToolbarItems(plist);
    EXPECT_FALSE(u().isKeyPresentInUserDefaults(QStringLiteral("toolbarItems")));
}

namespace {
// Builds a tool in the form the merge works on, matched by "Name", with "Value" as its shown or
// hidden state.
QVariantMap toolbarItem(const char* name, bool shown, const char* image = "")
{
    return {{QStringLiteral("Name"), QString::fromLatin1(name)}, {QStringLiteral("Value"), shown},
            {QStringLiteral("toolbarImage"), QString::fromLatin1(image)}};
}
}

// What the user chose on the display page outlives the launch: each tool keeps its shown or hidden state, a tool
// the application gained since appears with the resource's default, one it dropped goes, and the order (each
// tool's tag) is the resource's.
TEST_F(UtilizeTest, ToolbarChoicesSurviveTheLaunchAndNewToolsJoin)
{
    QTemporaryDir dir;
    const QString plist = dir.filePath(QStringLiteral("ToolbarItems.plist"));
    QFile file(plist);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<?xml version=\"1.0\"?><plist version=\"1.0\"><array>"
               "<dict><key>Name</key><string>Freeze</string><key>Value</key><true/>"
               "<key>toolbarImage</key><string>Freeze2</string></dict>"
               "<dict><key>Name</key><string>Annotate</string><key>Value</key><true/>"
               "<key>toolbarImage</key><string>pen</string></dict>"
               "<dict><key>Name</key><string>Timer</string><key>Value</key><true/>"
               "<key>toolbarImage</key><string>clock</string></dict>"
               "</array></plist>");
    file.close();
    // The saved list differs from the resource in each way that matters: another order, Freeze
    // hidden and with an older image, no Timer, and a tool the resource no longer has.
    Preferences::shared().setValue(QStringLiteral("toolbarItems"),
                                   QVariantList{toolbarItem("Annotate", true, "pen"), toolbarItem("Freeze", false, "Freeze"),
                                                toolbarItem("Old tool", true)});
    u().registerToolbarItems(plist);
    // Freeze shows the merge at work: its false comes from the saved list, its image "Freeze2" and
    // its first place from the resource. Timer joins with the resource's true.
    EXPECT_EQ(u().toolbarItems(), (QVariantList{toolbarItem("Freeze", false, "Freeze2"), toolbarItem("Annotate", true, "pen"),
                                                toolbarItem("Timer", true, "clock")}));
    // Every later launch leaves the choice alone.
    u().registerToolbarItems(plist);
    EXPECT_EQ(u().toolbarItems().first().toMap().value(QStringLiteral("Value")), QVariant(false));
}

TEST_F(UtilizeTest, RecentFilesAreMediaChangedThisWeekOutsideHiddenPlaces)
{
    QTemporaryDir dir;
    // Makes the temporary folder the library, so the search covers just the files written here.
    g().qorxFolderPath = QUrl::fromLocalFile(dir.path());
    const QDateTime yesterday = QDateTime::currentDateTime().addDays(-1);
    // Eight days back lies outside the week; yesterday lies well inside it.
    const QDateTime old = QDateTime::currentDateTime().addDays(-8);
    writeFile(dir.filePath("Screens Capture/new.png"), yesterday);
    writeFile(dir.filePath("Screens Capture/old.png"), old);
    // A name without a dot is listed although it has no media extension, in line with
    // isMediaEntry.
    writeFile(dir.filePath("Recording/noext"), yesterday);
    writeFile(dir.filePath("Recording/notes.txt"), yesterday);
    writeFile(dir.filePath(".hidden.png"), yesterday);
    // The file name itself is not hidden; the folder above it is, and that is enough to leave the
    // file out.
    writeFile(dir.filePath(".cache/inside.png"), yesterday);
    QList<QUrl> result;
    int calls = 0;
    u().fetchRecentFilesFromLocalDrive([&](const QList<QUrl>& r) {
        result = r;
        ++calls;
    });
    // The answer comes once, for the whole search, and before the call returns.
    EXPECT_EQ(calls, 1);
    QStringList got;
    for (const QUrl& r : result)
        got << r.fileName();
    // The order in which folders are walked is not fixed, so the names are sorted before
    // comparing.
    got.sort();
    EXPECT_EQ(got, QStringList({"new.png", "noext"}));
    // Without a library folder the completion is still called, with an empty list, so a caller
    // waiting for it is not left hanging.
    g().qorxFolderPath.reset();
    u().fetchRecentFilesFromLocalDrive([&](const QList<QUrl>& r) { EXPECT_TRUE(r.isEmpty()); ++calls; });
    EXPECT_EQ(calls, 2);
}

TEST_F(UtilizeTest, QuickAccessIsRecordedUnderTheRecordEmail)
{
    // Both accounts exist, so the record could be tied to either, and the address it lands under
    // is a real choice.
    ManagedObjects::shared().entityDescriptionValues("Users", "Username", "Guest", "", "My Drive", true);
    ManagedObjects::shared().entityDescriptionValues("Users", "Ann", "ann@example.org", "pw", "My Drive", false);
    g().emailString = QStringLiteral("ann@example.org");
    g().userSelectedDrive = QStringLiteral("My Drive");
    // This status makes recordEmail answer "Guest" although Ann is the one in emailString.
    Preferences::shared().setValue(QStringLiteral("lastLoginAccountStatusForDefaultDrive"),
                                   QVariantMap{{"AccountName", "Google"}});
    QTemporaryDir dir;
    writeFile(dir.filePath("a.png"), QDateTime::currentDateTime());
    u().quickAccessDataBase(dir.filePath("a.png"));
    // A path without a file is recorded like any other; existence is not a condition.
    u().quickAccessDataBase(dir.filePath("missing.png"));
    QList<Files> files;
    u().fetchQuickAccessFiles([&](const QList<Files>& r) { files = r; });
    ASSERT_EQ(files.size(), 2);
    EXPECT_EQ(files[0].identifier, dir.filePath("missing.png")); // recorded last, so first
    EXPECT_TRUE(files[1].isQuickAcess);
    EXPECT_EQ(files[1].name, dir.filePath("a.png"));
    // Nothing may have been stored under the address in emailString.
    EXPECT_TRUE(FilesManagedObject::shared().fetchFiles("ann@example.org", false, "", true, true).isEmpty());
}

TEST_F(UtilizeTest, SplitScreenMembership)
{
    EXPECT_FALSE(u().isFileInSplitScreen(entry("a", ".png")));
    QVariantMap noId{{"name", "n"}};
    // One URL, one entry with an id and one entry without, to cover each way of comparing.
    g().splitScreenFilesDataSource = {url("/x.png"), entry("a", ".png"), noId};
    EXPECT_TRUE(u().isFileInSplitScreen(url("/x.png")));
    EXPECT_FALSE(u().isFileInSplitScreen(url("/y.png")));
    // Entries are compared by fileID: "a" matches although its extension differs from the stored
    // one.
    EXPECT_TRUE(u().isFileInSplitScreen(entry("a", ".jpg")));
    // The very same map is in the list, yet without an id it does not match. Two missing ids must
    // not count as equal.
    EXPECT_FALSE(u().isFileInSplitScreen(QVariant(noId)));
    // A path text does not match, even where the list holds the URL of the same file.
    EXPECT_FALSE(u().isFileInSplitScreen(QStringLiteral("/x.png")));
    // The call below has to return while this thread already holds the lock. With a plain,
    // non-recursive mutex a second lock on the same thread would wait forever.
    QMutexLocker held(&g().splitScreenFilesLock); // re-entrant
    EXPECT_TRUE(u().isFileInSplitScreen(url("/x.png")));
}

TEST_F(UtilizeTest, OnlyUploadedCapturesAreListedAndOfferedForDeletion)
{
    DriveProvider::setFactory([](GlobalObjects&) { return std::make_unique<FakeDrive>(); });
    Presenter presenter;
    // The presenter lives on this function's stack, so the shared pointer is taken back at the
    // end, before the object goes.
    UtilizePresenter::setShared(&presenter);
    QTemporaryDir dir;
    writeFile(dir.filePath("Screen_1.png"), QDateTime::currentDateTime());
    writeFile(dir.filePath("Screen_2.png"), QDateTime::currentDateTime());
    // Sets how the next upload ends, then starts it with a callback that puts the path on the
    // capture list.
    auto upload = [&](const QString& name, bool succeeds) {
        FakeDrive::result = succeeds;
        u().uploadCameraCapturedFilesToGoogleDrive(QUrl::fromLocalFile(dir.filePath(name)),
                                                   [](const QString& path) { GlobalObjects::shared().appendCamearaCapturedFile(path); });
    };
    g().defaultSelectedDrive = QStringLiteral("My Drive");
    // With "My Drive" as default the capture is not sent, although the fake would accept it: the
    // flag stays down and the list gains nothing.
    upload("Screen_1.png", true);
    EXPECT_FALSE(g().uploadFilesToGDriveFromCameraScreen);
    g().defaultSelectedDrive = QStringLiteral("G Drive");
    upload("Screen_1.png", true);
    upload("Screen_2.png", false);
    // The flag is already up when the calls return, before the results have come in.
    EXPECT_TRUE(g().uploadFilesToGDriveFromCameraScreen);
    // The successful capture is listed through the event loop, so the test has to wait for it.
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return g().camearaCapturedFiles().size() == 1; }));
    // One more turn gives the failed capture the chance to be listed wrongly before the exact
    // comparison.
    QCoreApplication::processEvents();
    EXPECT_EQ(g().camearaCapturedFiles(), QStringList({dir.filePath("Screen_1.png")}));

    presenter.answer = true;
    u().offerDeletionAfterUpload();
    EXPECT_EQ(presenter.asked, QStringList({"Upload to drive is Success", "Do you want to delete files from local drive?"}));
    // Yes deletes what is on the list. The second capture stays on disk because its upload failed
    // and it was not listed.
    EXPECT_FALSE(QFile::exists(dir.filePath("Screen_1.png")));
    EXPECT_TRUE(QFile::exists(dir.filePath("Screen_2.png")));
    EXPECT_FALSE(g().uploadFilesToGDriveFromCameraScreen);

    // Listed by hand this time, so that there is something to ask about.
    g().appendCamearaCapturedFile(dir.filePath("Screen_2.png"));
    presenter.answer = false;
    u().offerDeletionAfterUpload();
    EXPECT_TRUE(QFile::exists(dir.filePath("Screen_2.png")));
    // No keeps the file but still empties the list, so the same captures are not offered again.
    EXPECT_TRUE(g().camearaCapturedFiles().isEmpty());
    UtilizePresenter::setShared(nullptr);
    DriveProvider::setFactory({});
}

TEST_F(UtilizeTest, AFailedUploadAloneLeavesNoCameraScreenUploadBehind)
{
    DriveProvider::setFactory([](GlobalObjects&) { return std::make_unique<FakeDrive>(); });
    QTemporaryDir dir;
    writeFile(dir.filePath("Screen_3.png"), QDateTime::currentDateTime());
    g().defaultSelectedDrive = QStringLiteral("G Drive");
    FakeDrive::result = false;
    u().uploadCameraCapturedFilesToGoogleDrive(QUrl::fromLocalFile(dir.filePath("Screen_3.png")), [](const QString&) {});
    // The flag has to come down through the event loop once the upload has failed. In the test
    // above it stays up, because one of the captures did succeed.
    EXPECT_TRUE(TestEnvironment::waitFor([&] { return !g().uploadFilesToGDriveFromCameraScreen; }));
    EXPECT_TRUE(g().camearaCapturedFiles().isEmpty());
    DriveProvider::setFactory({});
}

TEST_F(UtilizeTest, DriveHostReachabilityAgainstALoopbackListener)
{
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    // Points the check at this machine, so the result depends on the listener here and not on a
    // network.
    InstallSettings::shared().set(QStringLiteral("reachability/driveHost"), QStringLiteral("127.0.0.1"));
    InstallSettings::shared().set(QStringLiteral("reachability/driveHostPort"), server.serverPort());
    std::optional<bool> reachable;
    u().pingDriveHost([&](bool r) { reachable = r; });
    EXPECT_FALSE(reachable.has_value()); // reports after the caller returns
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return reachable.has_value(); }));
    EXPECT_TRUE(*reachable);

    // Read before closing, since a server that is not listening reports port 0. With the listener
    // gone, a connection to this port is refused.
    const quint16 closed = server.serverPort();
    server.close();
    InstallSettings::shared().set(QStringLiteral("reachability/youTubeHost"), QStringLiteral("127.0.0.1"));
    InstallSettings::shared().set(QStringLiteral("reachability/youTubeHostPort"), closed);
    // Without this the wait below would end at once on the first answer.
    reachable.reset();
    u().pingYouTubeHost([&](bool r) { reachable = r; });
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return reachable.has_value(); }));
    EXPECT_FALSE(*reachable);
    // The overrides sit in a shared object and would otherwise reach whatever runs next.
    InstallSettings::shared().clearOverrides();
}
