/*
 * Drives the recording settings page through its widgets and checks what reaches the preferences.
 * Each page is built over synthetic inputs whose device list a test can change, and it is used
 * only once it has reported its microphones. Choices are made by clicks or by setting a combo box
 * and calling its action. The stored values are then read back, directly or by opening a second
 * page over the same preferences.
 */
#include "SyntheticRecordingInputs.h"

#include "recording/RecordVC.h"
#include "core/PreferenceKeys.h"
#include "core/Preferences.h"
#include "support/TestEnvironment.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class RecordVCTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The tests start from preferences without any of the page's keys, because showing a
        // default and showing a stored value are different cases here.
        Preferences::resetShared();
        for (const char* key : {PreferenceKeys::kVideoQuality, PreferenceKeys::kImageFileFormat,
                                PreferenceKeys::kVideoFileFormat, PreferenceKeys::kMicStatus,
                                PreferenceKeys::kMicComboxValue})
            Preferences::shared().removeObjectForKey(QLatin1String(key));
        // The first two devices share a name on purpose: they can be told apart only by their
        // identifiers.
        inputs->devices = {{QStringLiteral("alsa_input.usb-mic"), QStringLiteral("Desk microphone")},
                           {QStringLiteral("alsa_input.webcam"), QStringLiteral("Desk microphone")},
                           {QStringLiteral("alsa_input.pci"), QStringLiteral("Built-in audio")}};
    }

    // A new page, shown, once its microphone list has arrived.
    std::unique_ptr<RecordVC> openPage()
    {
        auto page = std::make_unique<RecordVC>(inputs);
        // The spy is connected before the page is shown, so a list that arrives during show() is
        // counted as well.
        QSignalSpy listed(page.get(), &RecordVC::microphonesListed);
        page->resize(420, 520);
        page->show();
        EXPECT_TRUE(TestEnvironment::waitFor([&] { return listed.count() > 0; }));
        return page;
    }

    // Tells an absent key from one that holds 0, which reading the value as an integer would not.
    static bool stored(const char* key) { return Preferences::shared().contains(QLatin1String(key)); }

    std::shared_ptr<SyntheticRecordingInputs> inputs = std::make_shared<SyntheticRecordingInputs>();
};

TEST_F(RecordVCTest, WithNothingStoredShowsTheDefaultsAndWritesNothing)
{
    auto page = openPage();
    EXPECT_EQ(page->selectedQuality(), 1);
    EXPECT_EQ(page->imageFileFormatComboBox()->currentIndex(), 0);
    EXPECT_EQ(page->fileFormatCombobox()->currentIndex(), 0);
    EXPECT_TRUE(page->micSwitchOn());
    EXPECT_EQ(page->microphoneComboBox()->currentText(), QStringLiteral("Desk microphone"));
    // Opening the page must not write its defaults. A key that is present would look like a choice
    // the user had made.
    for (const char* key : {PreferenceKeys::kVideoQuality, PreferenceKeys::kImageFileFormat,
                            PreferenceKeys::kVideoFileFormat, PreferenceKeys::kMicStatus,
                            PreferenceKeys::kMicComboxValue})
        EXPECT_FALSE(stored(key)) << key;
}

TEST_F(RecordVCTest, EachChoiceIsStoredAtOnce)
{
    auto page = openPage();
    QTest::mouseClick(page->qualitySegments().at(2), Qt::LeftButton);
    EXPECT_EQ(Preferences::shared().integerForKey(QLatin1String(PreferenceKeys::kVideoQuality)), 2);
    // Setting the index from code does not stand for the user's choice, so the action that stores
    // it is called explicitly. The same holds for the other combo boxes.
    page->imageFileFormatComboBox()->setCurrentIndex(1);
    page->imageFileFormatComboboxAction();
    EXPECT_EQ(Preferences::shared().integerForKey(QLatin1String(PreferenceKeys::kImageFileFormat)), 1);
    page->fileFormatCombobox()->setCurrentIndex(3);
    page->videoFormatAction();
    EXPECT_EQ(Preferences::shared().integerForKey(QLatin1String(PreferenceKeys::kVideoFileFormat)), 3);
    // The switch shows on while nothing is stored; two flips store "1".
    QTest::mouseClick(page->micSwitchView(), Qt::LeftButton);
    EXPECT_EQ(Preferences::shared().stringForKey(QLatin1String(PreferenceKeys::kMicStatus)), QStringLiteral("0"));
    QTest::mouseClick(page->micSwitchView(), Qt::LeftButton);
    EXPECT_EQ(Preferences::shared().stringForKey(QLatin1String(PreferenceKeys::kMicStatus)), QStringLiteral("1"));
    EXPECT_TRUE(page->micSwitchOn());
    // Two devices of one name stay distinct: the identifier is stored.
    page->microphoneComboBox()->setCurrentIndex(1);
    page->microphoneComboBoxAction();
    EXPECT_EQ(Preferences::shared().stringForKey(QLatin1String(PreferenceKeys::kMicComboxValue)),
              QStringLiteral("alsa_input.webcam"));
    // With no entry selected (the user typed), nothing is written.
    page->microphoneComboBox()->setCurrentIndex(-1);
    // An index of -1 has no identifier behind it, so the action must leave the earlier choice in
    // place.
    page->microphoneComboBox()->setEditText(QStringLiteral("typed"));
    page->microphoneComboBoxAction();
    EXPECT_EQ(Preferences::shared().stringForKey(QLatin1String(PreferenceKeys::kMicComboxValue)),
              QStringLiteral("alsa_input.webcam"));

    // A reopened page shows what was stored.
    page = openPage();
    EXPECT_EQ(page->selectedQuality(), 2);
    EXPECT_EQ(page->imageFileFormatComboBox()->currentIndex(), 1);
    EXPECT_EQ(page->fileFormatCombobox()->currentIndex(), 3);
    EXPECT_EQ(page->microphoneComboBox()->currentText(), QStringLiteral("Desk microphone"));
}

// Falling back to the first device changes the display alone. The stored identifier "gone" stays,
// so the microphone is chosen again once it is plugged back in.
TEST_F(RecordVCTest, AnUnpluggedMicrophoneShowsTheFirstDeviceAndKeepsTheStoredOne)
{
    Preferences::shared().setValue(QLatin1String(PreferenceKeys::kMicComboxValue), QStringLiteral("gone"));
    auto page = openPage();
    EXPECT_EQ(page->microphoneComboBox()->currentText(), QStringLiteral("Desk microphone"));
    EXPECT_EQ(Preferences::shared().stringForKey(QLatin1String(PreferenceKeys::kMicComboxValue)),
              QStringLiteral("gone"));
    // An identifier that is in the list selects its own entry, here the third, so the fallback
    // does not hide a working choice.
    Preferences::shared().setValue(QLatin1String(PreferenceKeys::kMicComboxValue), QStringLiteral("alsa_input.pci"));
    page = openPage();
    EXPECT_EQ(page->microphoneComboBox()->currentText(), QStringLiteral("Built-in audio"));
}

TEST_F(RecordVCTest, WithoutAudioInputTheListGivesWayToANote)
{
    // The list has to be emptied before openPage(), which builds the page and waits for its
    // devices. The page reports an empty list too, so that wait still ends.
    inputs->devices.clear();
    auto page = openPage();
    EXPECT_TRUE(page->microphoneComboBox()->isHidden());
    EXPECT_FALSE(page->microphoneComboBox()->isEnabled());
    // isHidden() reads the widget's own flag, so the result does not depend on whether its window
    // is on screen.
    EXPECT_FALSE(page->internalLbl()->isHidden());
    EXPECT_TRUE(page->audioDeviceList().isEmpty());
}

} // namespace
