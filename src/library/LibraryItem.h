#pragma once

#include "IndexPath.h"

#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <memory>

class GlobalObjects;
class ItemImageView;
class LibraryCollectionView;
class LibraryItemDelegate;
class QFrame;
class QLabel;
class QPushButton;

// The cell of every library grid: picture or kind icon, name card, play button, favourite star, upload-selection
// badge and split-screen selection. CellConfigure fills it; the grid's data source gives it the entry it shows.
// Its clicks reach the grid's screen through LibraryItemDelegate with that entry and the index path the item finds
// for itself in its own grid; an item in no grid reports nothing. Another grid made or reloaded meanwhile (a
// folder view lies over the Library tab) never changes what an item acts on. Every click first closes the shared
// edit popover. Main thread only.
class LibraryItem : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 196;
    static constexpr int kHeight = 176;

    // objects: the library session the item's screen works on (drive, split-screen choice, the edit popover).
    explicit LibraryItem(GlobalObjects& objects, QWidget* parent = nullptr);

    GlobalObjects& objects() const { return m_objects; }

    LibraryItemDelegate* libraryItemDelegate() const;
    void setLibraryItemDelegate(LibraryItemDelegate* delegate);
    // The entry the item shows: a file URL or a cloud record; invalid until the data source sets it.
    const QVariant& entry() const { return m_entry; }
    void setEntry(const QVariant& entry) { m_entry = entry; }
    // The grid that holds the item; nullptr outside any grid.
    LibraryCollectionView* grid() const;

    bool isFavoriteClicked = false;
    bool isItemSelected = false;
    bool isSplitScreenItemSelected = false;
    int playBtnCount = 1;

    // Actions of the item's controls.
    void favoritebtnAction();
    void synDriveSelectionBtnAction();
    void cellSelectionBtnAction();
    void playBtnAction();
    void editBtnAction();
    void clickGestureAction();
    void dismissPopOver();
    // Closes the edit menu of the library session's items, as every item does when the edit menus are dismissed.
    static void dismissEditMenus(GlobalObjects& objects);
    void updatePlayBtnCount();

    // Looks; each runs later on the main thread.
    void markSelected();
    void markUnselected();
    void hideItemControls();
    bool hasSelectedLook() const { return m_selectedLook; }

    // Picture loads carry the configuration they were started for; a result for an earlier one is dropped.
    quint64 configuration() const { return m_configuration; }
    void beginConfiguration() { ++m_configuration; }

    // Shows a picture by name in an image label and remembers the name (the "imageName" property).
    static void setNamedImage(QLabel* view, const QString& imageName, int size);
    static QString imageName(const QLabel* view);

    ItemImageView* libraryItemImageView() const { return m_libraryItemImageView; }
    QLabel* libraryItemLabel() const { return m_libraryItemLabel; }
    QLabel* favoriteImageView() const { return m_favoriteImageView; }
    QPushButton* favoriteBtn() const { return m_favoriteBtn; }
    QPushButton* playBtn() const { return m_playBtn; }
    QPushButton* editBtn() const { return m_editBtn; }
    QLabel* syncDriveImageView() const { return m_syncDriveImageView; }
    QPushButton* syncDriveSelectionBtn() const { return m_syncDriveSelectionBtn; }
    QWidget* syncDriveSelectionView() const { return m_syncDriveSelectionView; }
    QWidget* nameCardDisplayView() const { return m_nameCardDisplayView; }
    QFrame* cellView() const { return m_cellView; }
    QPushButton* cellSelectionBtn() const { return m_cellSelectionBtn; }

    // The double click that opens the entry.
    bool isClickGestureEnabled() const { return m_clickGestureEnabled; }
    void setClickGestureEnabled(bool enabled) { m_clickGestureEnabled = enabled; }
    // Insets of the name and height of the picture area.
    void setTitleLeading(int points);
    void setTitleTrailing(int points);
    void setImageHeight(int points);
    int imageHeight() const { return m_imageHeight; }
    void setPlayBtnAlpha(double alpha);
    double playBtnAlpha() const { return m_playBtnAlpha; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void closeEditPopover();
    // Where the item sits in its grid, found from the origin of the view the user acted on.
    IndexPath locate(QWidget* view) const;
    void placeOverlays();
    void applyTitleInsets();
    void applyBadgeLook(bool selected);

    GlobalObjects& m_objects;
    LibraryItemDelegate* m_delegate = nullptr;
    std::weak_ptr<void> m_delegateLifetime;
    QVariant m_entry;
    quint64 m_configuration = 0;
    bool m_selectedLook = false;
    bool m_clickGestureEnabled = true;
    int m_titleLeading = 12;
    int m_titleTrailing = 4;
    int m_imageHeight = 0;
    double m_playBtnAlpha = 1.0;

    QFrame* m_cellView;
    ItemImageView* m_libraryItemImageView;
    QWidget* m_nameCardDisplayView;
    QLabel* m_libraryItemLabel;
    QPushButton* m_editBtn;
    QLabel* m_favoriteImageView;
    QPushButton* m_favoriteBtn;
    QPushButton* m_playBtn;
    QWidget* m_syncDriveSelectionView;
    QLabel* m_syncDriveImageView;
    QPushButton* m_syncDriveSelectionBtn;
    QPushButton* m_cellSelectionBtn;
};
