/*
 * Builds one fixed-size grid cell, a white card with a picture, a name row and controls laid over
 * the picture, and turns its clicks into delegate calls. A click handler asks locate() for the
 * item's current index path, then passes that path, with the entry or the item itself, to the
 * delegate if one is still alive. Favourite and selection state sits in public flags beside the
 * pictures that show it, so the two have to be changed together. The edit popover, the drive
 * choice and the split-screen flag are shared through GlobalObjects, and notices from
 * NotificationCenter close the popover or re-arm the play button.
 */
#include "LibraryItem.h"

#include "ElidedLabel.h"
#include "ItemImageView.h"
#include "LibraryCollectionView.h"
#include "LibraryImages.h"
#include "LibraryItemDelegate.h"

#include "core/MainThread.h"
#include "core/NotificationCenter.h"
#include "core/Singleton.h"
#include "files/EditVC.h"
#include "store/GlobalObjects.h"
#include "store/LibraryTexts.h"
#include "widgets/WidgetStyle.h"

#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Margin between the item's edge and the card. It leaves room for the 5 px selection ring, which
// the card would otherwise cover.
constexpr int kInset = 6;
constexpr int kBadgeSide = 26;
constexpr int kStarSide = 22;
constexpr int kPlaySide = 44;
constexpr int kDefaultImageHeight = 118;
const QColor kSelectedColour = QColor::fromRgbF(0.28f, 0.78f, 0.59f);
const QColor kUnselectedBadge(245, 247, 250);

// The transparent style lets the picture under the button show through, and without a focus policy
// a click does not take keyboard focus away from the grid.
QPushButton* overlayButton(QWidget* parent, const QString& name)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(name);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setFocusPolicy(Qt::NoFocus);
    button->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; }"));
    return button;
}

QString yesNo(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}
}

// The controls take m_cellView, m_nameCardDisplayView or m_syncDriveSelectionView as parent while
// the members are initialised, so those three must stay declared before their children in the
// class.
LibraryItem::LibraryItem(GlobalObjects& objects, QWidget* parent)
    : QWidget(parent)
    , m_objects(objects)
    , m_cellView(new QFrame(this))
    , m_libraryItemImageView(new ItemImageView(m_cellView))
    , m_nameCardDisplayView(new QWidget(m_cellView))
    , m_libraryItemLabel(new ElidedLabel(m_nameCardDisplayView))
    , m_editBtn(overlayButton(m_nameCardDisplayView, QStringLiteral("editBtn")))
    , m_favoriteImageView(new QLabel(m_cellView))
    , m_favoriteBtn(overlayButton(m_cellView, QStringLiteral("favoriteBtn")))
    , m_playBtn(overlayButton(m_cellView, QStringLiteral("playBtn")))
    , m_syncDriveSelectionView(new QWidget(m_cellView))
    , m_syncDriveImageView(new QLabel(m_syncDriveSelectionView))
    , m_syncDriveSelectionBtn(overlayButton(m_cellView, QStringLiteral("syncDriveSelectionBtn")))
    , m_cellSelectionBtn(overlayButton(m_cellView, QStringLiteral("cellSelectionBtn")))
{
    setObjectName(QStringLiteral("LibraryItem"));
    setFixedSize(kWidth, kHeight);
    setAttribute(Qt::WA_StyledBackground, false);

    m_cellView->setObjectName(QStringLiteral("cellView"));
    m_cellView->setGeometry(kInset, kInset, kWidth - 2 * kInset, kHeight - 2 * kInset);
    m_cellView->setAttribute(Qt::WA_StyledBackground, true);
    // The #cellView selector keeps the rule on the card alone. QLabel is a QFrame too, so a bare
    // QFrame rule would also give the labels inside the card a white background and a border.
    m_cellView->setStyleSheet(QStringLiteral("QFrame#cellView { background: white; border-radius: 10px;"
                                             " border: 1px solid transparent; }"));
    auto* shadow = new QGraphicsDropShadowEffect(m_cellView);
    shadow->setColor(QColor(0, 0, 0, 45));
    shadow->setOffset(0, 2);
    shadow->setBlurRadius(8);
    m_cellView->setGraphicsEffect(shadow);

    m_nameCardDisplayView->setObjectName(QStringLiteral("nameCardDisplayView"));
    m_nameCardDisplayView->setAttribute(Qt::WA_StyledBackground, true);
    m_nameCardDisplayView->setStyleSheet(QStringLiteral("QWidget#nameCardDisplayView { background: white;"
                                                        " border-bottom-left-radius: 10px;"
                                                        " border-bottom-right-radius: 10px; }"));
    m_libraryItemLabel->setObjectName(QStringLiteral("libraryItemLabel"));
    // Names are shown as they are: with automatic format detection, a name holding markup such as
    // <b> could be drawn as rich text.
    m_libraryItemLabel->setTextFormat(Qt::PlainText);
    m_libraryItemLabel->setFont(WidgetStyle::font(13, QFont::DemiBold));
    m_libraryItemLabel->setStyleSheet(QStringLiteral("color: %1;").arg(WidgetStyle::navyColor().name()));
    m_editBtn->setIcon(LibraryImages::icon(QStringLiteral("more")));
    m_editBtn->setIconSize(QSize(18, 18));
    m_editBtn->setFixedSize(26, 26);
    m_editBtn->setToolTip(tr("Rename, move or delete"));
    auto* card = new QHBoxLayout(m_nameCardDisplayView);
    card->setSpacing(2);
    card->addWidget(m_libraryItemLabel, 1);
    card->addWidget(m_editBtn);

    auto* column = new QVBoxLayout(m_cellView);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_libraryItemImageView);
    // The stretch gives the name row what the picture leaves: the card is 176 - 12 = 164 high, so
    // a picture of 118 leaves 46.
    column->addWidget(m_nameCardDisplayView, 1);
    m_libraryItemImageView->setObjectName(QStringLiteral("libraryItemImageView"));
    setImageHeight(kDefaultImageHeight);
    // Needs the name row's layout, so it can run only after the QHBoxLayout above has been
    // installed.
    applyTitleInsets();

    m_favoriteImageView->setObjectName(QStringLiteral("favoriteImageView"));
    m_favoriteImageView->setFixedSize(kStarSide, kStarSide);
    for (QLabel* mark : {m_favoriteImageView, m_syncDriveImageView})
        mark->setStyleSheet(QStringLiteral("background: transparent;"));
    // The click area is 30 px for a 22 px star. placeOverlays() offsets it by 4 px so that the
    // star sits in its middle.
    m_favoriteBtn->setFixedSize(kStarSide + 8, kStarSide + 8);
    m_favoriteBtn->setToolTip(tr("Favorite"));
    setPlayBtnAlpha(1.0);
    m_playBtn->setIconSize(QSize(kPlaySide, kPlaySide));
    m_playBtn->setFixedSize(kPlaySide, kPlaySide);
    m_playBtn->setToolTip(tr("Play"));
    m_syncDriveSelectionView->setObjectName(QStringLiteral("syncDriveSelectionView"));
    m_syncDriveSelectionView->setAttribute(Qt::WA_StyledBackground, true);
    m_syncDriveSelectionView->setFixedSize(kBadgeSide, kBadgeSide);
    m_syncDriveImageView->setObjectName(QStringLiteral("syncDriveImageView"));
    m_syncDriveImageView->setGeometry(0, 0, kBadgeSide, kBadgeSide);
    m_syncDriveImageView->setAlignment(Qt::AlignCenter);
    m_syncDriveSelectionBtn->setFixedSize(kBadgeSide, kBadgeSide);
    m_syncDriveSelectionBtn->setToolTip(tr("Select for upload"));
    // The unselected look is set directly here because markUnselected() does its work later, and a
    // new item should have its badge at once.
    applyBadgeLook(false);
    setNamedImage(m_syncDriveImageView, QStringLiteral("Radio - Off"), kBadgeSide - 4);

    // viewDidLoad: an unmarked star, the three observations, a two-click open.
    setNamedImage(m_favoriteImageView, QStringLiteral("CameraStar"), kStarSide);
    auto& hub = NotificationCenter::shared();
    hub.addObserver(QStringLiteral("MoveFileFolderNotification"), this, [this](const Notification&) { dismissPopOver(); });
    hub.addObserver(QStringLiteral("FileFolderMenuOptionsDismissNotification"), this,
                    [this](const Notification&) { dismissPopOver(); });
    hub.addObserver(QStringLiteral("updateCellPlayBtnsCount"), this,
                    [this](const Notification&) { updatePlayBtnCount(); });

    connect(m_favoriteBtn, &QPushButton::clicked, this, &LibraryItem::favoritebtnAction);
    connect(m_syncDriveSelectionBtn, &QPushButton::clicked, this, &LibraryItem::synDriveSelectionBtnAction);
    connect(m_cellSelectionBtn, &QPushButton::clicked, this, &LibraryItem::cellSelectionBtnAction);
    connect(m_playBtn, &QPushButton::clicked, this, &LibraryItem::playBtnAction);
    connect(m_editBtn, &QPushButton::clicked, this, &LibraryItem::editBtnAction);
    placeOverlays();
}

// The raw pointer is handed out only while the delegate's lifetime token exists. The token dies
// with the delegate, and an unset weak pointer counts as expired, so callers get nullptr in both
// cases and have to test for it.
LibraryItemDelegate* LibraryItem::libraryItemDelegate() const
{
    return m_delegateLifetime.expired() ? nullptr : m_delegate;
}

// Pointer and token must change together, since the token is what tells whether the pointer may
// still be used.
void LibraryItem::setLibraryItemDelegate(LibraryItemDelegate* delegate)
{
    m_delegate = delegate;
    m_delegateLifetime = delegate ? delegate->lifetime() : std::weak_ptr<void>();
}

// Changing a picture with a plain setPixmap() would leave the old name in the property, and
// imageName() would then report a picture that is no longer shown.
void LibraryItem::setNamedImage(QLabel* view, const QString& imageName, int size)
{
    if (!view)
        return;
    view->setPixmap(LibraryImages::pixmap(imageName, size));
    view->setProperty("imageName", imageName);
}

QString LibraryItem::imageName(const QLabel* view)
{
    return view ? view->property("imageName").toString() : QString();
}

void LibraryItem::setTitleLeading(int points)
{
    m_titleLeading = points;
    applyTitleInsets();
}

void LibraryItem::setTitleTrailing(int points)
{
    m_titleTrailing = points;
    applyTitleInsets();
}

void LibraryItem::applyTitleInsets()
{
    m_nameCardDisplayView->layout()->setContentsMargins(m_titleLeading, 0, m_titleTrailing, 0);
}

// The overlays are placed by hand, not by the layout, so they have to be moved again whenever the
// picture height changes.
void LibraryItem::setImageHeight(int points)
{
    m_imageHeight = points;
    m_libraryItemImageView->setFixedHeight(points);
    placeOverlays();
}

// Only zero or above zero matters to the drawing: 0.3 shows the same full icon as 1.0. The value
// is kept for playBtnAlpha(), and the button itself stays in place and enabled at 0.
void LibraryItem::setPlayBtnAlpha(double alpha)
{
    // A graphics effect inside the cell's shadow effect draws at the wrong place; a clear button has no icon.
    m_playBtnAlpha = alpha;
    m_playBtn->setIcon(alpha > 0.0 ? LibraryImages::icon(QStringLiteral("play")) : QIcon());
}

void LibraryItem::resizeEvent(QResizeEvent*)
{
    placeOverlays();
}

// Works in card coordinates. With a card 184 wide and a picture 118 high, the star lands at x =
// 184 - 22 - 8 = 154, its button at 150, and the play button at (70, 37). Until a positive picture
// height is set, the default height is used.
void LibraryItem::placeOverlays()
{
    const int cellWidth = m_cellView->width();
    const int imageHeight = m_imageHeight > 0 ? m_imageHeight : kDefaultImageHeight;
    m_syncDriveSelectionView->move(8, 8);
    m_syncDriveSelectionBtn->move(8, 8);
    m_favoriteImageView->move(cellWidth - kStarSide - 8, 8);
    m_favoriteBtn->move(cellWidth - kStarSide - 12, 4);
    m_playBtn->move((cellWidth - kPlaySide) / 2, (imageHeight - kPlaySide) / 2);
    m_cellSelectionBtn->setGeometry(0, 0, cellWidth, imageHeight);
    // The order of the two lower() calls matters: the picture goes down last and ends at the
    // bottom, with the selection button directly above it to catch clicks on the picture.
    m_cellSelectionBtn->lower();
    m_libraryItemImageView->lower();
    // Raised in list order, so each badge or star button ends above its own picture and receives
    // the click. They also have to lie above the selection button, which covers the whole picture
    // area.
    for (QWidget* top : {static_cast<QWidget*>(m_syncDriveSelectionView), static_cast<QWidget*>(m_syncDriveSelectionBtn),
                         static_cast<QWidget*>(m_favoriteImageView), static_cast<QWidget*>(m_favoriteBtn),
                         static_cast<QWidget*>(m_playBtn)})
        top->raise();
}

void LibraryItem::paintEvent(QPaintEvent*)
{
    if (!m_selectedLook)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kSelectedColour, 5));
    p.setBrush(Qt::NoBrush);
    // The pen is centred on the path, so an inset of 2.5 puts the 5 px stroke between 0 and 5 px
    // from the edge, clear of the card that starts at 6.
    p.drawRoundedRect(QRectF(rect()).adjusted(2.5, 2.5, -2.5, -2.5), 5, 5);
}

// Other buttons, and left double clicks while the gesture is off, go on to the default handling.
void LibraryItem::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (m_clickGestureEnabled && event->button() == Qt::LeftButton) {
        clickGestureAction();
        return;
    }
    QWidget::mouseDoubleClickEvent(event);
}

// The flag is cleared even when no popover exists, so this may be called at any time and
// repeatedly.
void LibraryItem::dismissEditMenus(GlobalObjects& objects)
{
    if (auto* popover = qobject_cast<QWidget*>(objects.editPopover.data()))
        popover->close();
    objects.isPopoverEnabled = false;
}

void LibraryItem::closeEditPopover()
{
    dismissEditMenus(m_objects);
}

void LibraryItem::dismissPopOver()
{
    closeEditPopover();
}

void LibraryItem::updatePlayBtnCount()
{
    playBtnCount = 1;
}

// Walks up from the parent and takes the nearest grid, so with nested grids an item belongs to the
// inner one.
LibraryCollectionView* LibraryItem::grid() const
{
    for (QWidget* above = parentWidget(); above; above = above->parentWidget())
        if (auto* found = qobject_cast<LibraryCollectionView*>(above))
            return found;
    return nullptr;
}

// The path is worked out from the view's position at the moment of the click and is not stored, so
// it follows reloads and moves. An item at (196, 0) in the content view has its play button at 196
// + 6 + 70 = 272 and 6 + 37 = 43, and the grid is asked which item holds (272, 43). The result is
// invalid without a grid or a view, so callers test isValid().
IndexPath LibraryItem::locate(QWidget* view) const
{
    LibraryCollectionView* own = grid();
    if (!own || !view)
        return {};
    return own->indexPathForItem(own->contentView()->mapFromGlobal(view->mapToGlobal(QPoint(0, 0))));
}

void LibraryItem::favoritebtnAction()
{
    VLOG_DEBUG(QStringLiteral("favoritebtnAction clicked"));
    closeEditPopover();
    if (!grid())
        return;
    // Flag and star flip before the lookup, so the delegate receives the new state, not the one
    // before the click.
    isFavoriteClicked = !isFavoriteClicked;
    setNamedImage(m_favoriteImageView, isFavoriteClicked ? QStringLiteral("CameraFavstar") : QStringLiteral("CameraStar"),
                  kStarSide);
    const IndexPath at = locate(m_favoriteBtn);
    if (!at.isValid()) {
        VLOG_DEBUG(QStringLiteral(" NO FAVORITE INDEX"));
        return;
    }
    VLOG_DEBUG(QStringLiteral("FAVORITE INDEX"));
    VLOG_DEBUG(QStringLiteral(" isFavoriteClicked ") + yesNo(isFavoriteClicked));
    if (LibraryItemDelegate* delegate = libraryItemDelegate())
        delegate->getDataSourceAndDriveType(at.item, at.section, isFavoriteClicked, m_entry);
}

// The badge toggles for any drive, but the delegate hears of it only while the user's chosen drive
// is kMyDrive.
void LibraryItem::synDriveSelectionBtnAction()
{
    closeEditPopover();
    if (!grid())
        return;
    if (isItemSelected) {
        markUnselected();
        isItemSelected = false;
    } else {
        markSelected();
        isItemSelected = true;
    }
    const IndexPath at = locate(m_syncDriveSelectionBtn);
    if (!at.isValid())
        return;
    const auto& shared = m_objects;
    VLOG_INFO(QStringLiteral("userSelectedDrive ") + shared.userSelectedDrive + QStringLiteral(" selectedDrive ")
              + shared.selectedDrive);
    if (shared.userSelectedDrive != LibraryTexts::kMyDrive)
        return;
    if (LibraryItemDelegate* delegate = libraryItemDelegate())
        delegate->syncItemsToDrive(at.item, at.section, isItemSelected, m_entry);
}

void LibraryItem::cellSelectionBtnAction()
{
    closeEditPopover();
    if (!grid())
        return;
    const IndexPath at = locate(m_cellSelectionBtn);
    if (!at.isValid())
        return;
    // Flipped only once the index path is known, so a failed lookup leaves both the flag and the
    // look as they were.
    isSplitScreenItemSelected = !isSplitScreenItemSelected;
    if (LibraryItemDelegate* delegate = libraryItemDelegate())
        delegate->selectedDataSourceForSplitScreen(at.item, at.section, isSplitScreenItemSelected, m_entry);
    if (isSplitScreenItemSelected)
        markSelected();
    else
        markUnselected();
}

// A count of 1 means armed. In split-screen mode the click is dropped before the popover or the
// count is touched.
void LibraryItem::playBtnAction()
{
    if (m_objects.isFromSplitScreen)
        return;
    closeEditPopover();
    if (playBtnCount != 1) {
        // A second click before the viewer re-arms the button only re-arms it.
        playBtnCount = 1;
        return;
    }
    // Disarmed before the delegate is called, so a re-arm notice that arrives during playVideo()
    // is not overwritten afterwards.
    playBtnCount = 0;
    if (!grid())
        return;
    const IndexPath at = locate(m_playBtn);
    if (!at.isValid())
        return;
    if (LibraryItemDelegate* delegate = libraryItemDelegate())
        delegate->playVideo(at.item, at.section, m_entry);
}

void LibraryItem::editBtnAction()
{
    // Has to come before the new popover is shown, because closing also clears isPopoverEnabled,
    // which is set again below.
    closeEditPopover();
    if (!grid())
        return;
    EditVC::showPopover(m_editBtn);
    auto& shared = m_objects;
    shared.isPopoverEnabled = true;
    // Tells the rest of the session which item the popover belongs to. This is set before the
    // lookup, so it holds even when no index path is found.
    shared.collectionViewItem = this;
    shared.isFolderListPopooverEnabled = false;
    const IndexPath at = locate(m_editBtn);
    if (!at.isValid())
        return;
    if (LibraryItemDelegate* delegate = libraryItemDelegate())
        delegate->enableGestureToDismissPopover(true, this, at.item, at.section);
}

// Unlike the other actions, this one hands over the grid itself along with the index path. The
// point is computed only for the log.
void LibraryItem::clickGestureAction()
{
    closeEditPopover();
    LibraryCollectionView* own = grid();
    if (!own)
        return;
    const IndexPath at = locate(m_libraryItemImageView);
    const QPoint point = own->contentView()->mapFromGlobal(m_libraryItemImageView->mapToGlobal(QPoint(0, 0)));
    VLOG_INFO(QStringLiteral("selectedIndexPath :- (%1, %2)").arg(point.x()).arg(point.y()));
    if (!at.isValid()) {
        VLOG_INFO(QStringLiteral("indexPath :- "));
        return;
    }
    if (LibraryItemDelegate* delegate = libraryItemDelegate())
        delegate->didSelectedItem(own, at, m_entry);
    VLOG_INFO(QStringLiteral("indexPath :- [%1, %2]").arg(at.section).arg(at.item));
}

// Half of the 26 px side as corner radius, 13, makes the badge a circle. The inner arg() fills in
// the outline colour before the text goes into the outer rule.
void LibraryItem::applyBadgeLook(bool selected)
{
    m_syncDriveSelectionView->setStyleSheet(
        QStringLiteral("QWidget#syncDriveSelectionView { background: %1; border-radius: %2px; border: %3; }")
            .arg((selected ? kSelectedColour : kUnselectedBadge).name())
            .arg(kBadgeSide / 2)
            .arg(selected ? QStringLiteral("none") : QStringLiteral("1px solid %1").arg(WidgetStyle::outlineColor().name())));
}

// The upload badge and the split-screen choice share this look, so hasSelectedLook() does not tell
// which of the two flags is set. The change runs through onMain(), so the look may still be the
// old one when the call returns.
void LibraryItem::markSelected()
{
    onMain(this, [this] {
        setNamedImage(m_syncDriveImageView, QStringLiteral("Success_White"), kBadgeSide - 4);
        applyBadgeLook(true);
        m_selectedLook = true;
        update();
    });
}

void LibraryItem::markUnselected()
{
    onMain(this, [this] {
        setNamedImage(m_syncDriveImageView, QStringLiteral("Radio - Off"), kBadgeSide - 4);
        applyBadgeLook(false);
        m_selectedLook = false;
        // The ring is drawn by the item's own paintEvent(), so the item needs a repaint besides
        // the badge's new style.
        update();
    });
}

// The play button is disabled but not hidden, so its icon stays unless setPlayBtnAlpha(0) removes
// it. There is no counterpart here that shows the controls again.
void LibraryItem::hideItemControls()
{
    onMain(this, [this] {
        m_favoriteBtn->hide();
        m_favoriteBtn->setEnabled(false);
        m_playBtn->setEnabled(false);
        m_editBtn->hide();
        m_editBtn->setEnabled(false);
        m_syncDriveImageView->hide();
        m_syncDriveSelectionBtn->setEnabled(false);
        m_syncDriveSelectionBtn->hide();
        m_syncDriveSelectionView->hide();
        // With the edit button hidden, the layout gives its space to the name, and zero insets let
        // the name use the full width of the card.
        setTitleLeading(0);
        setTitleTrailing(0);
    });
}
