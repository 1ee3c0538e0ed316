/*
 * Runs the camera picker: it lists Wi-Fi, USB and web cameras under four tabs and lets the user
 * choose up to two, or swap one tile's camera when deviceToReplace holds a camera. It works on its
 * own copy of selectedDevicesList, taken in viewDidLoad() and written back to the CameraDirectory
 * by the Done button. As the table's data source it rebuilds the lists in numberOfRows(), then
 * fills rows in viewFor(). A click changes the copy and rebuilds the rows concerned, often through
 * the one-shot selectionDidChange flag, which flips the mark a row shows.
 */
#include "CameraListVC.h"

#include "CameraListTableCellView.h"
#include "CameraListVCDelegate.h"

#include "core/CameraDirectory.h"
#include "core/NotificationCenter.h"
#include "core/Singleton.h"
#include "core/UVCCameraName.h"
#include "display/CaptureDeviceEntry.h"
#include "display/SplitCamera.h"
#include "widgets/Alert.h"
#include "widgets/ViewStyleExtensions.h"

#include "camera/wifi/WiFiCamera.h"

#include <QCollator>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {
const QString kUpdateNotification = QStringLiteral("updateCameralistVCTableview");
const QColor kTabIdle(133, 127, 152);
const QColor kTabChosen(78, 56, 155);
const QColor kStatusGrey(79, 79, 79);
const QColor kOccupiedRed(235, 87, 87);

void setTextColor(QLabel* label, const QColor& color)
{
    label->setStyleSheet(QStringLiteral("color: %1;").arg(color.name()));
    label->setProperty("textColor", color);
}

bool inList(const QList<std::shared_ptr<QObject>>& list, const QObject* camera)
{
    return std::any_of(list.begin(), list.end(),
                       [&](const std::shared_ptr<QObject>& item) { return SplitCamera::sameCamera(item.get(), camera); });
}
} // namespace

CameraListVC::CameraListVC(CameraDirectory& cameras, QWidget* parent) : QWidget(parent), m_cameras(cameras)
{
    buildViews();
    viewDidLoad();
}

// Covers a picker destroyed without having been closed through hideEvent(). Once m_disappeared is
// set, the replacement target is left alone, as it may have been set anew by then.
CameraListVC::~CameraListVC()
{
    if (!m_disappeared)
        viewWillDisappear();
}

// A delegate that is also a QObject can be followed, and delegate() returns nullptr once it is
// destroyed. Any other delegate must outlive the picker or be reset here, because it is returned
// unchecked.
void CameraListVC::setDelegate(CameraListVCDelegate* delegate)
{
    m_delegate = delegate;
    m_delegateObject = dynamic_cast<QObject*>(delegate);
    m_delegateTracked = !m_delegateObject.isNull();
}

CameraListVCDelegate* CameraListVC::delegate() const
{
    return m_delegateTracked && m_delegateObject.isNull() ? nullptr : m_delegate;
}

void CameraListVC::buildViews()
{
    setObjectName(QStringLiteral("CameraListVC"));
    setAttribute(Qt::WA_StyledBackground, true);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    backGroundView = new QWidget(this);
    backGroundView->setObjectName(QStringLiteral("backGroundView"));
    outer->addWidget(backGroundView);
    auto* backLayout = new QVBoxLayout(backGroundView);
    backLayout->setContentsMargins(0, 0, 0, 0);
    cameraListView = new QWidget(backGroundView);
    cameraListView->setObjectName(QStringLiteral("cameraListView"));
    cameraListView->setAttribute(Qt::WA_StyledBackground, true);
    backLayout->addWidget(cameraListView);

    auto* layout = new QVBoxLayout(cameraListView);
    layout->setContentsMargins(18, 14, 18, 14);
    cameraListLabel = new QLabel(cameraListView);
    cameraListLabel->setObjectName(QStringLiteral("cameraListLabel"));
    layout->addWidget(cameraListLabel);

    // Each tab: a flat button over its title, with the underline bar below; the title carries the highlight.
    auto* tabs = new QHBoxLayout;
    auto makeTab = [&](int tag, QPushButton*& button, QWidget*& buttonView, QLabel*& title, QWidget*& underline,
                       const char* name) {
        buttonView = new QWidget(cameraListView);
        buttonView->setObjectName(QString::fromLatin1(name) + QStringLiteral("View"));
        auto* column = new QVBoxLayout(buttonView);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(2);
        button = new QPushButton(buttonView);
        button->setObjectName(QString::fromLatin1(name));
        button->setFlat(true);
        button->setProperty("tag", tag);
        button->setCursor(Qt::PointingHandCursor);
        auto* buttonLayout = new QHBoxLayout(button);
        buttonLayout->setContentsMargins(4, 0, 4, 0);
        title = new QLabel(button);
        title->setAttribute(Qt::WA_TransparentForMouseEvents);
        buttonLayout->addWidget(title, 0, Qt::AlignCenter);
        button->setMinimumHeight(28);
        column->addWidget(button);
        underline = new QWidget(buttonView);
        underline->setFixedHeight(3);
        column->addWidget(underline);
        tabs->addWidget(buttonView);
    };
    // The member names do not follow the tabs: tag 0, "All Cameras", pairs displayBtn with the
    // underline cameraView, and tag 1, "Wi-Fi Camera", pairs cameraBtn with displayView.
    // underlineOf(), tabLabelOf() and tabList() switch on the tag, so their cases must stay in
    // step with these calls.
    makeTab(0, displayBtn, displayBtnView, allCameraLabel, cameraView, "displayBtn");
    makeTab(1, cameraBtn, cameraBtnView, wifiCameraLabel, displayView, "cameraBtn");
    makeTab(2, recordBtn, recordBtnView, usbCameraLabel, recordView, "recordBtn");
    makeTab(3, advanceBtn, advanceBtnView, webCamLabel, advanceView, "advanceBtn");
    // The highlight colour goes on the tab's title.
    cameraLbl = allCameraLabel;
    displayLbl = wifiCameraLabel;
    recordLbl = usbCameraLabel;
    advanceLbl = webCamLabel;
    layout->addLayout(tabs);
    connect(displayBtn, &QPushButton::clicked, this, [this] { allCameraBtnAction(); });
    connect(cameraBtn, &QPushButton::clicked, this, [this] { wifiCameraBtnAction(); });
    connect(recordBtn, &QPushButton::clicked, this, [this] { usbCameraBtnAction(); });
    connect(advanceBtn, &QPushButton::clicked, this, [this] { webCamBtnAction(); });

    cameraListTableview = new CameraListTableView(cameraListView);
    cameraListTableview->setObjectName(QStringLiteral("cameraListTableview"));
    layout->addWidget(cameraListTableview, 1);

    youHaveSelecteLabel = new QLabel(cameraListView);
    youHaveSelecteLabel->setObjectName(QStringLiteral("youHaveSelecteLabel"));
    selectedCameraLabel = new QLabel(cameraListView);
    selectedCameraLabel->setObjectName(QStringLiteral("selectedCameraLabel"));
    for (QLabel* label : {cameraListLabel, youHaveSelecteLabel, selectedCameraLabel, allCameraLabel, wifiCameraLabel,
                          usbCameraLabel, webCamLabel})
        label->setTextFormat(Qt::PlainText);
    selectedCameraLabel->setWordWrap(true);
    layout->addWidget(youHaveSelecteLabel);
    layout->addWidget(selectedCameraLabel);

    applyView = new QWidget(cameraListView);
    applyView->setObjectName(QStringLiteral("applyView"));
    applyView->setAttribute(Qt::WA_StyledBackground, true);
    applyView->setFixedHeight(36);
    auto* applyLayout = new QHBoxLayout(applyView);
    applyLayout->setContentsMargins(0, 0, 0, 0);
    doneBtn = new QPushButton(tr("Done"), applyView);
    doneBtn->setObjectName(QStringLiteral("doneBtn"));
    doneBtn->setFlat(true);
    applyLayout->addWidget(doneBtn);
    layout->addWidget(applyView);
    connect(doneBtn, &QPushButton::clicked, this, [this] { donebtnAction(); });
    resize(420, 520);
}

// Needs the widgets from buildViews(). The directory's selection is copied before the first
// reloadData(), as viewFor() reads the copy to mark chosen rows. deviceToReplace must be set
// before the picker is constructed, or the prompt will be the one for ordinary choosing.
void CameraListVC::viewDidLoad()
{
    backGroundView->setStyleSheet(QStringLiteral("#backGroundView { background: transparent; }"));
    cameraListView->setStyleSheet(QStringLiteral("#cameraListView { background: white; border-radius: 5px; }"));
    applyView->setStyleSheet(QStringLiteral("#applyView { background-color: rgb(60, 38, 140); border-radius: %1px; }"
                                            " #doneBtn { color: white; }")
                                 .arg(applyView->height() / 2));
    highlightFilterTab(displayBtn);
    cameraListTableview->setDataSource(this);
    cameraListTableview->setClickableDelegate(this);
    NotificationCenter::shared().addObserver(kUpdateNotification, this,
                                             [this](const Notification&) { updateCameraListTableview(); });
    selectedDevicesList = m_cameras.selectedDevicesList;
    cameraListLabel->setText(tr("Camera List"));
    allCameraLabel->setText(tr("All Cameras"));
    wifiCameraLabel->setText(tr("Wi-Fi Camera"));
    usbCameraLabel->setText(tr("USB Camera"));
    webCamLabel->setText(tr("WebCam"));
    youHaveSelecteLabel->setText(isReplaceMode() ? tr("Please select the camera you want to replace")
                                                 : tr("You have selected:"));
    updateSelectedCameraLabel();
    cameraListTableview->reloadData();
}

// The target lives in the shared directory, so if it stayed set, a picker opened later would start
// in replace mode.
void CameraListVC::viewWillDisappear()
{
    m_disappeared = true;
    m_cameras.deviceToReplace = QVariant();
}

void CameraListVC::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Only the picker's own closing ends it: hidden with the live window (minimised), it keeps the tile's camera
    // to replace for when the window comes back.
    QWidget* holder = parentWidget();
    // isHidden() is true for a widget that was hidden itself, not for one that merely vanished
    // with an ancestor. Hence the separate look at the holder, which counts unless it is the
    // top-level window.
    const bool closed = isHidden() || (holder && holder != window() && holder->isHidden());
    if (!closed)
        return;
    if (!m_disappeared)
        viewWillDisappear();
}

bool CameraListVC::isReplaceMode() const { return SplitCamera::object(m_cameras.deviceToReplace) != nullptr; }

void CameraListVC::allCameraBtnAction() { selectFilter(displayBtn); }
void CameraListVC::wifiCameraBtnAction() { selectFilter(cameraBtn); }
void CameraListVC::usbCameraBtnAction() { selectFilter(recordBtn); }
void CameraListVC::webCamBtnAction() { selectFilter(advanceBtn); }

// The tag has to be set before reloadData(), as numberOfRows() and viewFor() choose their list by
// it.
void CameraListVC::selectFilter(QPushButton* button)
{
    highlightFilterTab(button);
    selectedBtnTag = button->property("tag").toInt();
    cameraListTableview->reloadData();
}

QWidget* CameraListVC::underlineOf(int tag) const
{
    switch (tag) {
    case 0: return cameraView;
    case 1: return displayView;
    case 2: return recordView;
    case 3: return advanceView;
    default: return nullptr;
    }
}

QLabel* CameraListVC::tabLabelOf(int tag) const
{
    switch (tag) {
    case 0: return cameraLbl;
    case 1: return displayLbl;
    case 2: return recordLbl;
    case 3: return advanceLbl;
    default: return nullptr;
    }
}

// A null button gives tag -1, which has no label or underline, so the tabs all end up idle.
void CameraListVC::highlightFilterTab(QPushButton* button)
{
    const int tag = button ? button->property("tag").toInt() : -1;
    m_highlightedTag = tag;
    QPointer<CameraListVC> self(this);
    // Queued twice, so a tab change reloads the table before the colours change.
    QTimer::singleShot(0, this, [self, tag] {
        for (int t = 0; t < 4; ++t) {
            setTextColor(self->tabLabelOf(t), kTabIdle);
            QWidget* underline = self->underlineOf(t);
            underline->hide();
            applyPrimaryFillStyle(underline);
        }
        // Say tag 1 and then tag 2 are chosen before the timers run: both first passes turn the
        // four tabs idle, then the pass for 1 finds m_highlightedTag at 2 and returns, and the
        // pass for 2 colours its tab.
        QTimer::singleShot(0, self, [self, tag] {
            // A later tab change has its own highlight queued; only the last one shows.
            if (tag != self->m_highlightedTag)
                return;
            if (QLabel* label = self->tabLabelOf(tag))
                setTextColor(label, kTabChosen);
            if (QWidget* underline = self->underlineOf(tag))
                underline->show();
        });
    });
}

// The answer is false only when the model ID contains that vendor text, its ids parse and the
// product id falls in one of the ranges below; numberOfRows() then leaves the device out of the
// web cams.
bool CameraListVC::isWebCam(const CaptureDevice& device)
{
    if (!device.modelID.contains(QLatin1String("UVC Camera VendorID_3466")))
        return true;
    const std::optional<UVCCameraIds> ids = parseUVCCameraName(device.modelID);
    if (!ids)
        return true;
    // The cast keeps the low 16 bits. 0x0820 lies in the first range, so that device is no web
    // cam; 0x1002 and 0x1005 fall into gaps between the ranges and count as web cams.
    const quint16 product = quint16(ids->productID);
    const bool makerCamera = (product >= 0x0810 && product <= 0x082F) || product == 0x1001
        || (product >= 0x1003 && product <= 0x1004) || (product >= 0x1006 && product <= 0x102F) || product == 0x2601;
    return !makerCamera;
}

// Looks among the chosen cameras first, then in the list of the previous reload, and makes a new
// entry only if both lack the unique ID.
std::shared_ptr<QObject> CameraListVC::webCamEntry(const CaptureDevice& device)
{
    // The same device keeps its entry object, so a chosen web cam stays the camera its tile shows.
    for (const QVariant& v : std::as_const(selectedDevicesList)) {
        std::shared_ptr<QObject> o = SplitCamera::object(v);
        if (auto* entry = SplitCamera::captureDevice(o.get()); entry && entry->device.uniqueID == device.uniqueID)
            return o;
    }
    for (const std::shared_ptr<QObject>& o : std::as_const(webCamCameraListDevices)) {
        if (SplitCamera::captureDevice(o.get())->device.uniqueID == device.uniqueID)
            return o;
    }
    return std::make_shared<CaptureDeviceEntry>(device);
}

// Rebuilds the lists of all tabs, not just the shown one, because updateCameraListTableview()
// checks the choice against them. preSelectedRow starts again at -1 for viewFor() to find, as row
// numbers change with the tab and the sorting.
int CameraListVC::numberOfRows(CameraListTableView*)
{
    preSelectedRow = -1;
    // Collected in a local list because webCamEntry() still searches webCamCameraListDevices from
    // the last reload; emptying that first would give unchosen web cams a new object on each
    // reload.
    QList<std::shared_ptr<QObject>> webCams;
    for (const CaptureDevice& device : CaptureDeviceSource::shared().videoDevices()) {
        if (isWebCam(device))
            webCams.append(webCamEntry(device));
    }
    webCamCameraListDevices = webCams;

    QList<std::shared_ptr<QObject>> all;
    for (const QVariant& v : std::as_const(m_cameras.arrDevices)) {
        std::shared_ptr<QObject> o = SplitCamera::object(v);
        const SplitCamera::Kind kind = SplitCamera::kind(o.get());
        if (kind == SplitCamera::Kind::wifi || kind == SplitCamera::Kind::usb)
            all.append(o);
    }
    all.append(webCamCameraListDevices);
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Cameras with equal names keep the order they were added in, Wi-Fi and USB ones before web
    // cams. The Wi-Fi and USB lists are cut from the sorted list and inherit its order, while the
    // web cam list keeps the order of videoDevices().
    std::stable_sort(all.begin(), all.end(), [&](const std::shared_ptr<QObject>& a, const std::shared_ptr<QObject>& b) {
        return collator.compare(SplitCamera::displayName(a.get()), SplitCamera::displayName(b.get())) < 0;
    });
    allCameraListDevices = all;
    wifiCameraListDevices.clear();
    usbCameraListDevices.clear();
    for (const std::shared_ptr<QObject>& o : std::as_const(allCameraListDevices)) {
        const SplitCamera::Kind kind = SplitCamera::kind(o.get());
        if (kind == SplitCamera::Kind::wifi)
            wifiCameraListDevices.append(o);
        else if (kind == SplitCamera::Kind::usb)
            usbCameraListDevices.append(o);
    }
    return int(tabList().size());
}

// Returns a reference to a member list whose content numberOfRows() replaces, so a caller that
// needs a camera beyond a reload has to copy its shared_ptr.
const QList<std::shared_ptr<QObject>>& CameraListVC::tabList() const
{
    switch (selectedBtnTag) {
    case 1: return wifiCameraListDevices;
    case 2: return usbCameraListDevices;
    case 3: return webCamCameraListDevices;
    default: return allCameraListDevices;
    }
}

// Compares with the directory's current cameras, not with the picker's unconfirmed choice.
bool CameraListVC::isHeldHere(const QObject* camera) const
{
    return SplitCamera::sameCamera(m_cameras.selectedCamera.get(), camera)
        || SplitCamera::sameCamera(m_cameras.secondSelectedDevice.get(), camera);
}

CameraListTableCellView* CameraListVC::viewFor(CameraListTableView*, int row, CameraListTableCellView* reusable)
{
    const auto& list = tabList();
    if (row < 0 || row >= list.size())
        return nullptr;
    CameraListTableCellView* cell = reusable ? reusable : new CameraListTableCellView;
    cell->setObjectName(QStringLiteral("cameraListTableViewCell"));
    const std::shared_ptr<QObject>& item = list[row];
    // The flag applies to the next row built, whichever that is, so callers set it right before
    // reloadRow(). This path leaves opacity, occupied state and preSelectedRow untouched; draw()
    // then flips the mark.
    if (selectionDidChange) {
        selectionDidChange = false;
        cell->selectionDidChange = true;
        cell->cameraNameTextField->setText(SplitCamera::displayName(item.get()));
        return cell;
    }
    // A reused cell still carries what its last build set, so these go back to their defaults
    // before the checks below. isSelected needs no reset, as draw() clears it.
    cell->setAlphaValue(1.0);
    cell->setOccupiedColor(kStatusGrey);
    cell->isOccupied = false;
    const bool replaceMode = isReplaceMode();
    const std::shared_ptr<QObject> toReplace = SplitCamera::object(m_cameras.deviceToReplace);
    for (const QVariant& v : std::as_const(selectedDevicesList)) {
        if (!SplitCamera::sameCamera(SplitCamera::object(v).get(), item.get()))
            continue;
        cell->isSelected = true;
        // With A and B chosen and A to be replaced, A's row becomes preSelectedRow at full
        // opacity, while B's row is dimmed to 0.4 because B belongs to another tile. Outside
        // replace mode no chosen row is dimmed, and the last one built stays in preSelectedRow.
        if (!replaceMode || SplitCamera::sameCamera(toReplace.get(), item.get())) {
            preSelectedRow = row;
        } else {
            cell->setAlphaValue(0.4);
            disableCurrentDevice = item;
        }
    }
    cell->cameraNameTextField->setText(SplitCamera::displayName(item.get()));
    // The camera this computer shows reports itself occupied by us; only another holder makes it "Occupied".
    if (WiFiCamera* camera = SplitCamera::wifi(item.get());
        camera && camera->isOccupied.value_or(false) && !isHeldHere(item.get())) {
        // With this flag set, draw() leaves the text and colour below alone; otherwise
        // applyStyle() would overwrite them.
        cell->isOccupied = true;
        cell->setOccupiedColor(kOccupiedRed);
        cell->occupiedLabel->setText(tr("Occupied"));
    }
    return cell;
}

void CameraListVC::tableView(CameraListTableView*, int r)
{
    VLOG_DEBUG(QStringLiteral("tableViewdidClickRow"));
    selectedRow = r;
    const auto& list = tabList();
    // The bound is "> 2" so that a click with two cameras chosen still gets through, either to
    // drop one of them or to reach the limit message.
    if (selectedDevicesList.size() > 2 || r < 0 || r >= list.size())
        return;
    const std::shared_ptr<QObject> item = list[r];
    auto matching = [&] {
        for (int i = 0; i < selectedDevicesList.size(); ++i) {
            if (SplitCamera::sameCamera(SplitCamera::object(selectedDevicesList[i]).get(), item.get()))
                return i;
        }
        return -1;
    };
    const bool replaceMode = isReplaceMode();
    // Clicking a chosen camera drops it. In replace mode it changes nothing, since that camera is
    // either the target itself or in use by another tile.
    if (const int index = matching(); index >= 0) {
        if (replaceMode)
            return;
        selectedDevicesList.removeAt(index);
        selectionDidChange = true;
        updateSelectedCameraLabel();
        cameraListTableview->reloadRow(r);
        return;
    }
    if (replaceMode) {
        // The pick takes the place of the tile's camera alone; the cameras of the other tiles stay chosen even
        // when the shown tab does not list them.
        const std::shared_ptr<QObject> toReplace = SplitCamera::object(m_cameras.deviceToReplace);
        // Replacing A in [A, B] by C leaves [B] here; A's row flips to unselected, and C is
        // appended further down, giving [B, C].
        QVariantList kept;
        for (const QVariant& v : std::as_const(selectedDevicesList)) {
            if (!SplitCamera::sameCamera(SplitCamera::object(v).get(), toReplace.get()))
                kept.append(v);
        }
        selectedDevicesList = kept;
        updateSelectedCameraLabel();
        // preSelectedRow is -1 when the shown tab does not list the replaced camera; then there is
        // no row to flip.
        if (preSelectedRow >= 0) {
            selectionDidChange = true;
            cameraListTableview->reloadRow(preSelectedRow);
        }
    }
    // Two cameras can remain even in replace mode, if the target was not among the chosen ones and
    // nothing was removed. Clearing the flag makes the next row build a full one.
    if (selectedDevicesList.size() >= 2) {
        selectionDidChange = false;
        Alert::shared().showAlert(AlertPresenter::system, AlertStyle::warning, tr("Camera Select"),
                                  tr("The limit for camera selections are reached."));
        return;
    }
    // The pick becomes the target before its row is rebuilt; otherwise viewFor() would see a
    // chosen camera that is not the target and dim it. donebtnAction() later hands this new target
    // to the delegate.
    if (replaceMode)
        m_cameras.deviceToReplace = SplitCamera::entry(item);
    selectedDevicesList.append(SplitCamera::entry(item));
    updateSelectedCameraLabel();
    if (!replaceMode)
        selectionDidChange = true;
    cameraListTableview->reloadRow(r);
    if (replaceMode)
        preSelectedRow = r;
}

// Two chosen cameras read as "A, B". In replace mode the label stays empty, as the prompt above it
// asks for a replacement instead.
void CameraListVC::updateSelectedCameraLabel()
{
    QStringList names;
    for (const QVariant& v : std::as_const(selectedDevicesList))
        names.append(SplitCamera::displayName(SplitCamera::object(v).get()));
    selectedCameraLabel->setText(names.join(QStringLiteral(", ")));
    if (isReplaceMode())
        selectedCameraLabel->clear();
}

// reloadData() has to come first, as it refreshes the three lists the choice is checked against. A
// chosen camera missing from the list of its kind is dropped; it has no row any more, so no mark
// needs taking back. The directory's own selection stays as it is until Done.
void CameraListVC::updateCameraListTableview()
{
    cameraListTableview->reloadData();
    QVariantList kept;
    for (const QVariant& v : std::as_const(selectedDevicesList)) {
        const std::shared_ptr<QObject> o = SplitCamera::object(v);
        switch (SplitCamera::kind(o.get())) {
        case SplitCamera::Kind::wifi:
            if (inList(wifiCameraListDevices, o.get()))
                kept.append(v);
            break;
        case SplitCamera::Kind::usb:
            if (inList(usbCameraListDevices, o.get()))
                kept.append(v);
            break;
        case SplitCamera::Kind::captureDevice:
            if (inList(webCamCameraListDevices, o.get()))
                kept.append(v);
            break;
        case SplitCamera::Kind::none:
            break;
        }
    }
    selectedDevicesList = kept;
    updateSelectedCameraLabel();
}

// The choice is stored before the delegate is called, so the delegate can read it from the
// directory. Dismissing comes last, because closing the picker clears deviceToReplace through
// hideEvent().
void CameraListVC::donebtnAction()
{
    m_cameras.selectedDevicesList = selectedDevicesList;
    if (CameraListVCDelegate* d = delegate())
        d->refreshCameraList(true, m_cameras.deviceToReplace);
    if (m_dismiss)
        m_dismiss();
}
