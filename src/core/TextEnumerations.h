/*
 * Turns enumeration cases into fixed texts and back, using tables built at compile time. An
 * enumeration declares its cases, a specialisation of EnumTexts lists their raw texts in the same
 * order, and the templates at the top work on that pair: rawValue gives the untranslated text,
 * localized its translation, and fromRawValue searches the table for a case. Case and text are
 * tied by position alone, so reordering one side without the other gives wrong texts and no
 * compiler error. Text to be stored or compared should come from rawValue, because the result of
 * localized depends on the installed translation.
 */
#pragma once

#include <QCoreApplication>
#include <QString>

#include <array>
#include <cstddef>
#include <optional>

// The application's fixed words. A case's raw text is stored in preferences and the shared state, names store
// attributes, or, through the localisation table keyed by the English text, is what the user sees; so every raw
// text here is exact, spaces and capitals included.

// Context under which the shown texts are looked up in the translation catalogue.
inline constexpr char kTextContext[] = "Localizable";

// Specialised per enumeration: kRaw holds the raw texts in case order; kShown tells whether the texts reach the
// user (and so the translation catalogue).
template <typename E>
struct EnumTexts;

// The count comes from the size of the text table, not from the enumeration itself. A case added
// without enlarging its table is therefore invisible to fromRawValue.
template <typename E>
constexpr std::size_t caseCount()
{
    return EnumTexts<E>::kRaw.size();
}

// The enumerators have no explicit values, so the cast yields the position counted from 0:
// DriveName::oneDrive is 2 and gives "One Drive". The result is the same in every interface
// language.
template <typename E>
QString rawValue(E value)
{
    // at() checks the position, so a value cast from a bad integer, or a case that has no table
    // entry, throws std::out_of_range instead of reading past the array. Inside the noexcept qHash
    // overloads such a throw ends the program.
    return QString::fromUtf8(EnumTexts<E>::kRaw.at(static_cast<std::size_t>(value)));
}

// The text as the user sees it.
template <typename E>
QString localized(E value)
{
    // The condition depends on E, so it is tested when localized is instantiated for an
    // enumeration: localized(StoreKey::users) does not compile, while rawValue(StoreKey::users)
    // does.
    static_assert(EnumTexts<E>::kShown, "these texts are names, never shown");
    // When no installed translator knows the text, translate returns the English source, so an
    // untranslated entry still shows something readable. The lookup happens at the call; a string
    // kept from earlier does not follow a later change of language.
    return QCoreApplication::translate(kTextContext, EnumTexts<E>::kRaw.at(static_cast<std::size_t>(value)));
}

// Exact, case-sensitive match against the raw texts.
template <typename E>
std::optional<E> fromRawValue(const QString& text)
{
    // A linear search that builds a QString per step, up to 99 for MessageText. If two cases of
    // one enumeration shared a text, the earlier one would be returned.
    for (std::size_t i = 0; i < caseCount<E>(); ++i) {
        // "Folders" finds SectionHeader::folders, but "folders" or "Folders " finds nothing. Pass
        // raw text here, not the result of localized, which stops matching as soon as a
        // translation is installed.
        if (text == QString::fromUtf8(EnumTexts<E>::kRaw[i]))
            return static_cast<E>(i);
    }
    // Unknown text has no fallback case, so the caller has to decide what to do with none.
    return std::nullopt;
}

// --- Library sections --------------------------------------------------------------------------------------------

enum class SectionHeader { quickAccess, folders, files };

// A specialisation has to appear before the first use that would instantiate the templates for its
// enumeration, which is why each table directly follows its cases.
template <>
struct EnumTexts<SectionHeader> {
    static constexpr bool kShown = true;
    // The size is written by hand, so a new case needs three edits: the enumerator, its text at
    // the same position, and this number. Too many texts fail to compile, but too few leave null
    // pointers at the end without an error. The context is repeated as a literal because Qt's
    // lupdate tool collects texts by scanning the source; it must stay equal to kTextContext, or
    // the lookup will not find the collected entries.
    static constexpr std::array<const char*, 3> kRaw{
        QT_TRANSLATE_NOOP("Localizable", "Quick access"),
        QT_TRANSLATE_NOOP("Localizable", "Folders"),
        QT_TRANSLATE_NOOP("Localizable", "Files"),
    };
};

// --- Drives -----------------------------------------------------------------------------------------------------

// "My Drive" is the local library folder and the drive of a guest.
enum class DriveName { myDrive, googleDrive, oneDrive };

// The text for googleDrive is "G Drive", not "Google Drive", which belongs to
// DisplayText::googleDrive. fromRawValue<DriveName> accepts the short form and returns none for
// the long one.
template <>
struct EnumTexts<DriveName> {
    static constexpr bool kShown = true;
    static constexpr std::array<const char*, 3> kRaw{
        QT_TRANSLATE_NOOP("Localizable", "My Drive"),
        QT_TRANSLATE_NOOP("Localizable", "G Drive"),
        QT_TRANSLATE_NOOP("Localizable", "One Drive"),
    };
};

// --- Upload destinations ------------------------------------------------------------------------------------------

enum class UploadType { gdrive, youtube, cancel };

template <>
struct EnumTexts<UploadType> {
    static constexpr bool kShown = true;
    // "G Drive" also appears in DriveName. Both use the same context with no disambiguating
    // comment, so the two share one catalogue entry and cannot be translated differently.
    static constexpr std::array<const char*, 3> kRaw{
        QT_TRANSLATE_NOOP("Localizable", "G Drive"),
        QT_TRANSLATE_NOOP("Localizable", "YouTube"),
        QT_TRANSLATE_NOOP("Localizable", "Cancel"),
    };
};

// Cases of these three compare and hash as their raw texts.
size_t qHash(SectionHeader value, size_t seed = 0) noexcept;
// Equality is the built-in enumeration comparison, which agrees with the hash because the three
// texts within each enumeration differ. DriveName::googleDrive and UploadType::gdrive hash alike
// for the same seed, since both are "G Drive".
size_t qHash(DriveName value, size_t seed = 0) noexcept;
size_t qHash(UploadType value, size_t seed = 0) noexcept;

// --- Store names and status texts -------------------------------------------------------------------------------

enum class StoreKey {
    // The raw text of this case bears no resemblance to its identifier, so look names up in the
    // table below rather than inferring them from the enumerators.
    container,
    users,
    name,
    email,
    password,
    // Capitals are not uniform in this group: this is "Success" with a capital, while fail and
    // duplicate are lower-case. A comparison with a hand-typed string has to copy the table
    // exactly.
    success,
    fail,
    duplicate,
    logout,
    loginType,
    driveType,
    files,
    // The raw text is "Favorite", whereas isFavourite below uses the other spelling. They are
    // separate names, and making the spelling uniform would change a stored name.
    favorite,
    dateTime,
    isFavourite,
    filename,
    isRecentlyVisited,
    schoolName,
    schoolLocation,
    subject,
    teacherof,
    // The text is "Login" with a capital, as is "Logout", while loginType starts in lower case.
    login,
};

// These entries are plain literals without the translation macro, since kShown is false and they
// must not enter the catalogue.
template <>
struct EnumTexts<StoreKey> {
    static constexpr bool kShown = false;
    // The rows hold 8, 8 and 6 names, 22 in all, in the order of the cases; loginType, for
    // example, is position 9. A comma left out between two literals would join them into one name,
    // shift those after it and leave a null pointer at the end.
    static constexpr std::array<const char*, 22> kRaw{
        "Kestrel3", "Users",   "name",        "email",    "password",          "Success",    "fail",           "duplicate",
        "Logout",   "loginType", "driveType", "Files",    "Favorite",          "dateTime",   "isFavourite",    "filename",
        "isRecentlyVisited",  "schoolName",   "schoolLocation", "subject", "teacherof", "Login",
    };
};

// --- Camera picture modes ---------------------------------------------------------------------------------------

enum class CameraMode { text, graphic, motion, highQuality, microscope, macro, infinite, normal };

template <>
struct EnumTexts<CameraMode> {
    static constexpr bool kShown = true;
    // Reading order is left to right, then down: highQuality is position 3, the second entry of
    // the second row. Its text contains a space, so "HighQuality" would not be recognised by
    // fromRawValue.
    static constexpr std::array<const char*, 8> kRaw{
        QT_TRANSLATE_NOOP("Localizable", "Text"),       QT_TRANSLATE_NOOP("Localizable", "Graphic"),
        QT_TRANSLATE_NOOP("Localizable", "Motion"),     QT_TRANSLATE_NOOP("Localizable", "High Quality"),
        QT_TRANSLATE_NOOP("Localizable", "Microscope"), QT_TRANSLATE_NOOP("Localizable", "Macro"),
        QT_TRANSLATE_NOOP("Localizable", "Infinite"),   QT_TRANSLATE_NOOP("Localizable", "Normal"),
    };
};

// --- Labels, titles and status texts ----------------------------------------------------------------------------

enum class DisplayText {
    show,
    hide,
    // This text and the next are in capitals in the table itself, "RECORD" and "STOP"; no code
    // here changes the case of a text.
    record,
    stop,
    move,
    library,
    // "Files" and "Folders" here equal the SectionHeader texts, and "Cancel" equals the one in
    // UploadType. Each pair shares a single translation, so rewording one side alone splits it
    // into two catalogue entries.
    files,
    folders,
    recent,
    favorites,
    cancel,
    connectYourCamera,
    pairingFailed,
    cannotConnectRetry,
    tryAgain,
    pairedNextSetUpWifi,
    establishingP2PMode,
    stillNotWorking,
    tryAPModeQuestion,
    help,
    back,
    backToLogin,
    // The text ends in a space, so a number appended directly stays apart from the word. Trimming
    // it would also change the catalogue key.
    version,
    googleDrive,
    root,
    // This text only describes the rules; nothing here enforces them. PasswordCheck::rules holds a
    // shorter wording with a line break, so the two are translated and edited separately.
    passwordRules,
    connectingToCamera,
    cameraInitializing,
    discovering,
    verifyingPasscode,
    filesUploadedDeleteHint,
};

template <>
struct EnumTexts<DisplayText> {
    static constexpr bool kShown = true;
    // Neighbouring literals inside one macro call are joined into a single text before the lookup,
    // so an entry may span several source lines. Count macro calls, not lines, when matching the
    // 31 entries to cases: version, for example, is position 22.
    static constexpr std::array<const char*, 31> kRaw{
        QT_TRANSLATE_NOOP("Localizable", "Show"),
        QT_TRANSLATE_NOOP("Localizable", "Hide"),
        QT_TRANSLATE_NOOP("Localizable", "RECORD"),
        QT_TRANSLATE_NOOP("Localizable", "STOP"),
        QT_TRANSLATE_NOOP("Localizable", "Move"),
        QT_TRANSLATE_NOOP("Localizable", "Library"),
        QT_TRANSLATE_NOOP("Localizable", "Files"),
        QT_TRANSLATE_NOOP("Localizable", "Folders"),
        QT_TRANSLATE_NOOP("Localizable", "Recent"),
        QT_TRANSLATE_NOOP("Localizable", "Favorites"),
        QT_TRANSLATE_NOOP("Localizable", "Cancel"),
        QT_TRANSLATE_NOOP("Localizable", "Connect your camera..."),
        QT_TRANSLATE_NOOP("Localizable", "Pairing failed"),
        QT_TRANSLATE_NOOP("Localizable", "We can't seem to connect you! Power off and on your camera, then retry..."),
        QT_TRANSLATE_NOOP("Localizable", "Try again"),
        QT_TRANSLATE_NOOP("Localizable", "Camera has successfully paired with device, next step is to setup Wi-Fi..."),
        QT_TRANSLATE_NOOP("Localizable", "Establishing P2P mode..."),
        QT_TRANSLATE_NOOP("Localizable", "Oops! Still not working!"),
        QT_TRANSLATE_NOOP("Localizable", "Do you want to try and connect with your camera directly using AP mode? Yo will "
                                   "lose internet connection on your device."),
        QT_TRANSLATE_NOOP("Localizable", "Help"),
        QT_TRANSLATE_NOOP("Localizable", "Back"),
        QT_TRANSLATE_NOOP("Localizable", "Back to Login"),
        QT_TRANSLATE_NOOP("Localizable", "Version "),
        QT_TRANSLATE_NOOP("Localizable", "Google Drive"),
        QT_TRANSLATE_NOOP("Localizable", "root"),
        QT_TRANSLATE_NOOP("Localizable", "A password must be at least 6 characters long. A password should contain "
                                   "characters from uppercase letters (A-Z), lowercase letters (a-z), numbers "
                                   "(0-9), and symbols (!, $, #, %)."),
        QT_TRANSLATE_NOOP("Localizable", "Connecting to Camera"),
        QT_TRANSLATE_NOOP("Localizable", "Camera Initializing"),
        QT_TRANSLATE_NOOP("Localizable", "Discovering"),
        QT_TRANSLATE_NOOP("Localizable", "Verifying passcode"),
        QT_TRANSLATE_NOOP("Localizable", "files uploaded successfully you can delete the uploaded file by delete option"),
    };
};

// --- Alert, toast and confirmation texts ------------------------------------------------------------------------

enum class MessageText {
    // The raw text begins with a space, as does that of selectFilesToUploadTitle. The space is
    // part of the key, so removing it loses the existing translation and breaks exact matches.
    exitFromSyncTitle,
    exitFromSyncMessage,
    selectFilesToUploadTitle,
    noFilesSelectedForUpload,
    // The limit of four is plain wording, with no constant behind it, so a different limit needs a
    // new text and a new translation.
    maxFourFiles,
    splitscreenFiles,
    pleaseSelectFile,
    uploadToDriveFailed,
    uploadToDriveSuccess,
    uploadToYouTubeFailed,
    uploadToYouTubeSuccess,
    uploadCannotBeCompleted,
    deleteFromLocalDriveQuestion,
    uploadFailedNoInternetOrSelection,
    driveUploadCompleted,
    youTubeUploadCompleted,
    youTubeAuthorizationErrorTitle,
    youTubeNotAuthorized,
    youTubeQuotaExceededTitle,
    youTubeQuotaExceeded,
    previousUploadInProgress,
    retryAfterPreviousUpload,
    noInternetConnection,
    checkInternetConnection,
    apMode,
    stationaryMode,
    send,
    deleteLocalFilesTitle,
    deleteUploadedFilesQuestion,
    noFilesToDelete,
    deleteFilesTitle,
    deleteFilesQuestion,
    userInformationUpdated,
    // noCameraChangesToUpdate differs from this text by nothing but a final full stop. That is
    // enough to make two catalogue entries, and fromRawValue tells them apart.
    noChangesToUpdate,
    currentPasswordWrong,
    currentAndNewPasswordSame,
    passwordChanged,
    passwordContainsUserName,
    deleteProfileQuestion,
    // "OK", "YES" and "NO" are stored in capitals, so a search for "Yes" finds no case.
    ok,
    yes,
    no,
    driveSelectionChanged,
    cameraDetailsChangeFailed,
    invalidPassword,
    // States a lower limit of 4 digits, while passwordMaxFourCharacters states an upper limit of 4
    // characters. Both numbers sit inside the texts and have to be kept in step by hand with
    // whatever limits apply.
    passcodeTooShort,
    invalidCameraName,
    alphanumericOnly,
    deleteCameraQuestion,
    cameraPasscodeUpdated,
    cameraInformationUpdated,
    noCameraChangesToUpdate,
    numericOnly,
    cameraInformationChangeFailed,
    connectionFailed,
    cameraFailedToConnect,
    connectedByAnotherDevice,
    maximumTriesReached,
    notSupportedInUVCCamera,
    ipAddressExists,
    ipAddressAlreadyInList,
    invalidIPAddress,
    enterValidCameraIPAddress,
    passwordMaxFourCharacters,
    cameraNameUpdated,
    notSupported,
    registerSuccessful,
    userAlreadyExists,
    enterEmail,
    invalidInput,
    enterValidEmailID,
    enterCorrectDefaultPassword,
    usernameInPassword,
    emailNotRegistered,
    cameraNotConnected,
    noCameraConnected,
    selectWifiName,
    enterCorrectPassword,
    noPasswordRequiredForWifi,
    clearAll,
    areYouSure,
    clearAnnotationsQuestion,
    invalidMinute,
    minuteRange,
    invalidSecond,
    secondRange,
    cameraNotConnecting,
    cameraNotReachable,
    relaunchForNetworkProblem,
    networkProblem,
    screenshotSaved,
    // StatusMessage::screenshotSavedToScreenCapture starts with the same words but adds a folder.
    // They are separate entries, so a change to the common wording has to be made in both.
    screenshotSavedToVelmo,
    couldNotSaveWhileQuitting,
    quittingLosesChanges,
    quitAnyway,
    // The four permission texts close the table at positions 95 to 98. They name system settings
    // pages in their wording, so they have to be reworded if those pages are renamed.
    cameraPermission,
    microphonePermission,
    screenRecordingPermission,
    locationPermission,
};

template <>
struct EnumTexts<MessageText> {
    static constexpr bool kShown = true;
    // With 99 entries, the easiest check after an edit is to follow a few fixed points: ok is
    // position 39 and "OK" is the fortieth text, and locationPermission is 98, the last. Where a
    // text is split over source lines, the space at the end of a piece is needed, or two words run
    // together and the key changes.
    static constexpr std::array<const char*, 99> kRaw{
        QT_TRANSLATE_NOOP("Localizable", " Exit from Sync?"),
        QT_TRANSLATE_NOOP("Localizable", "It will take you to G-Drive 'View all' section. Are you sure you would like to "
                                   "exit from Syn GDrive?"),
        QT_TRANSLATE_NOOP("Localizable", " Please select files to upload"),
        QT_TRANSLATE_NOOP("Localizable", "Your not selected any of the files to upload GDrive"),
        QT_TRANSLATE_NOOP("Localizable", "You can select max 4 files"),
        QT_TRANSLATE_NOOP("Localizable", "Splitscreen Files"),
        QT_TRANSLATE_NOOP("Localizable", "please select file"),
        QT_TRANSLATE_NOOP("Localizable", "Upload to drive is failed"),
        QT_TRANSLATE_NOOP("Localizable", "Upload to drive is Success"),
        QT_TRANSLATE_NOOP("Localizable", "Upload to YouTube is failed"),
        QT_TRANSLATE_NOOP("Localizable", "Upload to YouTube is Success"),
        QT_TRANSLATE_NOOP("Localizable", "Upload cannot be completed"),
        QT_TRANSLATE_NOOP("Localizable", "Do you want to delete files from local drive?"),
        QT_TRANSLATE_NOOP("Localizable", "Upload failed for either no internet or not selected any file"),
        QT_TRANSLATE_NOOP("Localizable", "Uploading files to drive completed successfully"),
        QT_TRANSLATE_NOOP("Localizable", "Uploading video file to YouTube completed successfully"),
        QT_TRANSLATE_NOOP("Localizable", "YouTube Authorization Error"),
        QT_TRANSLATE_NOOP("Localizable", "You are not authorized to upload file to YouTube."),
        QT_TRANSLATE_NOOP("Localizable", "YouTube Quota Exceeded Error"),
        QT_TRANSLATE_NOOP("Localizable", "You are exceeded your daily upload quota for YouTube."),
        QT_TRANSLATE_NOOP("Localizable", "Previous files upload to G-Drive in Progress"),
        QT_TRANSLATE_NOOP("Localizable", "Please try again once previous upload completes"),
        QT_TRANSLATE_NOOP("Localizable", "No Internet Connection"),
        QT_TRANSLATE_NOOP("Localizable", "Please check your internet connection"),
        QT_TRANSLATE_NOOP("Localizable", "AP Mode"),
        QT_TRANSLATE_NOOP("Localizable", "Stationary Mode"),
        QT_TRANSLATE_NOOP("Localizable", "Send"),
        QT_TRANSLATE_NOOP("Localizable", "Delete Local Files"),
        QT_TRANSLATE_NOOP("Localizable", "Are you sure you want to delete files which are uploaded to drive"),
        QT_TRANSLATE_NOOP("Localizable", "There are no files to delete"),
        QT_TRANSLATE_NOOP("Localizable", "Delete Files"),
        QT_TRANSLATE_NOOP("Localizable", "Are you sure you want to delete files"),
        QT_TRANSLATE_NOOP("Localizable", "Successfully updated User Information"),
        QT_TRANSLATE_NOOP("Localizable", "No changes are done to update"),
        QT_TRANSLATE_NOOP("Localizable", "Current password is wrong"),
        QT_TRANSLATE_NOOP("Localizable", "Current password and New Password are same"),
        QT_TRANSLATE_NOOP("Localizable", "Password changed successfully"),
        QT_TRANSLATE_NOOP("Localizable", "Password contains User name"),
        QT_TRANSLATE_NOOP("Localizable", "Are you sure you want to delete the profile"),
        QT_TRANSLATE_NOOP("Localizable", "OK"),
        QT_TRANSLATE_NOOP("Localizable", "YES"),
        QT_TRANSLATE_NOOP("Localizable", "NO"),
        QT_TRANSLATE_NOOP("Localizable", "Successfully changed Drive Selection"),
        QT_TRANSLATE_NOOP("Localizable", "Failed to change camera details."),
        QT_TRANSLATE_NOOP("Localizable", "Invalid password"),
        QT_TRANSLATE_NOOP("Localizable", "Passcode should be greater than or equal to 4 digits"),
        QT_TRANSLATE_NOOP("Localizable", "Invalid Camera name"),
        QT_TRANSLATE_NOOP("Localizable", "Please enter alphanumeric value only"),
        QT_TRANSLATE_NOOP("Localizable", "Do you want to delete camera"),
        QT_TRANSLATE_NOOP("Localizable", "Camera passcode updated successfully."),
        QT_TRANSLATE_NOOP("Localizable", "Camera information updated successfully"),
        QT_TRANSLATE_NOOP("Localizable", "No changes are done to update."),
        QT_TRANSLATE_NOOP("Localizable", "Please enter numeric value only"),
        QT_TRANSLATE_NOOP("Localizable", "Failed to change camera Information"),
        QT_TRANSLATE_NOOP("Localizable", "Connection Failed"),
        QT_TRANSLATE_NOOP("Localizable", "Camera failed to connect"),
        QT_TRANSLATE_NOOP("Localizable", "This camera has been connected by another device."),
        QT_TRANSLATE_NOOP("Localizable", "Reached maximum tries. Please try again."),
        QT_TRANSLATE_NOOP("Localizable", "This feature is not supported in UVC camera"),
        QT_TRANSLATE_NOOP("Localizable", "IP address exists"),
        QT_TRANSLATE_NOOP("Localizable", "Entered IP address already in list"),
        QT_TRANSLATE_NOOP("Localizable", "Invalid IP address"),
        QT_TRANSLATE_NOOP("Localizable", "Please enter valid Camera IP address"),
        QT_TRANSLATE_NOOP("Localizable", "Maximum 4 characters are allowed in Password field"),
        QT_TRANSLATE_NOOP("Localizable", "Camera name updated successfully"),
        QT_TRANSLATE_NOOP("Localizable", "Not Supported"),
        QT_TRANSLATE_NOOP("Localizable", "Register Successful"),
        QT_TRANSLATE_NOOP("Localizable", "User already exists"),
        QT_TRANSLATE_NOOP("Localizable", "Please enter email."),
        QT_TRANSLATE_NOOP("Localizable", "Invalid Input"),
        QT_TRANSLATE_NOOP("Localizable", "Please enter valid EmailID"),
        QT_TRANSLATE_NOOP("Localizable", "Please enter correct default password."),
        QT_TRANSLATE_NOOP("Localizable", "Username should not be present in Password."),
        QT_TRANSLATE_NOOP("Localizable", "Email Not Registered"),
        QT_TRANSLATE_NOOP("Localizable", "Camera not connected"),
        QT_TRANSLATE_NOOP("Localizable", "No camera connected. Please check!!!"),
        QT_TRANSLATE_NOOP("Localizable", "Please select wifi name"),
        QT_TRANSLATE_NOOP("Localizable", "Please enter correct password"),
        QT_TRANSLATE_NOOP("Localizable", "No password required for this WiFi"),
        QT_TRANSLATE_NOOP("Localizable", "Clear all"),
        QT_TRANSLATE_NOOP("Localizable", "Are you sure?"),
        QT_TRANSLATE_NOOP("Localizable", "Do you really want to clear all of your annotations? This cannot be undone"),
        QT_TRANSLATE_NOOP("Localizable", "Invalid minute"),
        QT_TRANSLATE_NOOP("Localizable", "Please enter number between 0 to 60"),
        QT_TRANSLATE_NOOP("Localizable", "Invalid second"),
        QT_TRANSLATE_NOOP("Localizable", "Please enter number between 0 to 59"),
        QT_TRANSLATE_NOOP("Localizable", "Oops! Camera is not connecting"),
        QT_TRANSLATE_NOOP("Localizable", "Camera seems to be not reachable"),
        QT_TRANSLATE_NOOP("Localizable", "The app relaunches automatically because we have detected the app network "
                                   "problem."),
        QT_TRANSLATE_NOOP("Localizable", "Network problem"),
        QT_TRANSLATE_NOOP("Localizable", "Screenshot Saved"),
        QT_TRANSLATE_NOOP("Localizable", "We've saved your screenshot to Velmo"),
        QT_TRANSLATE_NOOP("Localizable", "Could not save changes while quitting. Quit anyway?"),
        QT_TRANSLATE_NOOP("Localizable", "Quitting now will lose any changes you have made since the last successful save"),
        QT_TRANSLATE_NOOP("Localizable", "Quit anyway"),
        QT_TRANSLATE_NOOP("Localizable", "To grant Velmo permission to access your camera, open your system settings, "
                                   "go to Privacy > Camera, and allow Velmo to use the camera."),
        QT_TRANSLATE_NOOP("Localizable", "To grant Velmo permission to access your microphone, open your system "
                                   "settings, go to Privacy > Microphone, and allow Velmo to use the microphone."),
        QT_TRANSLATE_NOOP("Localizable", "To grant Velmo permission to access your screen recording, open your system "
                                   "settings, go to Privacy > Screen Sharing, and allow Velmo to record the screen."),
        QT_TRANSLATE_NOOP("Localizable", "To grant Velmo permission to access your location service, open your system "
                                   "settings, go to Privacy > Location Services, and allow Velmo to use the location "
                                   "service."),
    };
};

// --- Capture and library notes ----------------------------------------------------------------------------------

enum class StatusMessage {
    // noInternetUploadNote places this text before the file name and noInternetToDrive after it,
    // adding the spaces itself. Neither text should therefore gain a space at its edge.
    unableToUploadFile,
    // It begins in lower case because it continues a sentence, so it does not read as a message by
    // itself.
    noInternetToDrive,
    screenshotSavedToScreenCapture,
    muteDisabledWhileRecording,
    recordingFinished,
    rotateDisabledInSplitScreen,
    slowOrNoInternet,
    moveNotSupported,
};

template <>
struct EnumTexts<StatusMessage> {
    static constexpr bool kShown = true;
    // The first two entries are translated as separate fragments. The file name stays between them
    // in every language, so a translation has to suit that word order.
    static constexpr std::array<const char*, 8> kRaw{
        QT_TRANSLATE_NOOP("Localizable", "Unable to upload file"),
        QT_TRANSLATE_NOOP("Localizable", "to drive because there is no internet Connection"),
        QT_TRANSLATE_NOOP("Localizable", "We've saved your screenshot to Velmo/Screens Capture"),
        QT_TRANSLATE_NOOP("Localizable", "Mute is disabled while recording"),
        QT_TRANSLATE_NOOP("Localizable", "Recording Finished"),
        QT_TRANSLATE_NOOP("Localizable", "rotate disabled in split screen"),
        QT_TRANSLATE_NOOP("Localizable", "Slow Internet / No Internet Detected"),
        QT_TRANSLATE_NOOP("Localizable", "File to File or Folder to File move is not supported"),
    };
};

// The note for a capture that cannot be uploaded for want of a connection.
QString noInternetUploadNote(const QString& fileName);

// --- Upload and loading texts -----------------------------------------------------------------------------------

enum class UploadText {
    selectStorage,
    imagesNotForYouTube,
    oneVideoAtATime,
    singleVideoOnly,
    uploading,
    // The text is "files" in lower case, unlike "Files" in DisplayText and SectionHeader. The
    // lookup is case-sensitive, so this word has its own translation.
    files,
    uploaded,
    // "out of" carries no spaces at its edges, and neither do "Uploading", "files" and "Uploaded".
    // Code that combines them with numbers has to add the separators.
    outOf,
    // The three dots are part of the text, so "Loading..." and "Loading" are two cases with two
    // translations, not one word with an optional ending.
    loadingEllipsis,
    loading,
    uploadingToGDrive,
    uploadingToYouTube,
};

template <>
struct EnumTexts<UploadText> {
    static constexpr bool kShown = true;
    // The order follows the cases, from selectStorage at 0 to uploadingToYouTube at 11. The
    // similar "Uploading" at position 4 is a separate entry from the two full sentences at the
    // end.
    static constexpr std::array<const char*, 12> kRaw{
        QT_TRANSLATE_NOOP("Localizable", "Please select the storage for upload"),
        QT_TRANSLATE_NOOP("Localizable", "Images cannot be uploaded to Youtube"),
        QT_TRANSLATE_NOOP("Localizable", "Please upload one video file at a time"),
        QT_TRANSLATE_NOOP("Localizable", "Upload cannot be done. Please select only single video file to upload"),
        QT_TRANSLATE_NOOP("Localizable", "Uploading"),
        QT_TRANSLATE_NOOP("Localizable", "files"),
        QT_TRANSLATE_NOOP("Localizable", "Uploaded"),
        QT_TRANSLATE_NOOP("Localizable", "out of"),
        QT_TRANSLATE_NOOP("Localizable", "Loading..."),
        QT_TRANSLATE_NOOP("Localizable", "Loading"),
        QT_TRANSLATE_NOOP("Localizable", "Uploading file to G-Drive..."),
        QT_TRANSLATE_NOOP("Localizable", "Uploading file to YouTube..."),
    };
};

// --- Field validation outcomes ----------------------------------------------------------------------------------

enum class PasswordCheck { required, tooShort, rules, success };

template <>
struct EnumTexts<PasswordCheck> {
    static constexpr bool kShown = true;
    // The third text contains a line break, which belongs to the catalogue key and reaches the
    // display as it is. Success is a case with its own text, so a caller has to compare with
    // PasswordCheck::success; a non-empty text does not signal a failure.
    static constexpr std::array<const char*, 4> kRaw{
        QT_TRANSLATE_NOOP("Localizable", "Password is Required"),
        QT_TRANSLATE_NOOP("Localizable", "Password must have at least 6 characters"),
        QT_TRANSLATE_NOOP("Localizable", "A password must be at least 6 characters long. \n"
                                   "A password should contain characters from uppercase letters (A-Z)"),
        QT_TRANSLATE_NOOP("Localizable", "Password Success"),
    };
};

// The order puts three failures before success, so success is 3 here and in PasswordCheck but 2 in
// RegistrationResult. Compare with the named case rather than with a number.
enum class UsernameCheck { empty, tooLong, invalidCharacters, success };

template <>
struct EnumTexts<UsernameCheck> {
    static constexpr bool kShown = true;
    // The limit of 50 and the list of permitted characters are wording only and must be edited by
    // hand if the rule changes. "Success" is also the raw text of StoreKey::success, but that one
    // cannot be passed to localized.
    static constexpr std::array<const char*, 4> kRaw{
        QT_TRANSLATE_NOOP("Localizable", "Please enter name"),
        QT_TRANSLATE_NOOP("Localizable", "Username shouldn't contain more than 50 characters"),
        QT_TRANSLATE_NOOP("Localizable", "Invalid name, a name may contain only letters, spaces, hyphens, apostrophes "
                                   "and periods"),
        QT_TRANSLATE_NOOP("Localizable", "Success"),
    };
};

enum class RegistrationResult { userExists, invalidCredentials, success };

template <>
struct EnumTexts<RegistrationResult> {
    static constexpr bool kShown = true;
    // "Register Success" differs from "Register Successful" in MessageText::registerSuccessful, so
    // the two need separate translations and neither can be found through the other's enumeration.
    static constexpr std::array<const char*, 3> kRaw{
        QT_TRANSLATE_NOOP("Localizable", "User with this email already exists"),
        QT_TRANSLATE_NOOP("Localizable", "Please enter valid credentials"),
        QT_TRANSLATE_NOOP("Localizable", "Register Success"),
    };
};

// --- Library-search notification names --------------------------------------------------------------------------

enum class SearchNotification { searchLibraryContents, searchLibraryDataSourceProvider, searchResultNotifier };

// With kShown false, these identifiers are available through rawValue and fromRawValue but not
// through localized, so a translation can never alter a name that sender and receiver must agree
// on.
template <>
struct EnumTexts<SearchNotification> {
    static constexpr bool kShown = false;
    // The leading k belongs to the text but not to the enumerator: "kSearchResultNotifier" gives
    // SearchNotification::searchResultNotifier, while "searchResultNotifier" gives none.
    static constexpr std::array<const char*, 3> kRaw{
        "kSearchLibraryContents",
        "kSearchLibraryDataSourceProvider",
        "kSearchResultNotifier",
    };
};

// User-info key of "kSearchLibraryDataSourceProvider": the library's current listing.
inline constexpr char kSearchDataSourceKey[] = "dataSource";

// --- Home window tabs -------------------------------------------------------------------------------------------

// "Cameras" 0, "Library" 1, "Settings" 2 (exact match); any other title names no tab.
std::optional<int> tabIndex(const QString& title);
