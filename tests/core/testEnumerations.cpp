/*
 * Pins the texts behind the enumerations and the functions that turn cases into text and back. The
 * list tests walk an enumeration from case 0 to caseCount() and compare the rawValue() results
 * with a literal list, so a new, removed, reordered or reworded case needs the same change here.
 * Further tests cover the way back from text to case, hashing, tab titles and translation. For
 * translation a marking translator is installed for part of one test, which shows that localized()
 * asks the catalogue while rawValue() does not.
 */
#include "core/TextEnumerations.h"
#include "support/CaseName.h"

#include <QRegularExpression>
#include <QSet>
#include <QTranslator>

#include <gtest/gtest.h>

namespace {

// Builds the list by casting 0, 1, 2 and so on to E, so it relies on the cases being numbered from
// zero without gaps. The position in the result is then the number of the case, and comparing
// whole lists checks wording, order and count at once.
template <typename E>
QStringList allRawValues()
{
    QStringList texts;
    for (std::size_t i = 0; i < caseCount<E>(); ++i)
        texts << rawValue(static_cast<E>(i));
    return texts;
}

// Marks every text it is asked for, so a test can tell which texts went through the catalogue.
class MarkingTranslator : public QTranslator {
public:
    // Wraps the English source text in angle brackets, so "STOP" comes back as "<STOP>". The
    // disambiguation and the plural number are ignored.
    QString translate(const char* context, const char* sourceText, const char*, int) const override
    {
        // A null string means "no translation", upon which Qt falls back to the source text. A
        // text looked up under a wrong context would thus come back without brackets and fail its
        // test.
        if (QLatin1String(context) != QLatin1String(kTextContext))
            return {};
        return QStringLiteral("<%1>").arg(QString::fromUtf8(sourceText));
    }
    // A QTranslator that has loaded no file calls itself empty, and installTranslator() returns
    // false for an empty one. This one makes its texts as it goes, so it must say that it has
    // some.
    bool isEmpty() const override { return false; }
};

} // namespace

// Every raw text, in case order, as the stored and shown forms must read.
TEST(TextEnumerations, RawTextsAreExactAndInOrder)
{
    EXPECT_EQ(allRawValues<SectionHeader>(), (QStringList{"Quick access", "Folders", "Files"}));
    EXPECT_EQ(allRawValues<DriveName>(), (QStringList{"My Drive", "G Drive", "One Drive"}));
    // The first text is the same "G Drive" as in DriveName above; the hash test further down
    // builds on this.
    EXPECT_EQ(allRawValues<UploadType>(), (QStringList{"G Drive", "YouTube", "Cancel"}));
    // The comparison is case-sensitive, so the mixed forms matter: "Success" beside "fail", or
    // "isFavourite" beside "Favorite". Data stored under one spelling is not found under another.
    EXPECT_EQ(allRawValues<StoreKey>(),
              (QStringList{"Kestrel3", "Users", "name", "email", "password", "Success", "fail", "duplicate", "Logout",
                           "loginType", "driveType", "Files", "Favorite", "dateTime", "isFavourite", "filename",
                           "isRecentlyVisited", "schoolName", "schoolLocation", "subject", "teacherof", "Login"}));
    EXPECT_EQ(allRawValues<CameraMode>(), (QStringList{"Text", "Graphic", "Motion", "High Quality", "Microscope",
                                                       "Macro", "Infinite", "Normal"}));
    // The first two texts are halves of one sentence; noInternetUploadNote() puts the file name
    // between them.
    EXPECT_EQ(allRawValues<StatusMessage>(),
              (QStringList{"Unable to upload file", "to drive because there is no internet Connection",
                           "We've saved your screenshot to Velmo/Screens Capture", "Mute is disabled while recording",
                           "Recording Finished", "rotate disabled in split screen",
                           "Slow Internet / No Internet Detected",
                           "File to File or Folder to File move is not supported"}));
    // "Loading..." and "Loading" are two separate cases, so the dots cannot be dropped from the
    // first without making the two alike.
    EXPECT_EQ(allRawValues<UploadText>(),
              (QStringList{"Please select the storage for upload", "Images cannot be uploaded to Youtube",
                           "Please upload one video file at a time",
                           "Upload cannot be done. Please select only single video file to upload", "Uploading",
                           "files", "Uploaded", "out of", "Loading...", "Loading", "Uploading file to G-Drive...",
                           "Uploading file to YouTube..."}));
    // The third text is written as two adjacent literals with no comma between them, which the
    // language joins into one. The list therefore has four entries, and the third contains a space
    // and a line break in its middle.
    EXPECT_EQ(allRawValues<PasswordCheck>(),
              (QStringList{"Password is Required", "Password must have at least 6 characters",
                           "A password must be at least 6 characters long. \n"
                           "A password should contain characters from uppercase letters (A-Z)",
                           "Password Success"}));
    EXPECT_EQ(allRawValues<UsernameCheck>(),
              (QStringList{"Please enter name", "Username shouldn't contain more than 50 characters",
                           "Invalid name, a name may contain only letters, spaces, hyphens, apostrophes and periods",
                           "Success"}));
    EXPECT_EQ(allRawValues<RegistrationResult>(),
              (QStringList{"User with this email already exists", "Please enter valid credentials",
                           "Register Success"}));
    // Unlike the lists above, these texts read as identifiers, not as words for the user.
    EXPECT_EQ(allRawValues<SearchNotification>(),
              (QStringList{"kSearchLibraryContents", "kSearchLibraryDataSourceProvider", "kSearchResultNotifier"}));
}

TEST(TextEnumerations, DisplayTextsAreExactAndInOrder)
{
    // Entries are compared letter by letter, with case, punctuation and spaces. "RECORD" and
    // "STOP" are upper case in the table itself, not made so when shown.
    const QStringList expected{
        "Show",
        "Hide",
        "RECORD",
        "STOP",
        "Move",
        "Library",
        "Files",
        "Folders",
        "Recent",
        "Favorites",
        "Cancel",
        "Connect your camera...",
        "Pairing failed",
        "We can't seem to connect you! Power off and on your camera, then retry...",
        "Try again",
        "Camera has successfully paired with device, next step is to setup Wi-Fi...",
        "Establishing P2P mode...",
        "Oops! Still not working!",
        "Do you want to try and connect with your camera directly using AP mode? Yo will lose internet connection on your device.",
        "Help",
        "Back",
        "Back to Login",
        "Version ",
        "Google Drive",
        "root",
        "A password must be at least 6 characters long. A password should contain characters from uppercase letters (A-Z), lowercase letters (a-z), numbers (0-9), and symbols (!, $, #, %).",
        "Connecting to Camera",
        "Camera Initializing",
        "Discovering",
        "Verifying passcode",
        "files uploaded successfully you can delete the uploaded file by delete option"
    };
    // Stops the test at a wrong number of cases, before the comparison of the long lists prints
    // its output.
    ASSERT_EQ(caseCount<DisplayText>(), 31u);
    EXPECT_EQ(allRawValues<DisplayText>(), expected);
    // The list comparison knows positions only and would still pass if two enumerator names were
    // swapped. These three lines tie names to their texts: record is case 2 and stop is case 3.
    // The space at the end of "Version " belongs to the text, so whatever follows can be added
    // directly.
    EXPECT_EQ(rawValue(DisplayText::version), QStringLiteral("Version "));
    EXPECT_EQ(rawValue(DisplayText::record), QStringLiteral("RECORD"));
    EXPECT_EQ(rawValue(DisplayText::stop), QStringLiteral("STOP"));
}

TEST(TextEnumerations, MessageTextsAreExactAndInOrder)
{
    // The position counts as much as the wording, as there are near twins: "No changes are done to
    // update" appears once without and once with a final period, and these are two different
    // cases.
    const QStringList expected{
        " Exit from Sync?",
        "It will take you to G-Drive 'View all' section. Are you sure you would like to exit from Syn GDrive?",
        " Please select files to upload",
        "Your not selected any of the files to upload GDrive",
        "You can select max 4 files",
        "Splitscreen Files",
        "please select file",
        "Upload to drive is failed",
        "Upload to drive is Success",
        "Upload to YouTube is failed",
        "Upload to YouTube is Success",
        "Upload cannot be completed",
        "Do you want to delete files from local drive?",
        "Upload failed for either no internet or not selected any file",
        "Uploading files to drive completed successfully",
        "Uploading video file to YouTube completed successfully",
        "YouTube Authorization Error",
        "You are not authorized to upload file to YouTube.",
        "YouTube Quota Exceeded Error",
        "You are exceeded your daily upload quota for YouTube.",
        "Previous files upload to G-Drive in Progress",
        "Please try again once previous upload completes",
        "No Internet Connection",
        "Please check your internet connection",
        "AP Mode",
        "Stationary Mode",
        "Send",
        "Delete Local Files",
        "Are you sure you want to delete files which are uploaded to drive",
        "There are no files to delete",
        "Delete Files",
        "Are you sure you want to delete files",
        "Successfully updated User Information",
        "No changes are done to update",
        "Current password is wrong",
        "Current password and New Password are same",
        "Password changed successfully",
        "Password contains User name",
        "Are you sure you want to delete the profile",
        "OK",
        "YES",
        "NO",
        "Successfully changed Drive Selection",
        "Failed to change camera details.",
        "Invalid password",
        "Passcode should be greater than or equal to 4 digits",
        "Invalid Camera name",
        "Please enter alphanumeric value only",
        "Do you want to delete camera",
        "Camera passcode updated successfully.",
        "Camera information updated successfully",
        "No changes are done to update.",
        "Please enter numeric value only",
        "Failed to change camera Information",
        "Connection Failed",
        "Camera failed to connect",
        "This camera has been connected by another device.",
        "Reached maximum tries. Please try again.",
        "This feature is not supported in UVC camera",
        "IP address exists",
        "Entered IP address already in list",
        "Invalid IP address",
        "Please enter valid Camera IP address",
        "Maximum 4 characters are allowed in Password field",
        "Camera name updated successfully",
        "Not Supported",
        "Register Successful",
        "User already exists",
        "Please enter email.",
        "Invalid Input",
        "Please enter valid EmailID",
        "Please enter correct default password.",
        "Username should not be present in Password.",
        "Email Not Registered",
        "Camera not connected",
        "No camera connected. Please check!!!",
        "Please select wifi name",
        "Please enter correct password",
        "No password required for this WiFi",
        "Clear all",
        "Are you sure?",
        "Do you really want to clear all of your annotations? This cannot be undone",
        "Invalid minute",
        "Please enter number between 0 to 60",
        "Invalid second",
        "Please enter number between 0 to 59",
        "Oops! Camera is not connecting",
        "Camera seems to be not reachable",
        "The app relaunches automatically because we have detected the app network problem.",
        "Network problem",
        "Screenshot Saved",
        "We've saved your screenshot to Velmo",
        "Could not save changes while quitting. Quit anyway?",
        "Quitting now will lose any changes you have made since the last successful save",
        "Quit anyway",
        "To grant Velmo permission to access your camera, open your system settings, go to Privacy > Camera, and allow Velmo to use the camera.",
        "To grant Velmo permission to access your microphone, open your system settings, go to Privacy > Microphone, and allow Velmo to use the microphone.",
        "To grant Velmo permission to access your screen recording, open your system settings, go to Privacy > Screen Sharing, and allow Velmo to record the screen.",
        "To grant Velmo permission to access your location service, open your system settings, go to Privacy > Location Services, and allow Velmo to use the location service."
    };
    // Must come before the loop and must stop the test: actual.at(i) needs an index inside the
    // list, and this count makes sure that all 99 expected entries have a counterpart.
    ASSERT_EQ(caseCount<MessageText>(), 99u);
    const QStringList actual = allRawValues<MessageText>();
    // Goes entry by entry so that a failure names the case number, such as 39 for "OK", instead of
    // printing two lists of 99 texts. The loop runs on after a mismatch and so reports the others
    // as well.
    for (qsizetype i = 0; i < expected.size(); ++i)
        EXPECT_EQ(actual.at(i), expected.at(i)) << "case " << i;
    // The space in front is part of these two titles, the first and third in the list. Trimming
    // the table would change them.
    EXPECT_TRUE(rawValue(MessageText::exitFromSyncTitle).startsWith(QLatin1Char(' ')));
    EXPECT_TRUE(rawValue(MessageText::selectFilesToUploadTitle).startsWith(QLatin1Char(' ')));
    // Ties the name to case 57, which the loop above checks by position alone.
    EXPECT_EQ(rawValue(MessageText::maximumTriesReached), QStringLiteral("Reached maximum tries. Please try again."));
}

// One text with the result expected from each of the two enumerations; std::nullopt means that the
// text belongs to no case there.
struct FromTextCase {
    const char* text;
    std::optional<SectionHeader> section;
    std::optional<DriveName> drive;
};

// GoogleTest finds this function through the type of its argument. The quotes make an empty text
// and a space at the end visible in the output.
void PrintTo(const FromTextCase& c, std::ostream* os)
{
    *os << '"' << c.text << '"';
}

class MadeFromText : public ::testing::TestWithParam<FromTextCase> {};

// Each text is tried on both enumerations, which also shows that a text of one is not accepted by
// the other: "Folders" gives a section but no drive.
TEST_P(MadeFromText, MatchesRawTextExactly)
{
    const QString text = QString::fromUtf8(GetParam().text);
    EXPECT_EQ(fromRawValue<SectionHeader>(text), GetParam().section);
    EXPECT_EQ(fromRawValue<DriveName>(text), GetParam().drive);
}

// The near misses matter most: "Quick Access" and "files" differ only in case, "One Drive " only
// by a space at the end. "Google Drive" is a DisplayText and not the raw text of a drive, which is
// "G Drive". Empty text gives no case instead of the first one.
INSTANTIATE_TEST_SUITE_P(
    SectionsAndDrives, MadeFromText,
    ::testing::Values(FromTextCase{"Quick access", SectionHeader::quickAccess, std::nullopt},
                      FromTextCase{"Quick Access", std::nullopt, std::nullopt},
                      FromTextCase{"Folders", SectionHeader::folders, std::nullopt},
                      FromTextCase{"files", std::nullopt, std::nullopt},
                      FromTextCase{"G Drive", std::nullopt, DriveName::googleDrive},
                      FromTextCase{"Google Drive", std::nullopt, std::nullopt},
                      FromTextCase{"My Drive", std::nullopt, DriveName::myDrive},
                      FromTextCase{"One Drive ", std::nullopt, std::nullopt},
                      FromTextCase{"", std::nullopt, std::nullopt}),
    CaseName::Printed{});

// The hash is that of the raw text with the same seed, not that of the case number. Cases of
// different enumerations with equal text therefore hash alike, as UploadType::gdrive and
// DriveName::googleDrive do, although they are numbered 0 and 1.
TEST(TextEnumerations, CasesHashAsTheirRawText)
{
    EXPECT_EQ(qHash(DriveName::googleDrive, 7), qHash(QStringLiteral("G Drive"), 7));
    EXPECT_EQ(qHash(UploadType::gdrive, 7), qHash(DriveName::googleDrive, 7));
    EXPECT_EQ(qHash(SectionHeader::files, 3), qHash(QStringLiteral("Files"), 3));
    // Three entries with myDrive given twice must leave two, which needs the hash and the equality
    // of cases to agree.
    const QSet<DriveName> drives{DriveName::myDrive, DriveName::googleDrive, DriveName::myDrive};
    EXPECT_EQ(drives.size(), 2);
}

// The way from title to index is exact: "cameras" in lower case finds nothing. An unknown or null
// title gives std::nullopt, which a caller can tell from index 0, the valid answer for "Cameras".
TEST(TextEnumerations, TabIndexKnowsOnlyTheThreeExactTitles)
{
    EXPECT_EQ(tabIndex(QStringLiteral("Cameras")), 0);
    EXPECT_EQ(tabIndex(QStringLiteral("Library")), 1);
    EXPECT_EQ(tabIndex(QStringLiteral("Settings")), 2);
    EXPECT_EQ(tabIndex(QStringLiteral("cameras")), std::nullopt);
    EXPECT_EQ(tabIndex(QString()), std::nullopt);
}

// Shown texts go through the catalogue keyed by the English text; raw values never do.
TEST(TextEnumerations, ShownTextsGoThroughTheTranslationCatalogue)
{
    // Must run before the translator goes in: with no translation to be had, the English source
    // text itself is shown.
    EXPECT_EQ(localized(DisplayText::record), QStringLiteral("RECORD"));

    MarkingTranslator translator;
    // Needs an application object in the process; without one Qt refuses the translator and the
    // bracketed texts below would not appear.
    QCoreApplication::installTranslator(&translator);
    EXPECT_EQ(localized(DisplayText::stop), QStringLiteral("<STOP>"));
    EXPECT_EQ(localized(MessageText::ok), QStringLiteral("<OK>"));
    EXPECT_EQ(localized(SectionHeader::quickAccess), QStringLiteral("<Quick access>"));
    // Raw texts stay plain even while a translator is active. If they were translated, a text
    // stored in one language could not be matched in another.
    EXPECT_EQ(rawValue(DriveName::myDrive), QStringLiteral("My Drive"));
    // The two halves are looked up one by one, hence two pairs of brackets. The file name stands
    // between them without any, so it is not sent to the catalogue, and one space separates it on
    // either side.
    EXPECT_EQ(noInternetUploadNote(QStringLiteral("Screen_1.png")),
              QStringLiteral("<Unable to upload file> Screen_1.png <to drive because there is no internet Connection>"));
    // From here on texts are plain again, for the check below as well as for the tests that follow
    // in this process.
    QCoreApplication::removeTranslator(&translator);

    // The name has a space of its own, which must come through unchanged and not be confused with
    // the spaces that join the parts.
    EXPECT_EQ(noInternetUploadNote(QStringLiteral("a b.png")),
              QStringLiteral("Unable to upload file a b.png to drive because there is no internet Connection"));
}

// What the user reads speaks of this computer and its system settings, never of a Mac or its System Preferences.
TEST(TextEnumerations, UserTextsSayNothingOfAMac)
{
    // Joins the texts of three enumerations into one list, so a text added to one of them later is
    // checked without a change here.
    QStringList shown = allRawValues<MessageText>() + allRawValues<StatusMessage>() + allRawValues<DisplayText>();
    // The word boundaries keep the pattern from catching longer words such as "Macro". Matching is
    // case-sensitive, and the other two alternatives are found anywhere in a text.
    const QRegularExpression mac(QStringLiteral("\\bMac\\b|System Preferences|Finder"));
    // Without std::as_const the loop would call the non-const begin(), which can make a Qt list
    // copy its data. The failing text is printed, since the list position alone would not tell
    // which enumeration it came from.
    for (const QString& text : std::as_const(shown))
        EXPECT_FALSE(mac.match(text).hasMatch()) << qPrintable(text);
}
