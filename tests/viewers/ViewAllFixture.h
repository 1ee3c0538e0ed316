/*
 * Opens the view-all page for tests on top of the folder view fixture, whose SetUp() and
 * TearDown() it uses unchanged. openViewAll() fills the shared state, builds the page and waits
 * until it has loaded; the other helpers read the page's entries by name or make input for it.
 */
#pragma once

#include "FolderViewFixture.h"
#include "core/GlobalVariables.h"
#include "store/GlobalObjects.h"

#include "viewers/ViewallVC.h"

#include "store/LibraryTexts.h"

// The view-all page as the library shows it: the shared state filled first (title, section button, the section's
// entries), then the page shown in a window.
class ViewAllTest : public FolderViewTest {
protected:
    ViewallVC* openViewAll(const QString& header, int tag, const QVariantList& entries,
                           const QString& viewAllKind = QStringLiteral("File"))
    {
        // Filled before the page is constructed, because the page is handed this shared object and
        // not the values themselves.
        auto& shared = GlobalObjects::shared();
        shared.header = header;
        shared.tappedBtnAtSectionHeader = tag;
        shared.viewallBtnTappedForFileOrFolder = viewAllKind;
        shared.viewAllDataSource = entries;
        // Deletes an earlier window together with its page, so pointers from a previous call are
        // no longer valid.
        window = std::make_unique<QWidget>();
        window->resize(1200, 800);
        auto* page = new ViewallVC(GlobalObjects::shared(), GlobalVariables::interfaceFlags());
        auto* layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(page);
        window->show();
        EXPECT_TRUE(waitIdle(page));
        return page;
    }
    // Hides the base class's overload of the same name, as names(), indexOf() and cellNamed() do
    // here. For a folder view, a test in this class has to write FolderViewTest::waitIdle().
    static bool waitIdle(ViewallVC* page, int timeoutMs = 8000)
    {
        QPointer<ViewallVC> guard(page);
        TestEnvironment::waitFor([] { return false; }, 20);
        const bool idle = TestEnvironment::waitFor([guard] { return !guard || !guard->isLoading(); }, timeoutMs);
        TestEnvironment::waitFor([] { return false; }, 40);
        return idle;
    }
    static QStringList names(const ViewallVC* page)
    {
        QStringList out;
        for (const QVariant& entry : page->filesFolderDataSource)
            out << (entry.typeId() == QMetaType::QUrl ? entry.toUrl().fileName()
                                                      : entry.toMap().value(QStringLiteral("name")).toString());
        return out;
    }
    static int indexOf(const ViewallVC* page, const QString& name) { return int(names(page).indexOf(name)); }
    static LibraryItem* cellNamed(const ViewallVC* page, const QString& name)
    {
        // An unknown name becomes index -1, so check the result before use.
        return page->viewAllCollection()->item(IndexPath{0, indexOf(page, name)});
    }
    QVariantList urls(const QStringList& relative) const
    {
        // Keeps the given order and creates nothing on disk; call file() or folder() for entries
        // that must exist.
        QVariantList out;
        for (const QString& each : relative)
            out << url(each);
        return out;
    }
    static void editReloadAfter(const char* notification)
    {
        // Set before posting, so whoever handles the notification can already read it.
        GlobalObjects::shared().isFromLibraryViewAllFilesFolder = QStringLiteral("ViewAll");
        NotificationCenter::shared().post(QString::fromLatin1(notification));
    }
};
