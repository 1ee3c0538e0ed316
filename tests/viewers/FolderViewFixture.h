/*
 * Gives folder view tests a fresh world and the helpers to act in it. SetUp() resets the shared
 * objects, makes a temporary library root and signs in one account; TearDown() removes the window
 * before it resets them again. Tests create entries with file() and folder(), open a view with
 * openEmbedded() or openPicker(), which wait until it has loaded, and then find entries by name.
 * Views and helpers meet in GlobalObjects::shared(), so its fields have to be set before a view is
 * built.
 */
#pragma once

#include "viewers/FilesFolderVC.h"
#include "viewers/FilesFolderVCDelegate.h"

#include "cloud/CloudTestFixture.h"
#include "cloud/DriveTestHelpers.h"
#include "store/StoreFixture.h"

#include "core/GlobalVariables.h"
#include "core/NotificationCenter.h"
#include "core/Preferences.h"
#include "core/Timing.h"
#include "library/LibraryItem.h"
#include "store/GlobalObjects.h"
#include "store/ManagedObjects.h"
#include "widgets/Coordinator.h"
#include "widgets/LoaderView.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <memory>

// The opener of a folder view: the Library tab's part, or the live window's for the picker.
class RecordingOpener : public FilesFolderVCDelegate {
public:
    int selectedCollectionViewCalls = 0;
    // One entry per dismissal, in call order, holding the isDone value passed.
    QList<bool> dismissals;
    void getSelectedCollectionView() override { ++selectedCollectionViewCalls; }
    void dismissControlerWithIsDone(bool isDone) override { dismissals.append(isDone); }
};

// A temporary library folder, a fake Google, a clean store with one account, the folder view registered with the
// coordinator, and every interval shrunk.
class FolderViewTest : public CloudTest {
protected:
    void SetUp() override
    {
        CloudTest::SetUp();
        StoreFixture::wipe();
        NotificationCenter::resetShared();
        Coordinator::resetShared();
        LoaderView::resetShared();
        // Applies to the whole process, so TearDown() sets it back to 1.0.
        Timing::setScale(0.02);
        Coordinator::shared().registerScreen(QStringLiteral("Main"), QStringLiteral("FilesFolderVC"), [] {
            return new FilesFolderVC(GlobalObjects::shared(), GlobalVariables::interfaceFlags());
        });
        // A failed check returns from SetUp() here, before root is built from the directory's
        // path.
        ASSERT_TRUE(m_dir.isValid());
        root = m_dir.path() + QStringLiteral("/Velmo");
        QDir().mkpath(root);
        ManagedObjects::shared().entityDescriptionValues("Users", "Ann", kEmail, "pw", "My Drive", false);
        auto& shared = GlobalObjects::shared();
        // The same address as the stored account above, so the shared state and the store agree on
        // who is signed in.
        shared.emailString = kEmail;
        shared.userSelectedDrive = QStringLiteral("My Drive");
        shared.defaultSelectedDrive = QStringLiteral("My Drive");
        shared.qorxFolderPath = QUrl::fromLocalFile(root);
    }
    void TearDown() override
    {
        // Deletes the embedded view with its window, before the shared objects it was built on are
        // reset.
        window.reset();
        if (QObject* bar = GlobalObjects::shared().bottombarSharedView)
            delete bar;
        // The condition is never true, so the wait lasts its full 30 ms. The same idiom serves as
        // a plain pause in waitIdle().
        TestEnvironment::waitFor([] { return false; }, 30);
        Timing::setScale(1.0);
        Coordinator::resetShared();
        StoreFixture::wipe();
        CloudTest::TearDown();
    }

    QString file(const QString& relative)
    {
        // Missing parent folders are created, an existing file is overwritten with one byte, and
        // the absolute path is returned.
        const QString path = root + u'/' + relative;
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
        return path;
    }
    QString folder(const QString& relative)
    {
        QDir().mkpath(root + u'/' + relative);
        return root + u'/' + relative;
    }
    QUrl url(const QString& relative) const { return QUrl::fromLocalFile(root + u'/' + relative); }

    // An embedded folder view over a window, as the Library tab opens one.
    FilesFolderVC* openEmbedded(const std::function<void(FilesFolderVC*)>& setUp)
    {
        // Replaces any earlier window and deletes the view inside it. The returned view belongs to
        // this window, so its pointer is good until the next reset.
        window = std::make_unique<QWidget>();
        window->resize(1200, 800);
        GlobalObjects::shared().isFromSplitScreen = false;
        auto* view = new FilesFolderVC(GlobalObjects::shared(), GlobalVariables::interfaceFlags());
        view->setDelegate(&opener);
        // Runs before the view is laid out and shown, so a test can choose what the view starts
        // with.
        setUp(view);
        auto* layout = new QVBoxLayout(window.get());
        layout->addWidget(view);
        window->show();
        EXPECT_TRUE(waitIdle(view));
        return view;
    }
    // The split-screen picker as the live window opens it: a window of its own on the default drive.
    FilesFolderVC* openPicker()
    {
        auto& shared = GlobalObjects::shared();
        // Set before the view is constructed, and left on afterwards; openEmbedded() turns it off
        // again.
        shared.isFromSplitScreen = true;
        auto* picker = new FilesFolderVC(GlobalObjects::shared(), GlobalVariables::interfaceFlags());
        // Closing the picker deletes it, so the returned pointer must not be used after that.
        // Unlike an embedded view, it is not owned by the window member.
        picker->setAttribute(Qt::WA_DeleteOnClose);
        picker->setDelegate(&opener);
        picker->isFromSplitScreen = true;
        shared.filesFolderFromSplitScreen = picker;
        picker->resize(1000, 700);
        picker->show();
        EXPECT_TRUE(waitIdle(picker));
        return picker;
    }
    static bool waitIdle(FilesFolderVC* view, int timeoutMs = 8000)
    {
        // The view may be deleted while this waits; the guard then turns null and counts as idle.
        QPointer<FilesFolderVC> guard(view);
        // Leaves time for loading to begin, as a view that has not started yet would look idle at
        // once. The pause after the check does not change the result.
        TestEnvironment::waitFor([] { return false; }, 20);
        const bool idle = TestEnvironment::waitFor([guard] { return !guard || !guard->isLoading(); }, timeoutMs);
        TestEnvironment::waitFor([] { return false; }, 40);
        return idle;
    }
    static QStringList names(const FilesFolderVC* view)
    {
        QStringList out;
        // Entries come in two forms: a URL gives its last path part, so /tmp/Velmo/a.pdf is listed
        // as a.pdf, and a map gives its name value.
        for (const QVariant& entry : view->nestedFolderDataSource)
            out << (entry.typeId() == QMetaType::QUrl ? entry.toUrl().fileName()
                                                      : entry.toMap().value(QStringLiteral("name")).toString());
        return out;
    }
    // Gives the first match when names repeat, and -1 when there is none.
    static int indexOf(const FilesFolderVC* view, const QString& name) { return int(names(view).indexOf(name)); }
    static LibraryItem* cellNamed(const FilesFolderVC* view, const QString& name)
    {
        return view->filesFolderCollectionView()->item(IndexPath{0, indexOf(view, name)});
    }
    // Double-clicks an entry, as the user opens it.
    static void open(FilesFolderVC* view, const QString& name)
    {
        LibraryItem* cell = cellNamed(view, name);
        // Stops this helper only: the calling test goes on after the failure unless it checks for
        // it.
        ASSERT_NE(cell, nullptr) << name.toStdString();
        cell->clickGestureAction();
    }
    static QStringList pickedNames()
    {
        QStringList out;
        // Held until the list has been copied into names, since the data source is shared.
        QMutexLocker lock(&GlobalObjects::shared().splitScreenFilesLock);
        for (const QVariant& entry : GlobalObjects::shared().splitScreenFilesDataSource)
            out << (entry.typeId() == QMetaType::QUrl ? entry.toUrl().fileName()
                                                      : entry.toMap().value(QStringLiteral("name")).toString());
        return out;
    }
    // A Drive folder's record, as the library hands it to a folder view.
    static QVariantMap driveFolder(const QString& name, const QString& id)
    {
        return {{QStringLiteral("name"), name},
                {QStringLiteral("fileID"), id},
                {QStringLiteral("thumbnail"), QStringLiteral("NOT-PRESENT")},
                {QStringLiteral("fileExtension"), QStringLiteral("NOT-PRESENT")},
                {QStringLiteral("weblink"), QStringLiteral("NOT-PRESENT")}};
    }

    static inline const QString kEmail = QStringLiteral("ann@example.org");
    QString root;
    // Given to both kinds of view as their delegate, so one test's calls add up here whichever
    // view made them.
    RecordingOpener opener;
    std::unique_ptr<QWidget> window;

private:
    // Removes the folder and its contents when the fixture object is destroyed, which is after
    // TearDown().
    QTemporaryDir m_dir;
};
