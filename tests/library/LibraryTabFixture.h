/*
 * Sets up the Library tab with a signed-up user, a temporary library folder and fakes for the
 * browser and the keyring. A test first puts entries in the folder with file() and folder(), then
 * calls open(), which builds the tab in a window and waits for its load; names() and
 * sectionTitles() turn what it shows into comparable text. The fakes are members handed out as
 * shared pointers, so TearDown has to finish the sign-in work before it withdraws them.
 */
#pragma once

#include "library/HeaderView.h"
#include "widgets/Coordinator.h"
#include "library/LibraryItem.h"
#include "library/LibraryVC.h"
#include "platform/FileRevealer.h"
#include "viewers/LibraryViewerPages.h"
#include "viewers/ViewallVC.h"

#include "cloud/FakeBrowser.h"
#include "cloud/SignInKeychainWork.h"
#include "fakes/FakeSecretStore.h"
#include "store/StoreFixture.h"
#include "support/TestEnvironment.h"

#include "cloud/GoogleSignIn.h"
#include "core/GlobalVariables.h"
#include "core/NotificationCenter.h"
#include "core/Preferences.h"
#include "store/FilesManagedObject.h"
#include "store/GlobalObjects.h"
#include "store/ManagedObjects.h"
#include "widgets/BottomBarView.h"

#include <QDir>
#include <QDropEvent>
#include <QMimeData>
#include <QStandardPaths>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <memory>

// The stored user and the current email in the global objects both use this address, so they refer
// to the same account.
inline const QString kEmail = QStringLiteral("ann@example.org");

// The index of the local entry with that file name; -1 when there is none.
inline int indexOfName(const QVariantList& entries, const QString& name)
{
    // The first match wins when a name occurs twice; an entry that isn't a URL has an empty file
    // name.
    for (int i = 0; i < entries.size(); ++i)
        if (entries[i].toUrl().fileName() == name)
            return i;
    return -1;
}

// The Library tab over a temporary library folder, with the pages the application gives it.
class LibraryVCTest : public StoreFixture {
protected:
    void SetUp() override
    {
        StoreFixture::SetUp();
        NotificationCenter::resetShared();
        // Google Drive's sign-in never reaches a real browser or keyring from here.
        m_browser.follow = false;
        SystemBrowser::setShared(&m_browser);
        SecretStore::setShared(&m_keychain);
        ASSERT_TRUE(m_dir.isValid());
        root = m_dir.path() + QStringLiteral("/Velmo");
        QDir().mkpath(root);
        ManagedObjects::shared().entityDescriptionValues("Users", "Ann", kEmail, "pw", "My Drive", false);
        auto& shared = GlobalObjects::shared();
        shared.emailString = kEmail;
        shared.userSelectedDrive = QStringLiteral("My Drive");
        shared.qorxFolderPath = QUrl::fromLocalFile(root);
    }
    void TearDown() override
    {
        // Destroying the window also destroys the tab inside it, so the tab pointer must not be
        // used after this.
        window.reset();
        if (QObject* bar = GlobalObjects::shared().bottombarSharedView)
            delete bar;
        // Sign-in is abandoned and its keychain work awaited before the shared pointers are
        // cleared, since that work may still be using the fake store.
        GoogleSignIn::shared().abandon(GoogleSignIn::Service::drive);
        EXPECT_TRUE(waitForSignInKeychainWork());
        SystemBrowser::setShared(nullptr);
        SecretStore::setShared(nullptr);
        StoreFixture::TearDown();
    }

    // Creates a one-byte file in the library root, replacing one of the same name; the QFile
    // closes as it goes out of scope.
    QString file(const QString& name)
    {
        const QString path = root + u'/' + name;
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
        return path;
    }
    QString folder(const QString& name)
    {
        QDir().mkpath(root + u'/' + name);
        return root + u'/' + name;
    }
    // Only builds the URL; nothing is created on disk.
    QUrl url(const QString& name) const { return QUrl::fromLocalFile(root + u'/' + name); }

    // Shows the tab in a window and waits for its drive to load.
    LibraryVC& open()
    {
        window = std::make_unique<QWidget>();
        window->resize(1200, 800);
        auto* layout = new QVBoxLayout(window.get());
        Coordinator::shared().registerScreen(QStringLiteral("Main"), QStringLiteral("ViewallVC"), [] {
            return new ViewallVC(GlobalObjects::shared(), GlobalVariables::interfaceFlags());
        });
        // Created without a parent; adding it to the layout makes the window its owner.
        tab = new LibraryVC(GlobalObjects::shared(), nullptr, nullptr, &pages);
        layout->addWidget(tab);
        window->show();
        EXPECT_TRUE(waitForLoad());
        return *tab;
    }
    bool waitForLoad()
    {
        // A hidden mask marks the end of the load. The extra 60 lets queued work run, but only the
        // first wait decides the result.
        const bool done = TestEnvironment::waitFor([this] { return !tab->maskView()->isVisible(); });
        TestEnvironment::waitFor([] { return false; }, 60);
        return done;
    }
    QStringList names(const QVariantList& entries) const
    {
        QStringList out;
        for (const QVariant& entry : entries)
            out << entry.toUrl().fileName();
        return out;
    }
    // Titles come from the header widgets in section order, so every section needs a header.
    QStringList sectionTitles() const
    {
        QStringList out;
        LibraryCollectionView* grid = tab->libraryCollectionView();
        for (int s = 0; s < grid->numberOfSections(); ++s)
            out << grid->header(s)->sectionTitle()->text();
        return out;
    }

    QString root;
    // The pages the application gives the tab.
    LibraryViewerPages pages;
    // Declared after pages, so the tab is destroyed before the pages it points to.
    std::unique_ptr<QWidget> window;
    LibraryVC* tab = nullptr;

private:
    // These are destroyed before the window above them, which is why TearDown resets the window
    // itself.
    QTemporaryDir m_dir;
    FakeBrowser m_browser;
    FakeSecretStore m_keychain;
};
