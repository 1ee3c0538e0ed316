#pragma once

#include "accounts/LogInVC.h"
#include "accounts/PasswordPair.h"
#include "core/InstallSettings.h"
#include "store/DriveProvider.h"
#include "store/StoreFixture.h"
#include "support/TestEnvironment.h"
#include "widgets/Coordinator.h"
#include "widgets/FakeAlertDisplay.h"

#include <QLineEdit>

#include <optional>
#include <QTest>

// A Google Drive client that is already signed in.
class SignedInDrive : public DriveProvider {
public:
    bool isSignedIn() const override { return true; }
    void runSigninDrive(std::function<void()> done) override { done(); }
    void uploadFilesToGoogleDrive(bool, Completion completion) override { completion(false); }
    void uploadFilesToGoogleDriveFolder(const QString&, Completion completion) override { completion(false); }
    QString getUserEmail() const override { return QStringLiteral("teacher@gmail.example"); }
};

// A fresh store and preferences, alerts answered by a fake, and the screens' segues recorded instead of followed.
class AccountFixture : public StoreFixture {
protected:
    void SetUp() override
    {
        StoreFixture::SetUp();
        AlertDisplay::setShared(&alerts);
        LogInVC::setSegueHandler([this](QWidget*, const QString& id) { segues.append(id); });
    }
    void TearDown() override
    {
        LogInVC::setSegueHandler({});
        AlertDisplay::setShared(nullptr);
        InstallSettings::shared().clearOverrides();
        Coordinator::resetShared();
        StoreFixture::TearDown();
    }

    QStringList alertTexts() const
    {
        QStringList texts;
        for (const auto& shown : alerts.shown)
            texts.append(shown.panel.informativeText.isEmpty() ? shown.panel.messageText : shown.panel.informativeText);
        return texts;
    }
    // The style of the last alert that showed text.
    std::optional<AlertStyle> styleOf(const QString& text) const
    {
        std::optional<AlertStyle> style;
        for (const auto& shown : alerts.shown)
            if (shown.panel.informativeText == text || shown.panel.messageText == text)
                style = shown.panel.style;
        return style;
    }
    bool waitForAlert(const QString& text)
    {
        // Hashing a password takes seconds on a busy machine.
        return TestEnvironment::waitFor([&] { return alertTexts().contains(text); });
    }

    static void type(QLineEdit* field, const QString& text)
    {
        field->clear();
        // Key events carry ASCII only; other text arrives as an input method commits it.
        bool ascii = true;
        for (QChar c : text)
            ascii = ascii && c.unicode() < 0x80;
        if (ascii)
            QTest::keyClicks(field, text);
        else
            field->insert(text);
    }
    // Types into whichever field of the pair shows.
    static void type(PasswordPair* pair, const QString& text)
    {
        type(pair->plainShown() ? pair->plainField() : pair->secureField(), text);
    }

    FakeAlertDisplay alerts;
    QStringList segues;
};
