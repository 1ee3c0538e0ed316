/*
 * Builds the tabbed settings popover and passes its opening, closing and tab changes on to the
 * pages. A tab press goes through selectTab, which resets all tabs and then, one event loop turn
 * later, lets showTab reveal the chosen one. m_open and m_shownTab together decide when the camera
 * page is told that it appears or leaves, so each of these calls is paired whichever comes first,
 * the opening or the first tab. Closing is only announced through NotificationCenter; the owner is
 * expected to call viewWillDisappear.
 */
#include "SettingVC.h"

#include "AdvancedVC.h"
#include "CameraSettingVC.h"
#include "DisplayVC.h"
#include "SettingVCDelegate.h"

#include "core/NotificationCenter.h"
#include "core/Singleton.h"
#include "display/SplitView.h"
#include "livehost/LiveToolHost.h"
#include "widgets/DialogLook.h"
#include "widgets/ViewStyleExtensions.h"
#include "widgets/WidgetStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>

namespace {
constexpr int kPopoverWidth = 380;
constexpr int kPopoverHeight = 680;

const QColor kTitleColor(12, 0, 51);
const QColor kSelectedTitleColor(60, 41, 140);

// Takes the colour by value, so the shared constants keep their own alpha.
QColor withAlpha(QColor colour, double alpha)
{
    colour.setAlphaF(float(alpha));
    return colour;
}

// Writes the palette role that titleColor() reads back.
void setTitleColor(QLabel* title, const QColor& colour)
{
    QPalette palette = title->palette();
    palette.setColor(QPalette::WindowText, colour);
    title->setPalette(palette);
}
}

// host is kept by reference for hasCurrentCamera() and must outlive this widget. makeRecordPane is
// used only during construction.
SettingVC::SettingVC(LiveToolHost& host, CamUtils& camUtils, CameraManagedObject& cameras,
                     RecordPaneMaker makeRecordPane, QWidget* parent)
    : QWidget(parent)
    , m_host(host)
{
    buildView(host, camUtils, cameras, makeRecordPane);
}

SettingVC::~SettingVC() = default;

// Fills in the tab's title, marker and button, but not its container, which buildView assigns
// later. Of the 44 pixels of height, 8 go to the top margin, 6 to the spacing and 3 to the marker,
// which leaves 27 for the title.
QPushButton* SettingVC::makeTab(const QString& title, int tag, QWidget* parent, Tab& tab)
{
    auto* button = new QPushButton(parent);
    // selectTab reads this property to learn which tab was pressed.
    button->setProperty("tag", tag);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setFixedHeight(44);
    button->setStyleSheet(QStringLiteral("QPushButton { background: transparent; border: none; }"));
    auto* column = new QVBoxLayout(button);
    column->setContentsMargins(8, 8, 8, 0);
    column->setSpacing(6);
    tab.title = new QLabel(title, button);
    tab.title->setAlignment(Qt::AlignCenter);
    tab.title->setFont(WidgetStyle::font(14, QFont::DemiBold));
    // The labels lie on top of the button; without this they could take the mouse presses meant
    // for it.
    tab.title->setAttribute(Qt::WA_TransparentForMouseEvents);
    setTitleColor(tab.title, withAlpha(kTitleColor, 0.5));
    column->addWidget(tab.title);
    tab.marker = new QWidget(button);
    tab.marker->setFixedHeight(3);
    tab.marker->setAttribute(Qt::WA_TransparentForMouseEvents);
    QSizePolicy keepRoom = tab.marker->sizePolicy();
    // The hidden marker keeps its 3 pixels, so the title does not shift when the tab is selected.
    keepRoom.setRetainSizeWhenHidden(true);
    tab.marker->setSizePolicy(keepRoom);
    tab.marker->hide();
    column->addWidget(tab.marker);
    tab.button = button;
    return button;
}

void SettingVC::buildView(LiveToolHost& host, CamUtils& camUtils, CameraManagedObject& cameras,
                          const RecordPaneMaker& makeRecordPane)
{
    setObjectName(QStringLiteral("SettingVC"));
    // A plain QWidget subclass paints a style sheet background only with this attribute; the tab
    // strip and the rule need it too.
    setAttribute(Qt::WA_StyledBackground, true);
    setFixedSize(kPopoverWidth, kPopoverHeight);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 6, 0, 14);
    column->setSpacing(0);

    // The tabs, left to right: Display, Camera, Record.
    auto* tabs = new QWidget(this);
    tabs->setObjectName(QStringLiteral("tabsView"));
    tabs->setAttribute(Qt::WA_StyledBackground, true);
    auto* tabRow = new QHBoxLayout(tabs);
    tabRow->setContentsMargins(12, 0, 12, 0);
    tabRow->setSpacing(0);
    m_displayBtn = makeTab(tr("Display"), displayTag, tabs, m_display);
    m_displayBtn->setObjectName(QStringLiteral("displayBtn"));
    m_display.marker->setObjectName(QStringLiteral("displayView"));
    m_display.title->setObjectName(QStringLiteral("displayLbl"));
    m_cameraBtn = makeTab(tr("Camera"), cameraTag, tabs, m_camera);
    m_cameraBtn->setObjectName(QStringLiteral("cameraBtn"));
    m_camera.marker->setObjectName(QStringLiteral("cameraView"));
    m_camera.title->setObjectName(QStringLiteral("cameraLbl"));
    m_recordBtn = makeTab(tr("Record"), recordTag, tabs, m_record);
    m_recordBtn->setObjectName(QStringLiteral("recordBtn"));
    m_record.marker->setObjectName(QStringLiteral("recordView"));
    m_record.title->setObjectName(QStringLiteral("recordLbl"));
    for (QPushButton* button : {m_displayBtn, m_cameraBtn, m_recordBtn})
        tabRow->addWidget(button, 1);
    connect(m_displayBtn, &QPushButton::clicked, this, &SettingVC::displayBtnAction);
    connect(m_cameraBtn, &QPushButton::clicked, this, &SettingVC::cameraBtnAction);
    connect(m_recordBtn, &QPushButton::clicked, this, &SettingVC::recordbtnAction);
    column->addWidget(tabs);

    auto* rule = new QWidget(this);
    rule->setObjectName(QStringLiteral("tabsRule"));
    rule->setAttribute(Qt::WA_StyledBackground, true);
    rule->setFixedHeight(1);
    column->addWidget(rule);

    // The containers, one shown at a time.
    m_displayContainer = new QWidget(this);
    m_displayContainer->setObjectName(QStringLiteral("displayContainer"));
    auto* displayLayout = new QVBoxLayout(m_displayContainer);
    displayLayout->setContentsMargins(0, 0, 0, 0);
    m_displayVC = new DisplayVC(host.liveSession(), m_displayContainer);
    displayLayout->addWidget(m_displayVC);

    m_cameraContainer = new QWidget(this);
    m_cameraContainer->setObjectName(QStringLiteral("cameraContainer"));
    auto* cameraLayout = new QVBoxLayout(m_cameraContainer);
    cameraLayout->setContentsMargins(0, 0, 0, 0);
    cameraLayout->setSpacing(0);
    m_cameraSettingVC = new CameraSettingVC(host, m_cameraContainer);
    cameraLayout->addWidget(m_cameraSettingVC, 1, Qt::AlignHCenter);
    m_advancedVC = new AdvancedVC(host, camUtils, cameras, m_cameraContainer);
    // In line with the camera panel's rows.
    m_advancedVC->setFixedWidth(m_cameraSettingVC->minimumWidth());
    cameraLayout->addWidget(m_advancedVC, 0, Qt::AlignHCenter);
    // Makes this controller the camera panel's delegate, so the panel's dismissal arrives at
    // dismissFromCameraSettingsView().
    prepare(QStringLiteral("CameraSettings"), m_cameraSettingVC);

    m_recordContainer = new QWidget(this);
    m_recordContainer->setObjectName(QStringLiteral("recordContainer"));
    auto* recordLayout = new QVBoxLayout(m_recordContainer);
    recordLayout->setContentsMargins(0, 0, 0, 0);
    // With an empty maker the Record tab gets a blank pane.
    m_recordVC = makeRecordPane ? makeRecordPane(m_recordContainer) : new QWidget(m_recordContainer);
    recordLayout->addWidget(m_recordVC);

    // Every container starts hidden, so no page shows until the first showTab() runs. The order
    // here must match the tags that tab() resolves.
    for (Tab* tab : {&m_display, &m_camera, &m_record}) {
        tab->container = tab == &m_display ? m_displayContainer
                                           : (tab == &m_camera ? m_cameraContainer : m_recordContainer);
        tab->container->hide();
        column->addWidget(tab->container, 1);
    }
    // Takes the room the Record page's fixed height leaves.
    column->addStretch(0);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(16, 12, 16, 0);
    buttons->setSpacing(12);
    m_cancelBtn = new QPushButton(tr("Cancel"), this);
    m_cancelBtn->setObjectName(QStringLiteral("cancelBtn"));
    DialogLook::applySecondaryButton(m_cancelBtn);
    m_applyBtn = new QPushButton(tr("Apply"), this);
    m_applyBtn->setObjectName(QStringLiteral("applyView"));
    DialogLook::applyPrimaryButton(m_applyBtn);
    buttons->addStretch();
    buttons->addWidget(m_cancelBtn);
    buttons->addWidget(m_applyBtn);
    column->addLayout(buttons);
    connect(m_applyBtn, &QPushButton::clicked, this, &SettingVC::applyBtnAction);
    connect(m_cancelBtn, &QPushButton::clicked, this, &SettingVC::cancelBtnAction);

    setStyleSheet(QStringLiteral("#SettingVC { background: white; } #tabsView { background: white; }"
                                 " #tabsRule { background: rgba(12, 0, 51, 20); }"));
}

// Call once after construction and before the popover is used. The pages load first; the Camera
// tab is only queued here, so m_shownTab is still 0 when this returns.
void SettingVC::viewDidLoad()
{
    m_cameraSettingVC->viewDidLoad();
    m_advancedVC->viewDidLoad();
    m_displayVC->viewDidLoad();
    selectTab(m_cameraBtn);
}

// The display page appears with the popover, whichever tab is shown.
void SettingVC::viewWillAppear()
{
    m_open = true;
    m_displayVC->viewWillAppear();
    // If the queued first tab has not been shown yet, m_shownTab is 0 and nothing happens here;
    // showTab() then makes this call itself, because m_open is already set. Either way the camera
    // page is told once.
    if (m_shownTab == cameraTag)
        m_cameraSettingVC->viewWillAppear();
}

void SettingVC::viewWillDisappear()
{
    // A second call, or one without an opening before it, does nothing, so the pages are not told
    // twice that they leave.
    if (!m_open)
        return;
    m_open = false;
    if (m_shownTab == cameraTag)
        m_cameraSettingVC->viewWillDisappear();
    m_displayVC->viewWillDisappear();
}

void SettingVC::displayBtnAction()
{
    selectTab(m_displayBtn);
}

void SettingVC::cameraBtnAction()
{
    selectTab(m_cameraBtn);
}

void SettingVC::recordbtnAction()
{
    // Fixed before the tab is shown: the container takes the popover's width of 380 and a height
    // of 456, and the layout's stretch takes up the rest.
    m_recordContainer->setFixedSize(width(), kRecordContainerHeight);
    selectTab(m_recordBtn);
}

// Announces the closing first and the two refreshes after it. Apply and Cancel share it, so the
// live window refreshes after a cancel as well.
void SettingVC::postClosing()
{
    NotificationCenter& center = NotificationCenter::shared();
    center.post(QStringLiteral("NSPopoverWillCloseNotification"));
    center.post(QStringLiteral("toolBarUpdate"));
    center.post(QStringLiteral("displaySettingsUpdate"));
}

// Has nothing to save, since the pages store changes as they are made.
void SettingVC::applyBtnAction()
{
    postClosing();
}

// The display and record pages stored every change as it was made and keep it. What the camera was sent goes back
// to what it had, so the camera and the panel never part.
void SettingVC::cancelBtnAction()
{
    // Both reverts are called before the closing is posted, so listeners react only after the
    // panels were asked to go back.
    m_cameraSettingVC->revertChanges();
    m_advancedVC->revertChanges();
    postClosing();
}

// Works in two queued steps: the first clears all tabs, the second shows the chosen one. A null
// button, or one without a tag property, gives tag 0, which showTab() turns into Display.
void SettingVC::selectTab(QAbstractButton* button)
{
    const int tag = button ? button->property("tag").toInt() : 0;
    // Of presses in quick succession only the last one's tab is shown.
    const int selection = ++m_selection;
    // The timers already use this object as their context and are dropped with it; the pointer is
    // a second guard inside the callbacks.
    QPointer<SettingVC> self(this);
    QTimer::singleShot(0, this, [self, tag, selection] {
        if (!self)
            return;
        for (const Tab* tab : {&self->m_display, &self->m_camera, &self->m_record}) {
            setTitleColor(tab->title, withAlpha(kTitleColor, 0.5));
            tab->container->hide();
            tab->marker->hide();
            applyPrimaryFillStyle(tab->marker);
        }
        QTimer::singleShot(0, self, [self, tag, selection] {
            if (self && self->m_selection == selection)
                self->showTab(tag);
        });
    });
}

// An unknown tag falls back to Display, so the reference returned is always valid.
const SettingVC::Tab& SettingVC::tab(int tag) const
{
    switch (tag) {
    case cameraTag: return m_camera;
    case recordTag: return m_record;
    default: return m_display;
    }
}

void SettingVC::showTab(int tag)
{
    // After the first call m_shownTab therefore holds one of the three real tags, never 0.
    const int chosen = tag == cameraTag || tag == recordTag ? tag : displayTag;
    const Tab& shown = tab(chosen);
    QColor colour = kSelectedTitleColor;
    // The colour is chosen at the moment the tab is shown: the Camera title is dark while the
    // selected tile has a camera and purple otherwise. A later change of tile does not recolour
    // it.
    if (chosen == cameraTag && hasCurrentCamera())
        colour = kTitleColor;
    setTitleColor(shown.title, colour);
    shown.container->show();
    shown.marker->show();
    // The camera page polls and follows its camera only while it is on screen.
    if (m_open && chosen != m_shownTab) {
        // The page being left is told before the new one appears. While the popover is closed
        // neither call is made; viewWillAppear() catches up from m_shownTab.
        if (m_shownTab == cameraTag)
            m_cameraSettingVC->viewWillDisappear();
        if (chosen == cameraTag)
            m_cameraSettingVC->viewWillAppear();
    }
    // Set last, because the checks above compare against the tab shown before.
    m_shownTab = chosen;
}

// False when no tile is selected or the selected tile has no camera.
bool SettingVC::hasCurrentCamera() const
{
    const SplitView* tile = m_host.selectedTile();
    return tile && tile->camera();
}

// Any other identifier, or a destination that is not a CameraSettingVC, is ignored without an
// error.
void SettingVC::prepare(const QString& segueIdentifier, QWidget* destination)
{
    if (segueIdentifier != QLatin1String("CameraSettings"))
        return;
    if (auto* panel = qobject_cast<CameraSettingVC*>(destination))
        panel->delegate = this;
}

void SettingVC::dismissFromCameraSettingsView()
{
    std::puts("dismissFromCameraSettingsView");
    VLOG_DEBUG(QStringLiteral("dismissFromCameraSettingsView"));
    // The delegate is optional. It is told before the closing is posted, so it learns of the
    // reconnect while the popover's closing is still to be announced.
    if (delegate)
        delegate->dismissFromSettingsView();
    NotificationCenter::shared().post(QStringLiteral("NSPopoverWillCloseNotification"));
}

// Keeps the same order as the camera panel's dismissal: delegate first, then the notification.
// Neither posts the toolbar or display refresh.
void SettingVC::dismissFromAdvancedView()
{
    if (delegate)
        delegate->dismissFromSettingsView();
    NotificationCenter::shared().post(QStringLiteral("NSPopoverWillCloseNotification"));
}

QWidget* SettingVC::selectionMarker(int tag) const
{
    return tab(tag).marker;
}

// Gives the colour last set, including its alpha: 0.5 on a tab that is not selected.
QColor SettingVC::titleColor(int tag) const
{
    return tab(tag).title->palette().color(QPalette::WindowText);
}
