// The favourites and the classroom filter: which list the grid shows and the two operations that switch lists.

#include "CamerasVC.h"

#include "ui_CamerasVC.h"

#include "GridEntry.h"
#include "GridIcons.h"
#include "camera/wifi/CamSocketConnection.h"
#include "core/CameraDirectory.h"
#include "core/InterfaceFlags.h"
#include "core/MainThread.h"
#include "store/CameraManagedObject.h"
#include "widgets/ViewStyleExtensions.h"

#include <QCoreApplication>
#include <QTcpSocket>

namespace {
QString loc(const char* text)
{
    return QCoreApplication::translate("Localizable", text);
}

}

// Returns a reference to the list itself, because rearrangeMergedList and updateCameraView compare
// its address with that of arrDevices to tell whether the merged list is on screen. The order of
// the tests matters: with favourites and classroom combined, filterClassroomEnabled and
// favouriteOpened are set as well, so the combined list has to be tried first.
const QVariantList& CamerasVC::shownList() const
{
    if (favFilterOpened || filterFavOpened)
        return favouriteCameraTempArray;
    if (filterClassroomEnabled)
        return arrClassroomDevices;
    if (favouriteOpened)
        return favouriteCameraArray;
    return m_cameras.arrDevices;
}

// A camera that reports no BSSID belongs to no classroom. The comparison is exact, so both sides
// must use the same letter case and separators.
bool CamerasVC::belongsToClassroom(const WiFiCamera& camera, const QString& classroomBSSID)
{
    return camera.bssid && *camera.bssid == classroomBSSID;
}

// Appends without clearing, so callers empty arrClassroomDevices when they switch lists. USB
// cameras and placeholders yield no Wi-Fi camera here and are left out.
void CamerasVC::collectClassroomCameras(const QString& bssid)
{
    for (const QVariant& entry : std::as_const(m_cameras.arrDevices)) {
        const auto camera = GridEntry::wifiCamera(entry);
        if (camera && belongsToClassroom(*camera, bssid))
            arrClassroomDevices.append(entry);
    }
}

QVariantList CamerasVC::restrictedFavourites(const QString& bssid) const
{
    QVariantList restricted;
    for (const QVariant& entry : favouriteCameraArray) {
        const auto camera = GridEntry::wifiCamera(entry);
        if (camera && belongsToClassroom(*camera, bssid))
            restricted.append(entry);
    }
    return restricted;
}

void CamerasVC::withClassroomBSSID(std::function<void(const QString&)> apply)
{
    // The callers bump the generation first, and its value is captured here. If a switch numbered
    // 5 is followed by one numbered 6, the answer to the first no longer matches and is dropped;
    // otherwise both answers would append to the classroom list and show cameras twice.
    classroomBSSID([this, generation = m_listSwitchGeneration, apply = std::move(apply)](const QString& bssid) {
        if (generation == m_listSwitchGeneration)
            apply(bssid);
    });
}

// Appends to favouriteCameraArray, which callers clear beforehand. The entries are new objects
// built from the stored rows, separate from those in the merged list, and start with the occupied
// text "0".
void CamerasVC::fillFavouritesFromStore()
{
    for (const Camera& row : CameraManagedObject::shared().fetchFavouriteCameras())
        favouriteCameraArray.append(GridEntry::fromCamera(std::make_shared<WiFiCamera>(row, QStringLiteral("0"))));
    m_cameras.favouriteCameras = favouriteCameraArray;
}

void CamerasVC::disconnectCommandSocket()
{
    camSocketConnection.disconnectSocket();
}

void CamerasVC::setFavouriteButtonOpen(bool open)
{
    QPushButton* button = m_ui->favouriteBtn;
    // On: the brand-filled pill with a white label (a white label on the white pill could not be read).
    if (open)
        applyBrandPillStyle(button);
    else
        applyWhiteFramedStyle(button);
    styleHeaderButtonText(button, open);
    // The icon name is kept as a property and read back for the icon, so the two cannot differ.
    button->setProperty("velmoImageName", open ? QStringLiteral("icon favourite") : QStringLiteral("fave icon"));
    button->setIcon(GridIcons::icon(button->property("velmoImageName").toString()));
}

void CamerasVC::favouriteBtnAction()
{
    toggleFavourites();
}

// Opening reloads the favourites from the store; closing returns to the classroom list if that
// filter is on, otherwise to the merged list. Where the classroom matters, the count and the cards
// are refreshed only once the BSSID is known, hence the early returns.
void CamerasVC::toggleFavourites()
{
    disconnectCommandSocket();
    // Bumped before either branch, so a BSSID read started by an earlier switch is dropped even
    // when this switch starts none itself.
    ++m_listSwitchGeneration;
    if (favouriteOpened) {
        favouriteOpened = filterFavOpened = favFilterOpened = false;
        m_flags.isFavouriteListShown = false;
        m_flags.isClassroomThenFavourites = false;
        m_flags.isFavouritesThenClassroom = false;
        currentTag = favouriteCurrentTag = -1;
        setFavouriteButtonOpen(false);
        if (filterClassroomEnabled) {
            arrClassroomDevices.clear();
            m_cameras.filteredFavouriteCameras.clear();
            m_flags.isClassroomFilterOn = true;
            m_ui->classRoomTextField->setText(loc("In my classroom"));
            withClassroomBSSID([this](const QString& bssid) {
                collectClassroomCameras(bssid);
                m_cameras.classroomCameras = arrClassroomDevices;
                countString = countText(int(arrClassroomDevices.size()));
                refreshCountLabel();
            });
            return;
        }
        // Placeholders of cameras already listed go before the count is taken, so a camera is not
        // counted twice.
        removeMatchedAccessPointEntries(m_cameras.arrDevices);
        cameraCount = int(m_cameras.arrDevices.size());
        countString = countText(cameraCount);
    } else {
        favouriteOpened = true;
        m_flags.isFavouriteListShown = true;
        favouriteCameraArray.clear();
        favouriteCameraTempArray.clear();
        m_cameras.filteredFavouriteCameras.clear();
        setFavouriteButtonOpen(true);
        fillFavouritesFromStore();
        if (filterClassroomEnabled) {
            // Records that the classroom filter came first and the favourites second; selectFilter
            // sets favFilterOpened for the opposite order. Either one makes shownList return
            // favouriteCameraTempArray.
            filterFavOpened = true;
            m_flags.isClassroomThenFavourites = true;
            withClassroomBSSID([this](const QString& bssid) {
                favouriteCameraTempArray = restrictedFavourites(bssid);
                m_cameras.filteredFavouriteCameras = favouriteCameraTempArray;
                countString = countText(int(favouriteCameraTempArray.size()));
                refreshCountLabel();
            });
            return;
        }
        countString = countText(int(favouriteCameraArray.size()));
    }
    onMain(this, [this] { refreshCountLabel(); });
}

// Type 1 restricts the grid to the classroom and type 2 lifts the restriction. Another value only
// disconnects the command socket and invalidates a pending classroom read.
void CamerasVC::selectFilter(int type)
{
    disconnectCommandSocket();
    ++m_listSwitchGeneration;
    if (type == 1) {
        arrClassroomDevices.clear();
        m_cameras.filteredFavouriteCameras.clear();
        filterClassroomEnabled = true;
        m_flags.isClassroomFilterOn = true;
        m_ui->classRoomTextField->setText(loc("In my classroom"));
        if (favouriteOpened) {
            favFilterOpened = true;
            m_flags.isFavouritesThenClassroom = true;
        }
        withClassroomBSSID([this](const QString& bssid) {
            // The classroom list is collected even while favourites are open, but the count
            // follows what is shown: with four classroom cameras listed and two favourites among
            // them, the label counts two.
            collectClassroomCameras(bssid);
            m_cameras.classroomCameras = arrClassroomDevices;
            if (favouriteOpened) {
                favouriteCameraTempArray = restrictedFavourites(bssid);
                m_cameras.filteredFavouriteCameras = favouriteCameraTempArray;
                countString = countText(int(favouriteCameraTempArray.size()));
            } else {
                countString = countText(int(arrClassroomDevices.size()));
            }
            refreshCountLabel();
        });
    } else if (type == 2) {
        // Lifting the filter does not close the favourites. They are read again from the store,
        // and shownList then returns the full favourites list.
        if (favouriteOpened) {
            favouriteCameraArray.clear();
            favouriteCameraTempArray.clear();
            m_cameras.filteredFavouriteCameras.clear();
            fillFavouritesFromStore();
        }
        filterClassroomEnabled = favFilterOpened = filterFavOpened = false;
        m_flags.isClassroomFilterOn = false;
        m_flags.isFavouritesThenClassroom = false;
        m_flags.isClassroomThenFavourites = false;
        cameraBtnClicked = true;
        filterCurrentTag = currentTag = -1;
        m_ui->classRoomTextField->setText(loc("All Cameras"));
        removeMatchedAccessPointEntries(m_cameras.arrDevices);
        updateCameraView();
    }
}

// Callers set countString first; without a value the label is emptied. Reloading makes the cards
// follow the list that shownList now returns.
void CamerasVC::refreshCountLabel()
{
    m_ui->cameraCountLabel->setText(countString.value_or(QString()));
    m_ui->cameraCV->reloadData();
}
