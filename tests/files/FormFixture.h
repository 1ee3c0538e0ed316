#pragma once

#include "FakeGoogleDriveFiles.h"
#include "FilesFixture.h"
#include "widgets/FakeAlertDisplay.h"

#include "core/InstallSettings.h"
#include "files/FileOperationNames.h"
#include "widgets/Alert.h"
#include "widgets/LoaderView.h"

#include <QTcpServer>

// The file forms' world: alerts answered by a fake, a fake Google Drive, a drive host that answers or not, and a
// record of every notification the forms post.
class FormFixture : public FilesFixture {
protected:
    void SetUp() override
    {
        FilesFixture::SetUp();
        Alert::resetShared();
        LoaderView::resetShared();
        AlertDisplay::setShared(&alerts);
        drive = FakeGoogleDriveFiles::install();
        recordPosts({FileOperationNames::kMenuOptionsDismiss, FileOperationNames::kShowEditName,
                     FileOperationNames::kMoveFileFolder, FileOperationNames::kReloadForDelete,
                     FileOperationNames::kCloseNestedPopOver, FileOperationNames::kEditReload,
                     FileOperationNames::kCancelEdit, FileOperationNames::kReload,
                     FileOperationNames::kReloadForMoveCancelled});
    }
    void TearDown() override
    {
        AlertDisplay::setShared(nullptr);
        Alert::resetShared();
        GoogleDriveFiles::setFactory({});
        InstallSettings::shared().clearOverrides();
        FilesFixture::TearDown();
    }

    // The drive host answers (a loopback listener) or not (a closed port).
    void driveHost(bool reachable)
    {
        quint16 port = 0;
        if (reachable) {
            ASSERT_TRUE(m_host.isListening() || m_host.listen(QHostAddress::LocalHost));
            port = m_host.serverPort();
        } else {
            QTcpServer probe;
            ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
            port = probe.serverPort();
        }
        InstallSettings::shared().set(QStringLiteral("reachability/driveHost"), QStringLiteral("127.0.0.1"));
        InstallSettings::shared().set(QStringLiteral("reachability/driveHostPort"), port);
    }

    // Lets queued main-thread work and worker answers run.
    void settle(int ms = 300) { TestEnvironment::waitFor([] { return false; }, ms); }
    bool waitForPost(const QString& name, int ms = 5000)
    {
        return TestEnvironment::waitFor([&] { return posted.contains(name); }, ms);
    }
    QStringList alertTitles() const
    {
        QStringList titles;
        for (const auto& shown : alerts.shown)
            titles << shown.panel.messageText;
        return titles;
    }

    FakeAlertDisplay alerts;
    std::shared_ptr<FakeGoogleDriveFiles::State> drive;

private:
    QTcpServer m_host;
};
