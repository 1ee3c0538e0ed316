/*
 * Gives grid tests a real collection view whose item callbacks can be compared as lines of text.
 * The fixture is the grid's own data source: reload() stores the section sizes, the grid asks for
 * them back, and each cell it requests is made by the view and given the one recording delegate.
 * What a test does to a cell then shows up in the delegate's calls, in the order it happened.
 */
#pragma once

#include "library/LibraryCollectionView.h"
#include "library/LibraryItem.h"
#include "library/LibraryItemDelegate.h"

#include "store/StoreFixture.h"
#include "support/TestEnvironment.h"

#include "core/NotificationCenter.h"
#include "store/GlobalObjects.h"

#include <QCoreApplication>
#include <QStringList>

#include <memory>

// Records every item callback as one line of text; an entry the item carries ends the line.
class RecordingDelegate : public LibraryItemDelegate {
public:
    QStringList calls;
    // Flags print as 1 or 0, so item 2 of section 0 made a favourite without an entry gives
    // "favourite 2 0 1".
    void getDataSourceAndDriveType(int item, int section, bool isFavourite, const QVariant& entry) override
    {
        calls << QStringLiteral("favourite %1 %2 %3").arg(item).arg(section).arg(isFavourite) + shown(entry);
    }
    void syncItemsToDrive(int item, int section, bool isSelected, const QVariant& entry) override
    {
        calls << QStringLiteral("sync %1 %2 %3").arg(item).arg(section).arg(isSelected) + shown(entry);
    }
    void didSelectedItem(LibraryCollectionView*, const IndexPath& at, const QVariant& entry) override
    {
        calls << QStringLiteral("open %1 %2").arg(at.item).arg(at.section) + shown(entry);
    }
    void playVideo(int item, int section, const QVariant& entry) override
    {
        calls << QStringLiteral("play %1 %2").arg(item).arg(section) + shown(entry);
    }
    void selectedDataSourceForSplitScreen(int item, int section, bool selected, const QVariant& entry) override
    {
        calls << QStringLiteral("split %1 %2 %3").arg(item).arg(section).arg(selected) + shown(entry);
    }
    // The flag comes first here, before item and section, and the entry is read from the cell,
    // which must not be null.
    void enableGestureToDismissPopover(bool enabled, LibraryItem* cell, int item, int section) override
    {
        calls << QStringLiteral("edit %1 %2 %3").arg(enabled).arg(item).arg(section) + shown(cell->entry());
    }

private:
    // An invalid entry adds nothing, not even the separating space.
    static QString shown(const QVariant& entry) { return entry.isValid() ? u' ' + entry.toString() : QString(); }
};

// A grid of plain items in sections of the given sizes, shown and made the current grid.
class GridFixture : public StoreFixture, public LibraryCollectionViewDataSource {
protected:
    void SetUp() override
    {
        StoreFixture::SetUp();
        NotificationCenter::resetShared();
        grid = std::make_unique<LibraryCollectionView>(GlobalObjects::shared());
        grid->setDataSource(this);
        grid->resize(900, 700);
        grid->show();
        GlobalObjects::shared().userSelectedDrive = QStringLiteral("My Drive");
        GlobalObjects::shared().selectedCollectionView = grid.get();
        reload({3, 2});
    }
    void TearDown() override
    {
        // The grid goes first, while its data source and the shared objects it was built on still
        // stand.
        grid.reset();
        StoreFixture::TearDown();
    }

    void reload(QList<int> sizes)
    {
        // The sizes must be in place before reloadData, because the grid reads them through the
        // overrides below.
        m_sizes = std::move(sizes);
        grid->reloadData();
        settle();
    }
    // The condition never holds, so the full 30 is always spent, letting work queued by a reload
    // run.
    static void settle() { TestEnvironment::waitFor([] { return false; }, 30); }

    int numberOfSections(LibraryCollectionView*) override { return static_cast<int>(m_sizes.size()); }
    // There is no range check; section must be below numberOfSections.
    int numberOfItemsInSection(LibraryCollectionView*, int section) override { return m_sizes[section]; }
    LibraryItem* itemForRepresentedObjectAt(LibraryCollectionView* view, const IndexPath& at) override
    {
        LibraryItem* cell = view->makeItem(at);
        cell->setLibraryItemDelegate(&delegate);
        return cell;
    }

    LibraryItem* cell(int section, int item) const { return grid->item(IndexPath{section, item}); }

    RecordingDelegate delegate;
    std::unique_ptr<LibraryCollectionView> grid;

private:
    QList<int> m_sizes;
};
