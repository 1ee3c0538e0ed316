/*
 * Pins the texts and starting values that other code relies on: preference keys, raw sort values,
 * what an empty preference store returns, and the module-wide variables. The key checks compare
 * constants, while the preference and variable tests work on state shared by the whole process.
 * Test order therefore matters when the binary runs as a whole: values written by one test are
 * seen by the tests after it.
 */
#include "core/GlobalVariables.h"
#include "core/PreferenceKeys.h"
#include "core/Preferences.h"
#include "core/SortMethod.h"
#include "core/TextEnumerations.h"
#include "support/CaseName.h"

#include <QThread>

#include <gtest/gtest.h>

#include <vector>

using namespace PreferenceKeys;

// Pairs the constant under test with the text it must hold, written out separately so that a
// change to the constant is noticed.
struct KeyCase {
    const char* constant;
    const char* expected;
};

void PrintTo(const KeyCase& c, std::ostream* os)
{
    *os << c.expected;
}

class PreferenceKeyText : public ::testing::TestWithParam<KeyCase> {};

TEST_P(PreferenceKeyText, IsExact)
{
    // Compares the characters. A plain equality check on two char pointers would compare
    // addresses.
    EXPECT_STREQ(GetParam().constant, GetParam().expected);
}

// A stored value is found only under the same text, so changing a key would cut users off from
// their saved settings. The spelling follows no single rule: some texts start in lower case, one
// repeats its constant's name with the leading k, and some differ from the constant's name
// altogether.
INSTANTIATE_TEST_SUITE_P(
    Keys, PreferenceKeyText,
    ::testing::Values(KeyCase{kIsSecondLaunch, "isSecondLaunch"}, KeyCase{kLoginType, "LoginType"},
                      KeyCase{kLastLoginAccountStatusForDefaultDrive, "lastLoginAccountStatusForDefaultDrive"},
                      KeyCase{kAccountNameKey, "AccountName"}, KeyCase{kDefaultDriveKey, "DefaultDrive"},
                      KeyCase{kAccountGoogle, "Google"}, KeyCase{kAccountMicrosoft, "Microsoft"},
                      KeyCase{kPreferenceName, "preferenceName"}, KeyCase{kLibrarySortKey, "kLibrarySortKey"},
                      KeyCase{kToolbarItems, "toolbarItems"}, KeyCase{kCameraFilter, "CameraFilter"},
                      KeyCase{kImageFileFormat, "ImageFileFormat"}, KeyCase{kVideoQuality, "VideoQuality"},
                      KeyCase{kMicStatus, "MicStatus"}, KeyCase{kMicComboxValue, "MicComboxValue"},
                      KeyCase{kCountdownerCustomTime, "CountdownerCustomTime"},
                      KeyCase{kDisplayTimer, "DisplayTimer"}, KeyCase{kUsbUpdateInfo, "UsbUpdateInfo"},
                      KeyCase{kIsAutoUpdate, "isAutoUpdate"}, KeyCase{kIsLoggingEnabled, "isLoggingEnabled"},
                      KeyCase{kIsAPLoggingEnabled, "isAPLoggingEnabled"},
                      KeyCase{kLoggingFileName, "loggingFileName"},
                      KeyCase{kAlwaysSkipForNowIBAction, "alwaysSkipForNowIBAction"},
                      KeyCase{kIsLicenseAgreement, "isLicenseAgreement"},
                      KeyCase{kFreshWifiDiscovery, "FreshWifiDiscovery"},
                      KeyCase{kVideoFileFormat, "VideoFileFormat"}, KeyCase{kSearchDataSourceKey, "dataSource"}),
    CaseName::Printed{});

TEST(PreferenceKeys, PerModelKeysAppendTheirSuffix)
{
    // Model name and suffix are joined without a separator, so "QX-10" gives "QX-10Resolution".
    EXPECT_EQ(resolutionKey(QStringLiteral("QX-10")), QStringLiteral("QX-10Resolution"));
    EXPECT_EQ(frequencyKey(QStringLiteral("QX-10")), QStringLiteral("QX-10Frequency"));
}

TEST(PreferenceKeys, AutoSwitchKeysAreDistinct)
{
    const QStringList keys{kAutoSwitchState, kBrightnessAutoState, kContrastAutoState, kExposureAutoState};
    // The set drops duplicates, so four entries mean that no switch overwrites the stored state of
    // another.
    EXPECT_EQ(QSet<QString>(keys.begin(), keys.end()).size(), 4);
}

// Holds only while nothing has been stored under these keys. A missing value reads as false, zero
// or an empty dictionary, without an error.
TEST(PreferenceKeys, NothingStoredReadsAsTheAbsentValues)
{
    Preferences& prefs = Preferences::shared();
    EXPECT_FALSE(prefs.boolForKey(kIsSecondLaunch));
    EXPECT_FALSE(prefs.boolForKey(kIsLoggingEnabled));
    EXPECT_FALSE(prefs.boolForKey(kIsLicenseAgreement));
    EXPECT_EQ(prefs.integerForKey(kLoginType), 0);
    // Presence is asked for directly, because an integer reading of 0 would look the same as a
    // stored SortMethod::none.
    EXPECT_FALSE(prefs.contains(kLibrarySortKey));
    EXPECT_EQ(prefs.doubleForKey(kCountdownerCustomTime), 0.0);
    EXPECT_TRUE(prefs.dictionaryForKey(kLastLoginAccountStatusForDefaultDrive).isEmpty());
}

TEST(PreferenceKeys, MicStatusTextReadsBackAsAnInteger)
{
    Preferences& prefs = Preferences::shared();
    // The value is stored as text on purpose: the integer getter has to convert "1" to 1.
    prefs.setValue(kMicStatus, QStringLiteral("1"));
    EXPECT_EQ(prefs.integerForKey(kMicStatus), 1);
}

TEST(PreferenceKeys, SortMethodRawValues)
{
    // The numbers are fixed explicitly, since reordering the enumerators would silently change the
    // meaning of any number already saved.
    EXPECT_EQ(static_cast<int>(SortMethod::none), 0);
    EXPECT_EQ(static_cast<int>(SortMethod::dateAdded), 1);
    EXPECT_EQ(static_cast<int>(SortMethod::alphabetic), 2);
}

// Each test runs in a process of its own under CTest; in a whole-binary run this one comes before any writer.
TEST(ModuleVariables, StartWithTheirInitialValues)
{
    EXPECT_EQ(currentBitRate(), QStringLiteral("Low"));
    EXPECT_EQ(GlobalVariables::penWidth(), 6.0);
    EXPECT_EQ(GlobalVariables::highlighterWidth(), 41.0);
    EXPECT_FALSE(GlobalVariables::isAutoMode());
    EXPECT_FALSE(GlobalVariables::isFavouriteOpened());
    EXPECT_FALSE(GlobalVariables::isAnnotating());
    EXPECT_FALSE(GlobalVariables::isMicrophoneOn());
    EXPECT_TRUE(GlobalVariables::wifiSSID().isEmpty());
    EXPECT_TRUE(GlobalVariables::arrDevices().isEmpty());
    EXPECT_TRUE(GlobalVariables::selectedDevicesList().isEmpty());
    EXPECT_TRUE(GlobalVariables::favouriteCameras().isEmpty());
    EXPECT_TRUE(GlobalVariables::filteredFavouriteCameras().isEmpty());
    EXPECT_TRUE(GlobalVariables::classroomCameras().isEmpty());
    EXPECT_TRUE(GlobalVariables::liveCameras().isEmpty());
    EXPECT_TRUE(GlobalVariables::preLiveCameras().isEmpty());
    EXPECT_EQ(GlobalVariables::selectedCamera(), nullptr);
    EXPECT_EQ(GlobalVariables::selectedTileWiFiCamera(), nullptr);
    EXPECT_TRUE(GlobalVariables::cameraListSource().isNull());
    // An assertion that ends the test on failure, because the next line dereferences the pointer.
    ASSERT_NE(GlobalVariables::screenRecordingSession(), nullptr);
    EXPECT_FALSE(GlobalVariables::screenRecordingSession()->isRunning());
}

// The accessors return references, so an assignment through one call is visible to the next. The
// new values stay in place for the rest of the process.
TEST(ModuleVariables, AreReadAndWrittenInPlace)
{
    currentBitRate() = QStringLiteral("High");
    GlobalVariables::liveCameras().append(QStringLiteral("uuid:1"));
    GlobalVariables::penWidth() = 12.5;
    EXPECT_EQ(currentBitRate(), QStringLiteral("High"));
    EXPECT_EQ(GlobalVariables::liveCameras(), QStringList{QStringLiteral("uuid:1")});
    EXPECT_EQ(GlobalVariables::penWidth(), 12.5);

    // The picker's source is not owned here: it goes when the split screen deletes it.
    auto* entry = new QObject;
    GlobalVariables::cameraListSource() = entry;
    delete entry;
    // The holder notices the deletion by itself and turns null, so no dangling pointer remains.
    EXPECT_TRUE(GlobalVariables::cameraListSource().isNull());
}

// Eight threads ask for the session at about the same time, and all must get the same object. To
// race for its creation, the test needs a process in which nothing has used the session before.
TEST(ModuleVariables, FirstUseFromManyThreadsCreatesOneSession)
{
    // The vector has its full size from the start and each thread writes only its own slot, so no
    // lock is needed and no element moves.
    std::vector<CaptureSession*> seen(8, nullptr);
    std::vector<QThread*> threads;
    for (std::size_t i = 0; i < seen.size(); ++i) {
        threads.push_back(QThread::create([&seen, i] { seen[i] = GlobalVariables::screenRecordingSession().get(); }));
        threads.back()->start();
    }
    for (QThread* thread : threads) {
        // A QThread must have finished before it is deleted. Waiting also ensures that its slot is
        // filled before the comparison.
        thread->wait();
        delete thread;
    }
    for (CaptureSession* session : seen)
        EXPECT_EQ(session, GlobalVariables::screenRecordingSession().get());
}
