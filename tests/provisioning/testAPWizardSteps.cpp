// The home-network and the camera name and passcode steps as the user fills them in: what each refuses, with
// which message, and what it hands the access-point session.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "camera/wifi/CameraInstallKeys.h"
#include "camera/wifi/UUEncodeLogic.h"
#include "camera/wifi/WiFiCamera.h"
#include "core/GlobalVariables.h"
#include "core/InstallSettings.h"
#include "core/Preferences.h"
#include "core/Timing.h"
#include "provisioning/APSaveCameraVC.h"
#include "provisioning/APSecretRow.h"
#include "provisioning/APWifiConnectVC.h"
#include "provisioning/WifiDiscovery.h"
#include "sim/CameraSimulator.h"
#include "support/TestEnvironment.h"
#include "widgets/FakeAlertDisplay.h"

namespace {
// Base for the tests of the two wizard steps. Alerts go to a fake display that records them, and
// the camera description is fetched from the simulator. The steps reach the session, the camera
// directory and the flags through services, so a test can look at the session to see what a step
// handed over. Just the description port is redirected to the simulator; the command port is not
// overridden here.
class APWizardSteps : public ::testing::Test {
protected:
    void SetUp() override
    {
        Timing::setScale(0.05);
        AlertDisplay::setShared(&alerts);
        ASSERT_TRUE(sim.start(CameraSimulator::Config{QHostAddress(QStringLiteral("127.0.0.1")), 0, 0, 0, false}));
        InstallSettings::shared().set(QString(CameraInstallKeys::kDescriptionPort), sim.httpPort());
        // The session's gateway function reads this when it is called, so setting it after the
        // session was constructed is early enough.
        cameraGatewayIP() = QStringLiteral("127.0.0.1");
        // The network step offers this name as its initial choice, which HomeNetworkForm checks
        // before typing over it.
        GlobalVariables::wifiSSID() = QStringLiteral("Home");
        session.createSocket();
        services.session = &session;
        services.cameras = &GlobalVariables::cameraDirectory();
        services.flags = &GlobalVariables::interfaceFlags();
    }
    void TearDown() override
    {
        // The fake display is a member of the fixture and is destroyed after TearDown, so the
        // shared pointer to it has to be dropped here.
        AlertDisplay::resetShared();
        InstallSettings::shared().clearOverrides();
        GlobalVariables::isOpenNetwork() = false;
        Timing::setScale(1.0);
    }

    // The home-network step with its link watch stopped, so only the form is looked at.
    std::unique_ptr<APWifiConnectVC> networkStep(bool openNetwork)
    {
        // Set before the step is constructed, so that the form comes up for the right kind of
        // network.
        GlobalVariables::isOpenNetwork() = openNetwork;
        auto step = std::make_unique<APWifiConnectVC>(services);
        step->stopSessionWatch();
        return step;
    }

    QStringList alertTexts() const
    {
        QStringList texts;
        for (const auto& shown : alerts.shown)
            texts << shown.panel.informativeText;
        return texts;
    }

    FakeAlertDisplay alerts;
    CameraSimulator sim;
    WifiDiscovery session{GlobalVariables::interfaceFlags(), [] { return cameraGatewayIP(); }};
    APWizardServices services;
};

// The strings are UTF-8. For an open network the test types no password, so that field has to stay
// empty in the table for the final comparison to hold.
struct NetworkCase {
    const char* name;
    bool open;
    const char* ssid;
    const char* password;
    const char* alert; // empty: the settings go to the camera
};

class HomeNetworkForm : public APWizardSteps, public ::testing::WithParamInterface<NetworkCase> {};
}

// Fills in the form, presses the connect button and follows one of two outcomes: an alert with the
// session untouched and the form still showing, or no alert with name and password in the session
// and the connecting view showing.
TEST_P(HomeNetworkForm, RefusesWhatTheCameraCannotJoin)
{
    const NetworkCase& c = GetParam();
    auto step = networkStep(c.open);
    EXPECT_EQ(step->wifiComboBox->currentText(), QStringLiteral("Home"));
    step->wifiComboBox->setEditText(QString::fromUtf8(c.ssid));
    // Pure ASCII has the same bytes in UTF-8 and Latin-1, which is what the comparison below
    // relies on: "12345678" is typed key by key, while "pässwörd-lang" has two more bytes in UTF-8
    // and is inserted in one go.
    const QString password = QString::fromUtf8(c.password);
    // Typing reaches ASCII keys only; other letters are pasted in.
    if (c.open)
        ;
    else if (QByteArray(c.password) == password.toLatin1() && password.toLatin1().size() == password.size())
        QTest::keyClicks(step->passwordView->secureField(), password);
    else
        step->passwordView->secureField()->insert(password);
    QTest::mouseClick(step->connectBtn, Qt::LeftButton);
    // Alerts come up on the event loop's next turn.
    TestEnvironment::waitFor([&] { return !alerts.shown.isEmpty(); }, *c.alert ? 5000 : 100);
    // When no alert is expected, the wait above simply runs out after its short limit. Its result
    // is ignored because the checks in both branches decide the test.
    if (*c.alert) {
        EXPECT_EQ(alertTexts(), QStringList{QString::fromUtf8(c.alert)});
        EXPECT_TRUE(session.ssidUsername.isEmpty());
        // isVisibleTo() is used because the step itself is not shown: isVisible() would be false
        // for both views, whichever of them the step had chosen.
        EXPECT_TRUE(step->connectWifiView->isVisibleTo(step.get()));
        return;
    }
    EXPECT_TRUE(alerts.shown.isEmpty());
    // The settings are handed over at step 3, the step in which the session works through its file
    // commands.
    EXPECT_EQ(session.step, 3);
    EXPECT_EQ(session.ssidUsername, QString::fromUtf8(c.ssid));
    EXPECT_EQ(session.ssidPassword(), QString::fromUtf8(c.password));
    EXPECT_TRUE(step->wifiConnectingView->isVisibleTo(step.get()));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HomeNetworkForm,
    ::testing::Values(NetworkCase{"EmptyName", false, "", "Secret-Pass-42", "Please select wifi name"},
                      NetworkCase{"SevenCharacters", false, "Home", "1234567", "Please enter correct password"},
                      NetworkCase{"EightCharacters", false, "Home", "12345678", ""},
                      NetworkCase{"OpenNetworkNoPassword", true, "Cafe", "", ""},
                      NetworkCase{"PasswordOutsideAscii", false, "Home", "pässwörd-lang",
                                  "The password must be 8 to 63 printable ASCII characters, or 64 hexadecimal "
                                  "digits."}),
    [](const ::testing::TestParamInfo<NetworkCase>& info) { return std::string(info.param.name); });

// The row holds two fields for one secret, a masked and a plain one, with a button that swaps
// them. On an open network the masked field is read-only and the button disabled;
// setPasswordStatus(false) lifts both.
TEST_F(APWizardSteps, OpenNetworkLocksThePasswordAndTheEyeSwapsTheFields)
{
    auto step = networkStep(true);
    APSecretRow* row = step->passwordView;
    EXPECT_TRUE(row->secureField()->isReadOnly());
    EXPECT_FALSE(row->showHideButton()->isEnabled());
    EXPECT_EQ(row->secureField()->placeholderText(), QStringLiteral("No password required for this WiFi"));
    step->setPasswordStatus(false);
    EXPECT_FALSE(row->secureField()->isReadOnly());
    EXPECT_EQ(row->secureField()->placeholderText(), QStringLiteral("password"));
    QTest::keyClicks(row->secureField(), QStringLiteral("abc"));
    EXPECT_FALSE(row->isPlainShown());
    QTest::mouseClick(row->showHideButton(), Qt::LeftButton);
    EXPECT_TRUE(row->isPlainShown());
    // Typing goes on in the plain field after the swap, so "abc" has to have been carried over for
    // the row to read "abcdef". The last check shows that the masked field follows as well.
    QTest::keyClicks(row->plainField(), QStringLiteral("def"));
    EXPECT_EQ(row->text(), QStringLiteral("abcdef"));
    EXPECT_EQ(row->secureField()->text(), row->plainField()->text());
}

namespace {
// Null and empty differ for cameraName: null keeps the name the camera reported, an empty string
// clears the field before the Done button is pressed.
struct PasscodeCase {
    const char* name;
    const char* cameraName; // typed over the camera's own name; nullptr leaves it, "" empties it
    const char* passcode;
    const char* alert;      // empty: the name and passcode go to the camera
    const char* written;    // the name sent
};

class CameraNameForm : public APWizardSteps, public ::testing::WithParamInterface<PasscodeCase> {};
}

TEST_P(CameraNameForm, ChecksThePasscodeAndNamesTheCamera)
{
    const PasscodeCase& c = GetParam();
    APSaveCameraVC step(services);
    // The step fetches the description by itself once constructed. Typing before it arrives would
    // race with the step filling in the camera's name.
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return !step.deviceInfo().isEmpty(); }));
    EXPECT_EQ(step.cameraNameTxtField->text(), sim.state().name);
    if (c.cameraName) {
        step.cameraNameTxtField->clear();
        QTest::keyClicks(step.cameraNameTxtField, QString::fromUtf8(c.cameraName));
    }
    QTest::keyClicks(step.passcodeView->secureField(), QString::fromUtf8(c.passcode));
    QTest::mouseClick(step.doneBtn, Qt::LeftButton);
    TestEnvironment::waitFor([&] { return !alerts.shown.isEmpty(); }, *c.alert ? 5000 : 100);
    if (*c.alert) {
        ASSERT_EQ(alerts.shown.size(), 1);
        EXPECT_EQ(alerts.shown.front().panel.messageText, QStringLiteral("Invalid password"));
        EXPECT_EQ(alerts.shown.front().panel.informativeText, QString::fromUtf8(c.alert));
        // Still false, so a refused passcode has not started a name change in the session.
        EXPECT_FALSE(session.isNameChange);
        return;
    }
    EXPECT_TRUE(alerts.shown.isEmpty());
    // Read after the click because the step may replace the text: with an empty field, the model
    // name from the description is put in.
    EXPECT_EQ(step.cameraNameTxtField->text(), QString::fromUtf8(c.written));
    EXPECT_EQ(session.isNameChange, true);
    // A name change starts at step 1, unlike the home-network settings, which are handed over at
    // step 3.
    EXPECT_EQ(session.step, 1);
    EXPECT_EQ(session.updatedCameraPasscode(), QString::fromUtf8(c.passcode));
    // With the button disabled, a second click cannot hand the same change over again.
    EXPECT_FALSE(step.doneBtn->isEnabled());
}

// A space is accepted in a passcode although the alert speaks of alphanumeric values, while a
// hyphen is refused. Three characters are too few, but none at all is fine when the name is new.
INSTANTIATE_TEST_SUITE_P(
    Cases, CameraNameForm,
    ::testing::Values(PasscodeCase{"Hyphen", nullptr, "ab-12", "Please enter alphanumeric value only", ""},
                      PasscodeCase{"ThreeLetters", nullptr, "abc",
                                   "Passcode should be greater than or equal to 4 digits", ""},
                      PasscodeCase{"LettersSpaceDigits", nullptr, "ab 12", "", "Velmo Sim"},
                      PasscodeCase{"EmptyNameTakesTheModel", "", "4321", "", "QorxView Z41K"},
                      PasscodeCase{"NewNameNoPasscode", "Room 12", "", "", "Room 12"}),
    [](const ::testing::TestParamInfo<PasscodeCase>& info) { return std::string(info.param.name); });

// The limits apply while typing: 30 letters leave 24 in the name field, and of "abcdefghij" the
// first eight stay.
TEST_F(APWizardSteps, NamesKeepAtMostTwentyFourCharactersAndPasscodesEight)
{
    APSaveCameraVC step(services);
    QTest::keyClicks(step.cameraNameTxtField, QString(30, QLatin1Char('n')));
    EXPECT_EQ(step.cameraNameTxtField->text().size(), 24);
    QTest::keyClicks(step.passcodeView->secureField(), QStringLiteral("abcdefghij"));
    EXPECT_EQ(step.passcodeView->text(), QStringLiteral("abcdefgh"));
}

TEST_F(APWizardSteps, UnchangedNameAndNoPasscodeWriteNothing)
{
    APSaveCameraVC step(services);
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return !step.deviceInfo().isEmpty(); }));
    QTest::mouseClick(step.doneBtn, Qt::LeftButton);
    TestEnvironment::waitFor([&] { return !alerts.shown.isEmpty(); }, 100);
    EXPECT_FALSE(session.isNameChange);
    // The button stays enabled, so the user can still change something and press it again.
    EXPECT_TRUE(step.doneBtn->isEnabled());
    EXPECT_TRUE(alerts.shown.isEmpty());
}

// A camera that never confirms a new name (given without a passcode) is never reported as set up: the same name is
// sent again, and in the end the user hears that it failed and what to do; the camera is neither switched nor
// stored.
TEST_F(APWizardSteps, ARenameWithoutPasscodeThatTheCameraNeverConfirmsEndsInAFailure)
{
    APSaveCameraVC step(services);
    bool home = false;
    step.setHomeSegue([&home] { home = true; });
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return !step.deviceInfo().isEmpty(); }));
    // Selecting the old name makes the first key replace it; otherwise "Room 12" would be added to
    // the name the camera reported.
    step.cameraNameTxtField->selectAll();
    QTest::keyClicks(step.cameraNameTxtField, QStringLiteral("Room 12"));
    QTest::mouseClick(step.doneBtn, Qt::LeftButton);
    // The home callback marks the end of the attempts. It gets a longer limit than the other waits
    // because the resends have to run out first.
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return home; }, 10000)) << "the step never gave up";
    ASSERT_EQ(alerts.shown.size(), 1);
    EXPECT_EQ(alerts.shown.front().panel.messageText, QStringLiteral("Failed to change camera Information"));
    EXPECT_TRUE(alerts.shown.front().panel.informativeText.contains(QStringLiteral("open it again from the camera list")));
    EXPECT_FALSE(step.wifiSuccessView->isVisibleTo(&step));
    // Every resend wrote the new name; none fell back to switching the camera under its old one.
    EXPECT_EQ(session.updatedCameraName, UUEncodeLogic().encodeString(QStringLiteral("Room 12")));
    EXPECT_FALSE(step.camNameUpdatedToCam());
}

// Says whether the description is available and what is typed after the old name has been deleted.
struct BlankNameCase {
    const char* name;
    bool describedCamera; // the camera's description (with its model name) arrived
    const char* typed;
};

class BlankCameraName : public APWizardSteps, public ::testing::WithParamInterface<BlankNameCase> {};

// No camera is given a blank name: without the camera's model to name it after, an empty or blank name with a
// passcode is refused with a word, and nothing goes to the camera.
TEST_P(BlankCameraName, IsRefused)
{
    // Has to be set before the step is constructed, because the step requests the description on
    // its own.
    if (!GetParam().describedCamera)
        sim.setDescriptionResponse(404, "<html/>", "text/html");
    APSaveCameraVC step(services);
    if (GetParam().describedCamera)
        ASSERT_TRUE(TestEnvironment::waitFor([&] { return !step.deviceInfo().isEmpty(); }));
    else
        TestEnvironment::waitFor([&] { return sim.descriptionRequestCount() > 0; });
    step.cameraNameTxtField->selectAll();
    QTest::keyClick(step.cameraNameTxtField, Qt::Key_Delete);
    QTest::keyClicks(step.cameraNameTxtField, QString::fromUtf8(GetParam().typed));
    // A valid passcode, so that the refusal can only be about the name.
    QTest::keyClicks(step.passcodeView->secureField(), QStringLiteral("4321"));
    QTest::mouseClick(step.doneBtn, Qt::LeftButton);
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return !alerts.shown.isEmpty(); }));
    EXPECT_EQ(alerts.shown.front().panel.informativeText, QStringLiteral("Please enter a name for the camera."));
    EXPECT_FALSE(session.isNameChange);
    EXPECT_TRUE(step.doneBtn->isEnabled());
}

// With a description, an empty name falls back to the model, as EmptyNameTakesTheModel shows.
// Three spaces do not: they are refused whether or not the model is known.
INSTANTIATE_TEST_SUITE_P(Cases, BlankCameraName,
                         ::testing::Values(BlankNameCase{"EmptyWithoutDescription", false, ""},
                                           BlankNameCase{"SpacesWithoutDescription", false, "   "},
                                           BlankNameCase{"Spaces", true, "   "}),
                         [](const ::testing::TestParamInfo<BlankNameCase>& info) { return std::string(info.param.name); });

// The camera's MAC address is its own text: a camera that reports another setting's name in its place cannot
// overwrite that setting when its set-up time is kept.
TEST_F(APWizardSteps, ACameraCannotOverwriteASettingWithItsMacAddress)
{
    // The value that must survive. The camera is then made to report this very key as its MAC
    // address.
    Preferences::shared().setValue(QStringLiteral("LoginType"), 3);
    sim.state().macAddress = QStringLiteral("LoginType");
    {
        // The inner block destroys the step before the setting is read back, so anything the step
        // stores up to its end is covered by the check.
        APSaveCameraVC step(services);
        ASSERT_TRUE(TestEnvironment::waitFor([&] { return !step.deviceInfo().isEmpty(); }));
        ASSERT_EQ(step.deviceInfo().value(QStringLiteral("deviceMacAddress")).toString(), QStringLiteral("LoginType"));
    }
    EXPECT_EQ(Preferences::shared().integerForKey(QStringLiteral("LoginType")), 3);
    // Preferences are shared and TearDown does not reset them, so the key is removed here to keep
    // it out of later tests.
    Preferences::shared().removeObjectForKey(QStringLiteral("LoginType"));
}

TEST_F(APWizardSteps, CountdownStartsAtFortyAndCountsDownAfterTheSwitch)
{
    APSaveCameraVC step(services);
    EXPECT_EQ(step.connectionTimerText->text(), QStringLiteral("Time left: 40 sec"));
    // Calls the session's callback directly, so no switch command or camera answer is needed. It
    // swaps the information view for the success view and starts the countdown, which stood at 40
    // until then.
    step.updateSwitchModeStatus(QStringLiteral("Home"));
    EXPECT_TRUE(step.wifiSuccessView->isVisibleTo(&step));
    EXPECT_FALSE(step.camInfoView->isVisibleTo(&step));
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return step.connectionTimerMin() == 39; }));
    EXPECT_EQ(step.connectionTimerText->text(), QStringLiteral("Time left: 39 sec"));
}
