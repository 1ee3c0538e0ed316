/*
 * Runs the main window: three tabs whose screens are made in stages, the upload box, and the
 * sheets and dialogs opened over them. Requests arrive as button clicks, as notifications observed
 * while the view is shown, and as calls from the screens it presented. performSegue makes a screen
 * and presentSegue prepares the window for it; the screen's own report, or handBackOnce when it
 * merely closes, gives the controls back. Session state lives in GlobalObjects and
 * GlobalVariables, which signing out clears before a login screen or a guest session takes over.
 */
#include "HomeVC.h"

#include "ui_HomeVC.h"

#include <algorithm>

#include <QApplication>
#include <QDBusConnection>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindowStateChangeEvent>

#include "core/GlobalVariables.h"
#include "core/MainThread.h"
#include "core/NotificationCenter.h"
#include "core/PreferenceKeys.h"
#include "core/Preferences.h"
#include "core/Singleton.h"
#include "accounts/AccountSettingsVC.h"
#include "cameras/CamerasVC.h"
#include "cloud/GoogleAuthorizer.h"
#include "cloud/SampleMSALAuthentication.h"
#include "library/SelectionBarPlacement.h"
#include "core/StylePresets.h"
#include "core/Timing.h"
#include "store/DriveProvider.h"
#include "store/GlobalObjects.h"
#include "store/ManagedObjects.h"
#include "store/Utilize.h"
#include "widgets/Alert.h"
#include "widgets/BottomBarView.h"
#include "widgets/CircularProgressController.h"
#include "widgets/Coordinator.h"
#include "widgets/ErrorPopupVC.h"
#include "widgets/IconTable.h"
#include "widgets/ProgressHUD.h"
#include "widgets/LoaderView.h"
#include "core/DelegateReceiver.h"

namespace {
const QString kFileFolderMenuOptionsDismiss = QStringLiteral("FileFolderMenuOptionsDismissNotification");
const QString kDismissBottomBar = QStringLiteral("DismissBottomBar");
const QString kDisableOrEnableBtnsForUpload = QStringLiteral("DisableOrEnableBtnsForUpload");

const QColor kAccentColour(60, 38, 140);
const QColor kCaptionColour(12, 0, 51);

QString pref(const char* key)
{
    return QString::fromLatin1(key);
}

void setCaptionColour(QWidget* label, const QColor& colour)
{
    // Null is accepted because buttonClicked passes captions that may have been deleted before its
    // queued work runs.
    if (label)
        label->setStyleSheet(QStringLiteral("color: %1; font-weight: 600;").arg(colour.name()));
}

void applyPrimaryFillStyle(QWidget* view)
{
    if (view)
        view->setStyleSheet(QStringLiteral("background: %1; border-radius: 2px;").arg(kAccentColour.name()));
}

}

HomeVC::HomeVC(QWidget* parent)
    : QWidget(parent)
    , m_ui(std::make_unique<Ui::HomeVC>())
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("HomeVC"));
    viewDidLoad();
}

// m_alive is shared with the callbacks given to presented sheets. It is set to false here because
// child widgets are destroyed later, in QWidget's own destructor, and a sheet closing at that
// point must not call back into this object.
HomeVC::~HomeVC()
{
    *m_alive = false;
    NotificationCenter::shared().removeObserver(this);
}

QWidget* HomeVC::uploadViewBox() const
{
    return m_ui->uploadViewBox;
}

QWidget* HomeVC::tabContainer(int index) const
{
    switch (index) {
    case 0: return m_ui->camerasContainerView;
    case 1: return m_ui->libraryContainerView;
    case 2: return m_ui->settingsContainerView;
    default: return nullptr;
    }
}

QWidget* HomeVC::tabScreen(int index)
{
    // Asking for tab 1 or 2 makes its screen if it does not exist yet, so this is more than a
    // lookup. An index outside 0 to 2 has no container and gives null. The search goes by object
    // name, so a placeholder such as "emptyTab1" is not returned, and callers have to handle null.
    if (index > 0)
        embedLaterTabScreens(index);
    QWidget* container = tabContainer(index);
    return container ? container->findChild<QWidget*>(QString::fromLatin1(kTabScreens[index]),
                                                      Qt::FindDirectChildrenOnly)
                     : nullptr;
}

void HomeVC::embedTabScreen(int index)
{
    // QT_TR_NOOP only marks the words for translation; tr() looks them up when a placeholder is
    // made.
    static const char* const titles[] = {QT_TR_NOOP("Cameras"), QT_TR_NOOP("Library"), QT_TR_NOOP("Settings")};
    QWidget* container = tabContainer(index);
    QWidget* screen = Coordinator::shared().make(QStringLiteral("Main"), QString::fromLatin1(kTabScreens[index]));
    if (!screen) {
        // Until its screen is part of the build the tab shows its title and an empty state.
        screen = new QWidget;
        screen->setObjectName(QStringLiteral("emptyTab%1").arg(index));
        auto* layout = new QVBoxLayout(screen);
        auto* title = new QLabel(tr(titles[index]), screen);
        title->setObjectName(QStringLiteral("emptyTabTitle"));
        title->setStyleSheet(QStringLiteral("font-size: 22px; font-weight: 600; color: %1;").arg(kCaptionColour.name()));
        auto* note = new QLabel(tr("Nothing to show here yet."), screen);
        note->setStyleSheet(QStringLiteral("color: #6b6880;"));
        layout->addStretch();
        layout->addWidget(title, 0, Qt::AlignHCenter);
        layout->addWidget(note, 0, Qt::AlignHCenter);
        layout->addStretch();
    }
    screen->setParent(container);
    container->layout()->addWidget(screen);
}

// The hidden Library and Settings tabs take most of the window's construction; they wait for its first picture.
void HomeVC::embedLaterTabScreens(int upTo)
{
    // The counter tells how many of the two later tabs exist, and Library comes before Settings.
    // With the counter at 0, an upTo of 2 makes tabs 1 and 2; with it at 1, only tab 2; after that
    // nothing. The increment takes effect before embedTabScreen runs, so a call from inside a
    // screen's construction does not make the same tab twice.
    while (m_laterTabsEmbedded < std::min(upTo, 2))
        embedTabScreen(1 + m_laterTabsEmbedded++);
}

void HomeVC::viewDidLoad()
{
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QStringLiteral("HomeVC { background: white; } QFrame#headerView { background: white; }"
                                 " QLabel#appTitleLbl { font-size: 20px; font-weight: 700; color: %1; }")
                      .arg(kAccentColour.name()));
    m_ui->headerSeparator->setStyleSheet(QStringLiteral("color: #e6e4ee;"));
    m_ui->camerasBtn->setIcon(IconTable::icon(QStringLiteral("camera_select")));
    m_ui->libraryBtn->setIcon(IconTable::icon(QStringLiteral("library_select")));
    m_ui->settingsBtn->setIcon(IconTable::icon(QStringLiteral("settings_select")));
    m_ui->searchBtn->setIcon(IconTable::icon(QStringLiteral("search")));
    m_ui->profileBtn->setIcon(IconTable::icon(QStringLiteral("profile")));
    m_ui->profileBtn->hide();

    embedTabScreen(0);

    connect(m_ui->camerasBtn, &QPushButton::clicked, this, &HomeVC::cameraBtnAction);
    connect(m_ui->libraryBtn, &QPushButton::clicked, this, &HomeVC::libraryBtnAction);
    connect(m_ui->settingsBtn, &QPushButton::clicked, this, &HomeVC::settingsBtnAction);
    connect(m_ui->searchBtn, &QPushButton::clicked, this, &HomeVC::searchBtnAction);
    connect(m_ui->profileButton, &QPushButton::clicked, this, [this] { profileBtnAction(m_ui->profileButton); });
    connect(m_ui->profileBtn, &QPushButton::clicked, this, [this] { profileBtnAction(m_ui->profileBtn); });
    connect(m_ui->upLoadDataGoogledriveBtn, &QPushButton::clicked, this, &HomeVC::upLoadDataGoogledriveBtnAction);
    connect(m_ui->upLoadDataYoutubeBtn, &QPushButton::clicked, this, &HomeVC::upLoadDataYoutubeBtnAction);
    connect(m_ui->upLoadDataCancelBtn, &QPushButton::clicked, this, &HomeVC::upLoadDataCancelBtnAction);
    // A caption is part of its tab's button.
    for (QLabel* caption : {m_ui->camerasLbl, m_ui->libraryLbl, m_ui->settingsLbl}) {
        caption->installEventFilter(this);
        caption->setCursor(Qt::PointingHandCursor);
    }

    m_ui->camerasContainerView->show();
    applyPrimaryFillStyle(m_ui->camerasUnderlineView);
    // The button of the open tab is disabled, so a click on it does nothing; eventFilter applies
    // the same test to the captions.
    m_ui->camerasBtn->setEnabled(false);
    m_ui->libraryContainerView->hide();
    m_ui->settingsContainerView->hide();
    m_ui->libraryUnderlineView->setVisible(false);
    m_ui->settingsUnderlineView->setVisible(false);
    setCaptionColour(m_ui->camerasLbl, kAccentColour);
    setCaptionColour(m_ui->libraryLbl, kCaptionColour);
    setCaptionColour(m_ui->settingsLbl, kCaptionColour);
    VLOG_DEBUG(QStringLiteral("HomeVCviewDidLoad"));

    m_ui->profileButton->setStyleSheet(
        QStringLiteral("QPushButton { border-radius: %1px; background: %2; color: white; font-weight: 700;"
                       " font-size: 16px; }")
            .arg(m_ui->profileButton->maximumHeight() / 2)
            .arg(kAccentColour.name()));
    GlobalVariables::isPopupShown() = false;
    GlobalVariables::isHomeShown() = true;
    // The Library tab's search keeps its room while hidden, so the tabs stay put when it comes and goes.
    for (QWidget* search : {static_cast<QWidget*>(m_ui->searchBtn), static_cast<QWidget*>(m_ui->searchImg)}) {
        QSizePolicy policy = search->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        search->setSizePolicy(policy);
    }
    m_ui->searchBtn->hide();
    m_ui->searchImg->hide();
    VLOG_INFO(QStringLiteral("Email NAME ") + GlobalObjects::shared().emailString);
    Preferences::shared().setValue(pref(PreferenceKeys::kIsLoggingEnabled), false);
    Preferences::shared().synchronize();
    // These popovers are held by the shared objects and not by this view, so any still open when a
    // new home view is made are closed here.
    for (QObject* popover : {GlobalObjects::shared().listingFolderPopover.data(), GlobalObjects::shared().editPopover.data(),
                             GlobalObjects::shared().eidtName.data()}) {
        if (auto* w = qobject_cast<QWidget*>(popover))
            w->close();
    }
    GlobalVariables::isWindowMiniaturized() = false;

    m_ui->uploadViewBox->hide();
    m_ui->uploadViewBox->setStyleSheet(QStringLiteral(
        "QFrame#uploadViewBox { background: white; border: 1px solid #adbdcc; border-radius: 12px; }"));
    // The box is positioned by hand over the tabs, so it has to lie above its sibling widgets.
    m_ui->uploadViewBox->raise();

    // Screen lock and screen saver: only noted in the log.
    QDBusConnection::sessionBus().connect(QString(), QStringLiteral("/org/freedesktop/ScreenSaver"),
                                          QStringLiteral("org.freedesktop.ScreenSaver"),
                                          QStringLiteral("ActiveChanged"), this, SLOT(screenSaverActiveChanged(bool)));

    // The licence dialog is put off to a later turn of the event loop, because it opens over this
    // view, which is still being constructed here.
    if (!Preferences::shared().boolForKey(pref(PreferenceKeys::kIsLicenseAgreement)))
        onMain(this, [this] { performSegue(QStringLiteral("LicenseAgreement"), this); });
}

void HomeVC::screenSaverActiveChanged(bool active)
{
    VLOG_DEBUG(active ? QStringLiteral("screensaverDidstart") : QStringLiteral("screensaverDidstop"));
}

bool HomeVC::eventFilter(QObject* watched, QEvent* event)
{
    // A release on a caption clicks the tab's button. A disabled button means the tab is already
    // open or the controls are locked, and the caption then does nothing either.
    if (event->type() == QEvent::MouseButtonRelease) {
        if (watched == m_ui->camerasLbl && m_ui->camerasBtn->isEnabled())
            m_ui->camerasBtn->click();
        else if (watched == m_ui->libraryLbl && m_ui->libraryBtn->isEnabled())
            m_ui->libraryBtn->click();
        else if (watched == m_ui->settingsLbl && m_ui->settingsBtn->isEnabled())
            m_ui->settingsBtn->click();
    }
    // These events come through the filter that showEvent puts on the top-level window.
    // m_miniaturized holds the last known state, so a change between normal and maximised calls
    // neither method.
    if (watched == window() && event->type() == QEvent::WindowStateChange) {
        const bool minimized = window()->windowState() & Qt::WindowMinimized;
        if (minimized && !m_miniaturized)
            windowWillMiniaturize();
        else if (!minimized && m_miniaturized)
            windowDidDeminiaturize();
    }
    return QWidget::eventFilter(watched, event);
}

void HomeVC::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
}

void HomeVC::windowWillMiniaturize()
{
    m_miniaturized = true;
    VLOG_DEBUG(QStringLiteral("windowWillMiniaturize"));
    // While this flag is set, showEvent and hideEvent skip viewWillAppear and viewWillDisappear.
    // Minimising therefore leaves the observers registered, and notifications still arrive.
    GlobalVariables::isWindowMiniaturized() = true;
}

void HomeVC::windowDidDeminiaturize()
{
    m_miniaturized = false;
    VLOG_DEBUG(QStringLiteral("windowDidDeminiaturize"));
    GlobalVariables::isWindowMiniaturized() = false;
}

void HomeVC::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // This runs on each show, but Qt does not stack the same filter twice: installing it again
    // only moves it to the front.
    if (window() != this)
        window()->installEventFilter(this);
    if (GlobalVariables::isWindowMiniaturized())
        return;
    viewWillAppear();
    VLOG_DEBUG(QStringLiteral("viewDidAppear"));
}

void HomeVC::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    // The first picture is out once this event returns; the hidden tabs are made right after it, each in an
    // event of its own so the event loop turns between them.
    if (!m_laterTabsScheduled) {
        // Set before the timers start, so later paint events do not schedule the work again.
        m_laterTabsScheduled = true;
        QTimer::singleShot(0, this, [this] {
            // If a click on a tab has already made it, embedLaterTabScreens finds nothing left to
            // do.
            embedLaterTabScreens(1);
            QTimer::singleShot(0, this, [this] { embedLaterTabScreens(2); });
        });
    }
}

void HomeVC::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (GlobalVariables::isWindowMiniaturized() || (window() && window()->isMinimized()))
        return;
    viewWillDisappear();
}

void HomeVC::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeUploadBox();
}

void HomeVC::placeUploadBox()
{
    QWidget* box = m_ui->uploadViewBox;
    box->adjustSize();
    // Centred, 32 pixels above the bottom edge: in a view of 1000 by 700, a box of 400 by 200 goes
    // to x 300 and y 468.
    box->move((width() - box->width()) / 2, height() - box->height() - 32);
}

void HomeVC::registerObservers()
{
    // viewWillAppear may run again without a hide in between, as it does when a guest session
    // starts. The flag keeps each notification from being registered, and then handled, twice.
    if (m_observing)
        return;
    m_observing = true;
    auto& hub = NotificationCenter::shared();
    hub.addObserver(QStringLiteral("enableAlertView"), this, [this](const Notification&) { enableAlertView(); });
    hub.addObserver(QStringLiteral("uploadLocalDriveFiles"), this, [this](const Notification& n) {
        // A notification that carries no number counts as an upload to Google Drive.
        loadUploaderView(n.object.canConvert<int>() ? static_cast<UploadType>(n.object.toInt()) : UploadType::gdrive);
    });
    hub.addObserver(QStringLiteral("fileUploaded"), this, [this](const Notification&) {
        onMain(this, [this] { updateUploadProgressLabel(); });
    });
    hub.addObserver(kDismissBottomBar, this, [this](const Notification&) { dismissBottomBar(); });
    hub.addObserver(QStringLiteral("MoveFileFolderNotification"), this,
                    [this](const Notification&) { loadMoveFileFolderView(); });
    hub.addObserver(QStringLiteral("ShowFileFolderEditNameNotification"), this,
                    [this](const Notification&) { showFileFolderEditNamePopUp(); });
    hub.addObserver(QStringLiteral("displayProgress"), this, [this](const Notification&) { displayProgress(); });
    hub.addObserver(QStringLiteral("dismissProgress"), this, [this](const Notification&) { dismissProgress(); });
    hub.addObserver(QStringLiteral("LogoutPressed"), this, [this](const Notification&) { dismissPopOver(); });
}

QWidget* HomeVC::bottomBar() const
{
    return qobject_cast<QWidget*>(GlobalObjects::shared().bottombarSharedView.data());
}

void HomeVC::viewWillAppear()
{
    VLOG_DEBUG(QStringLiteral("HomeVCviewWillAppear"));
    registerObservers();

    auto& shared = GlobalObjects::shared();
    m_bottomBarView = SelectionBarPlacement::sharedBar(shared);

    // The type is kept optional so that a preference that was never stored is not read as type 0.
    const QVariant loginType = Preferences::shared().objectForKey(pref(PreferenceKeys::kLoginType));
    const std::optional<int> kind = loginType.isValid() ? std::optional<int>(loginType.toInt()) : std::nullopt;
    m_ui->profileButton->setText(profileInitial(kind, shared.emailString));

    NotificationCenter::shared().post(kFileFolderMenuOptionsDismiss);
    m_ui->uploadViewBoxCancelView->setStyleSheet(QStringLiteral("background: white; border-radius: 20px;"));
    placeUploadBox();
}

QString HomeVC::profileInitial(std::optional<int> loginType, const QString& email)
{
    // The "G" remains only for a type outside 0 to 4. Type 2 gives "M"; a missing type and types
    // 0, 1, 3 and 4 take the e-mail, so one starting with "k" gives "K". An empty e-mail gives an
    // empty text, and the button then shows no letter.
    QString name = tr("G");
    if (!loginType)
        name = email;
    else if (*loginType == 2)
        name = tr("M");
    else if (*loginType >= 0 && *loginType <= 4)
        name = email;
    return name.isEmpty() ? QString() : name.left(1).toUpper();
}

void HomeVC::viewWillDisappear()
{
    VLOG_DEBUG(QStringLiteral("viewWillDisappear"));
    // While the view is hidden it receives no notifications. m_observing has to be reset along
    // with this, or the next show would skip registration.
    NotificationCenter::shared().removeObserver(this);
    m_observing = false;
}

void HomeVC::cameraBtnAction()
{
    NotificationCenter::shared().post(kFileFolderMenuOptionsDismiss);
    topTabbarIndex = 0;
    showSelectedTab();
    GlobalObjects::shared().isFromCamerORSetting = true;
    VLOG_INFO(QStringLiteral("SETTING true"));
    m_ui->searchBtn->hide();
    m_ui->searchImg->hide();
    // This comes back to the view's own dismissBottomBar, which empties the upload queue, takes
    // the bar off its parent and unlocks the controls. Going to Cameras or Settings therefore ends
    // an upload selection, while going to Library does not.
    NotificationCenter::shared().post(kDismissBottomBar);
}

void HomeVC::libraryBtnAction()
{
    NotificationCenter::shared().post(kFileFolderMenuOptionsDismiss);
    topTabbarIndex = 1;
    showSelectedTab();
    // Search works on the Library tab alone, so the two other tab actions hide what is shown here.
    m_ui->searchBtn->show();
    m_ui->searchImg->show();
}

void HomeVC::settingsBtnAction()
{
    NotificationCenter::shared().post(kFileFolderMenuOptionsDismiss);
    topTabbarIndex = 2;
    showSelectedTab();
    GlobalObjects::shared().isFromCamerORSetting = true;
    GlobalVariables::isHomeShown() = true;
    VLOG_INFO(QStringLiteral("SETTING true"));
    m_ui->searchBtn->hide();
    m_ui->searchImg->hide();
    NotificationCenter::shared().post(kDismissBottomBar);
}

void HomeVC::showSelectedTab()
{
    // These words are keys that buttonClicked hands to tabIndex, not texts for the screen, so they
    // are not translated.
    static const char* const titles[] = {"Cameras", "Library", "Settings"};
    if (topTabbarIndex < 0 || topTabbarIndex > 2)
        return;
    // A click can come before the timers started by paintEvent have run; the container would then
    // be shown empty.
    if (topTabbarIndex > 0)
        embedLaterTabScreens(topTabbarIndex);
    buttonClicked(m_ui->camerasUnderlineView, m_ui->camerasBtn, m_ui->libraryUnderlineView, m_ui->libraryBtn,
                  m_ui->settingsUnderlineView, m_ui->settingsBtn, QString::fromLatin1(titles[topTabbarIndex]),
                  m_ui->camerasContainerView, m_ui->libraryContainerView, m_ui->settingsContainerView,
                  m_ui->camerasLbl, m_ui->libraryLbl, m_ui->settingsLbl);
}

void HomeVC::buttonClicked(QWidget* camerasView, QWidget* camerasBtn, QWidget* libraryView, QWidget* libraryBtn,
                           QWidget* settingsView, QWidget* settingsBtn, const QString& title,
                           QWidget* camerasContainerView, QWidget* libraryContainerView,
                           QWidget* settingsContainerView, QWidget* camerasLbl, QWidget* libraryLbl,
                           QWidget* settingsLbl)
{
    // The change is made in a later turn, so the widgets are held by QPointer and tested again
    // there.
    const QList<QPointer<QWidget>> underlines{camerasView, libraryView, settingsView};
    const QList<QPointer<QWidget>> buttons{camerasBtn, libraryBtn, settingsBtn};
    const QList<QPointer<QWidget>> containers{camerasContainerView, libraryContainerView, settingsContainerView};
    const QList<QPointer<QWidget>> captions{camerasLbl, libraryLbl, settingsLbl};
    onMain(this, [=] {
        // The reset covers the three tabs before one is chosen, so two containers are not visible
        // together during the change.
        for (int i = 0; i < 3; ++i) {
            if (containers[i])
                containers[i]->hide();
            setCaptionColour(captions[i], kCaptionColour);
            applyPrimaryFillStyle(underlines[i]);
        }
        const std::optional<int> chosen = tabIndex(title);
        // With an unknown title the reset above has already run: the three containers stay hidden,
        // and the buttons keep the state they had.
        if (!chosen || *chosen > 2)
            return;
        for (int i = 0; i < 3; ++i) {
            const bool selected = i == *chosen;
            if (containers[i])
                containers[i]->setVisible(selected);
            if (underlines[i])
                underlines[i]->setVisible(selected);
            // The chosen tab's button is switched off and the two others on, so only a change of
            // tab can be clicked.
            if (buttons[i])
                buttons[i]->setEnabled(!selected);
            if (selected)
                setCaptionColour(captions[i], kAccentColour);
        }
        VLOG_DEBUG(title);
    });
}

// The loader goes away once the alert is answered, whichever answer is given.
void HomeVC::showNoInternetAlert()
{
    Alert::shared().showAlert(AlertPresenter::system, AlertStyle::warning, tr("No Internet Connection"),
                              tr("Please check your internet connection"),
                              [](bool) { LoaderView::shared().hideLoader(); });
}

void HomeVC::searchBtnAction()
{
    // Both routes below share this: the local drive takes it at once, a cloud drive after its host
    // has answered. It captures this object directly, so the ping callback must test self before
    // calling it.
    const auto proceed = [this] {
        NotificationCenter::shared().post(kFileFolderMenuOptionsDismiss);
        disableHome();
        onMain(this, [this] {
            // The tab is checked in the later turn, because the user may have left Library since
            // the click.
            if (topTabbarIndex != 1)
                return;
            NotificationCenter::shared().post(QStringLiteral("kSearchLibraryContents"));
            // If no search view can be made, there is no screen that could hand the controls back
            // later, so they are unlocked at once.
            if (!performSegue(QStringLiteral("SearchView")))
                enableHome();
        });
    };
    if (GlobalObjects::shared().userSelectedDrive == rawValue(DriveName::myDrive)) {
        proceed();
        return;
    }
    QPointer<HomeVC> self(this);
    Utilize::shared().pingDriveHost([self, proceed](bool reachable) {
        if (!self)
            return;
        if (!reachable) {
            NotificationCenter::shared().post(kFileFolderMenuOptionsDismiss);
            self->showNoInternetAlert();
            return;
        }
        proceed();
    });
}

void HomeVC::profileBtnAction(QWidget* sender)
{
    NotificationCenter::shared().post(kFileFolderMenuOptionsDismiss);
    // A second click while the popover is open does nothing, so there is one popover at a time.
    if (!sender || (m_profilePopover && m_profilePopover->isVisible()))
        return;
    QPointer<QWidget> anchor(sender);
    const auto show = [this, anchor](QWidget* content) {
        // The content has no parent yet, so if the button it should hang from is gone, it must be
        // deleted here.
        if (!anchor) {
            delete content;
            return;
        }
        auto* popover = new QFrame(this, Qt::Popup);
        // A Qt::Popup window closes by itself on a click outside it, and this attribute then
        // deletes it together with its content.
        popover->setAttribute(Qt::WA_DeleteOnClose, true);
        popover->setObjectName(QStringLiteral("profilePopover"));
        popover->setStyleSheet(QStringLiteral("QFrame#profilePopover { background: white; border: 1px solid #adbdcc;"
                                              " border-radius: 8px; }"));
        auto* layout = new QVBoxLayout(popover);
        layout->setContentsMargins(12, 12, 12, 12);
        content->setParent(popover);
        layout->addWidget(content);
        popover->adjustSize();
        // The right edges line up: for a button 40 wide and a popover 200 wide, the popover starts
        // 160 to the left of the button, 6 pixels below it.
        const QPoint below = anchor->mapToGlobal(QPoint(anchor->width() - popover->width(), anchor->height() + 6));
        popover->move(below);
        popover->show();
        m_profilePopover = popover;
    };
    if (Coordinator::shared().hasScreen(QStringLiteral("Main"), QStringLiteral("ProfileAccVC"))) {
        QWidget* screen = Coordinator::shared().make(QStringLiteral("Main"), QStringLiteral("ProfileAccVC"));
        if (screen)
            DelegateReceiver::give(screen, this);
        show(screen);
        return;
    }
    // Until the account screens are part of the build: who is signed in, and signing out.
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    auto* who = new QLabel(GlobalObjects::shared().emailString, content);
    // As plain text, the e-mail is shown literally even if it holds characters that Qt would read
    // as markup.
    who->setTextFormat(Qt::PlainText);
    who->setStyleSheet(QStringLiteral("font-weight: 600; color: %1;").arg(kCaptionColour.name()));
    auto* signOut = new QPushButton(tr("Sign out"), content);
    signOut->setObjectName(QStringLiteral("signOutBtn"));
    connect(signOut, &QPushButton::clicked, this, [this] {
        // The popover goes first, because signing out may replace the content of the window.
        if (m_profilePopover)
            m_profilePopover->close();
        logoutBtnAction();
    });
    layout->addWidget(who);
    layout->addWidget(signOut);
    show(content);
}

void HomeVC::setSelectionBarVisible(bool visible)
{
    QWidget* bar = bottomBar();
    // The library places the bar; one that is not placed anywhere stays hidden rather than becoming a window.
    if (bar && bar->parentWidget())
        bar->setVisible(visible);
}

void HomeVC::upLoadDataGoogledriveBtnAction()
{
    // The cast gives null when there is no shared bar or it has another type; no upload is started
    // then, but the box still closes.
    if (auto* bar = qobject_cast<BottomBarView*>(bottomBar()))
        bar->startUpload(UploadType::gdrive);
    // enableAlertView hid the bar when it opened the box, so each of the box's three buttons
    // brings it back.
    setSelectionBarVisible(true);
    m_ui->uploadViewBox->hide();
}

void HomeVC::upLoadDataYoutubeBtnAction()
{
    if (auto* bar = qobject_cast<BottomBarView*>(bottomBar()))
        bar->checkYouTubeSelection(UploadType::youtube);
    setSelectionBarVisible(true);
    m_ui->uploadViewBox->hide();
}

void HomeVC::upLoadDataCancelBtnAction()
{
    setSelectionBarVisible(true);
    m_ui->uploadViewBox->hide();
}

void HomeVC::enableAlertView()
{
    VLOG_INFO(QStringLiteral("SETTING ") +
              (GlobalObjects::shared().isFromCamerORSetting ? QStringLiteral("true") : QStringLiteral("false")));
    VLOG_DEBUG(QStringLiteral("EnableAlertView"));
    // The box is measured and placed again just before it is shown, since its content may have
    // changed its size.
    placeUploadBox();
    m_ui->uploadViewBox->show();
    m_ui->uploadViewBox->raise();
    setSelectionBarVisible(false);
}

void HomeVC::loadUploaderView(UploadType type)
{
    QPointer<HomeVC> self(this);
    Utilize::shared().pingDriveHost([self, type](bool reachable) {
        // The answer can come after this view has been deleted, so the pointer is tested before
        // anything of the view is used.
        if (!self)
            return;
        onMain(self, [self, type, reachable] {
            if (!reachable) {
                self->showNoInternetAlert();
                return;
            }
            self->disableHome();
            // The value 0 goes out as the upload opens; dismissBottomBar and dismissPopOver post 1
            // when they unlock the controls.
            NotificationCenter::shared().post(kDisableOrEnableBtnsForUpload, 0);
            // This must be set before performSegue, because presentSegue copies it into the upload
            // screen.
            self->uploadDestination = type;
            if (!self->performSegue(QStringLiteral("UploadView")))
                self->enableHome();
        });
    });
}

void HomeVC::openFileSheet(const QString& storyboard, const QString& identifier, const QSize& size,
                           QPointer<QWidget>* presented)
{
    // The presented argument points to a member of this object, so it can be written later as long
    // as the object lives, which the self test in the ping callback makes sure of.
    const auto open = [this, storyboard, identifier, size, presented] {
        Coordinator::shared().instantiate<QWidget>(
            storyboard, identifier,
            [this, size](QWidget* s) {
                // The stated size, as a window-modal dialog over the home window.
                s->setGeometry(QRect(QPoint(0, 0), size));
                // The larger value of each dimension wins, so a small home window cannot press the
                // sheet below its own minimum: a requested 300 by 200 with a minimum of 400 by 150
                // becomes 400 by 200.
                s->setMinimumSize(size.expandedTo(s->minimumSize()));
                DelegateReceiver::give(s, this);
            },
            [this, presented](QWidget* s) {
                *presented = s;
                Coordinator::presentAsDialog(this, s);
            });
    };
    // The local drive needs no network; a cloud drive's host must answer first.
    if (GlobalObjects::shared().userSelectedDrive == rawValue(DriveName::myDrive)) {
        open();
        return;
    }
    QPointer<HomeVC> self(this);
    Utilize::shared().pingDriveHost([self, open](bool reachable) {
        if (!self)
            return;
        reachable ? open() : self->showNoInternetAlert();
    });
}

void HomeVC::loadMoveFileFolderView()
{
    // The size is taken when the request comes in, before any ping: a view of 1200 by 800 asks for
    // a sheet of 1000 by 500.
    openFileSheet(QStringLiteral("MoveFileFolder"), QStringLiteral("MoveFileFolderController"),
                  QSize(width() - 200, height() - 300), &m_moveFileFolderVC);
}

void HomeVC::showFileFolderEditNamePopUp()
{
    openFileSheet(QStringLiteral("EditFileFolder"), QStringLiteral("EditFileFolderController"),
                  QSize(width() / 2, height() / 2), &m_editFileFolderVC);
}

void HomeVC::dismissMoveFileFolderController()
{
    if (QWidget* browser = m_moveFileFolderVC)
        browser->close();
    // close() need not delete the sheet, so the pointer is cleared as well and a second call finds
    // nothing to close.
    m_moveFileFolderVC = nullptr;
}

void HomeVC::dismissEditFileFolderController()
{
    if (QWidget* sheet = m_editFileFolderVC)
        sheet->close();
    m_editFileFolderVC = nullptr;
}

void HomeVC::displayProgress()
{
    if (m_cameraProgress)
        return;
    onMain(this, [this] {
        // Tested again because the work is queued: two requests in the same turn both pass the
        // first test, and the second would otherwise put another progress view on top.
        if (m_cameraProgress)
            return;
        disableHome();
        performSegue(QStringLiteral("CircularProgress"), this);
    });
}

void HomeVC::dismissProgress()
{
    VLOG_DEBUG(QStringLiteral("~~~~~~~~~~~~!!!!!!~~~~dismissProgress"));
    onMain(this, [this] {
        if (m_cameraProgress) {
            m_cameraProgress->dismiss();
            m_cameraProgress->deleteLater();
            m_cameraProgress = nullptr;
        }
        // The controls are unlocked even when no progress view was open, so a lone dismissal still
        // leaves the window usable.
        enableHome();
    });
}

void HomeVC::enableHome()
{
    Utilize::shared().enableControls(this);
}

void HomeVC::disableHome()
{
    Utilize::shared().disableControls(this);
}

QString HomeVC::destinationOfSegue(const QString& identifier)
{
    static const QHash<QString, QString> destinations{
        {QStringLiteral("CameraFullScreen"), QStringLiteral("CameraFullScreenVC")},
        {QStringLiteral("ErrorPopup"), QStringLiteral("ErrorPopupVC")},
        {QStringLiteral("AddCamera"), QStringLiteral("AddCameraVC")},
        {QStringLiteral("CameraInfo"), QStringLiteral("CameraInfoVC")},
        {QStringLiteral("UploadView"), QStringLiteral("UploadViewController")},
        {QStringLiteral("SearchView"), QStringLiteral("SearchViewController")},
        {QStringLiteral("CircularProgress"), QStringLiteral("CircularProgressController")},
        {QStringLiteral("LicenseAgreement"), QStringLiteral("LicenseAgreementVC")},
        {QStringLiteral("DidEviTour"), QStringLiteral("DidEviTourController")},
        {QStringLiteral("HelpGuide"), QStringLiteral("HelpGuideController")},
    };
    // An unknown identifier gives an empty string, which performSegue turns into false.
    return destinations.value(identifier);
}

bool HomeVC::performSegue(const QString& identifier, QObject* /*sender*/)
{
    // The result tells callers whether a screen is open or on its way. Those that locked the
    // controls beforehand, such as searchBtnAction and loadUploaderView, unlock them again on
    // false.
    const QString type = destinationOfSegue(identifier);
    if (type.isEmpty())
        return false;

    // The progress view and the error popup are made directly and return before presentSegue. They
    // are not entered in m_awaitingHandBack; dismissProgress and dismissErrorPopup give the
    // controls back instead.
    if (identifier == QLatin1String("CircularProgress")) {
        auto* progress = new CircularProgressController(GlobalVariables::interfaceFlags(), this);
        m_cameraProgress = progress;
        progress->presentOver(this);
        return true;
    }
    if (identifier == QLatin1String("ErrorPopup")) {
        auto* popup = new ErrorPopupVC(GlobalVariables::interfaceFlags(), this);
        popup->delegate = this;
        popup->presentOver(this);
        return true;
    }

    QWidget* destination = Coordinator::shared().make(QStringLiteral("Main"), type);
    if (!destination) {
        VLOG_WARNING(QStringLiteral("No screen for segue ") + identifier);
        return false;
    }
    if (identifier == QLatin1String("CameraFullScreen")) {
        // The live window is large: it is built in this turn of the event loop and presented (styled, laid out,
        // shown) in the next, so neither holds the window for a frame's worth. Nothing on screen changes until
        // it is presented; a home window that goes first takes the unshown one with it.
        QPointer<QWidget> made(destination);
        const QMetaObject::Connection orphan = connect(this, &QObject::destroyed, destination, &QObject::deleteLater);
        onMain(this, [this, made, orphan, identifier] {
            // From here on the presentation looks after the window, so its deletion is no longer
            // tied to this view.
            disconnect(orphan);
            if (made)
                presentSegue(identifier, made);
        });
        // True is returned although the window is not on screen yet; it means that a screen was
        // made and its presentation is queued.
        return true;
    }
    presentSegue(identifier, destination);
    return true;
}

void HomeVC::presentSegue(const QString& identifier, QWidget* destination)
{
    QWidget* grid = tabScreen(0);
    if (identifier == QLatin1String("CameraFullScreen")) {
        // The periodic check for uploaded captures rests while the live view is open;
        // dismissCameraFullScreenViewAndUploadCapturedContents starts it again.
        stopAutomaticUploadStatusTimer();
        if (grid)
            if (auto* cv = grid->findChild<QWidget*>(QStringLiteral("cameraCV")))
                cv->hide();
        disableHome();
        m_ui->profileBtn->hide();
        setSelectionBarVisible(false);
    } else if (identifier == QLatin1String("AddCamera")) {
        disableHome();
    } else if (identifier == QLatin1String("CameraInfo")) {
        if (grid)
            if (auto* cv = grid->findChild<QWidget*>(QStringLiteral("cameraCV")))
                cv->hide();
        disableHome();
    } else if (identifier == QLatin1String("UploadView")) {
        stopAutomaticUploadStatusTimer();
        // The target travels as a number in a dynamic property, so this code need not know the
        // class of the upload screen.
        destination->setProperty("uploadDestination", static_cast<int>(uploadDestination));
        m_uploadBar = destination;
    }
    // These two screens get no delegate here. Their end is noticed through the close callback
    // below, which for the tour leads to enableViewFromDidEviTour.
    if (identifier != QLatin1String("LicenseAgreement") && identifier != QLatin1String("DidEviTour"))
        DelegateReceiver::give(destination, this);
    // The entry is made before the screen is shown, so that it is there however early the screen
    // reports or closes.
    m_awaitingHandBack.insert(identifier);
    // A sheet still open when the home window goes is deleted with it: then there is nobody to hand back to.
    auto handBack = [this, alive = m_alive, identifier] {
        if (*alive)
            handBackOnce(identifier);
    };
    // The live view and the tour cover the window; the dialogs keep their own size.
    if (identifier == QLatin1String("CameraInfo") || identifier == QLatin1String("AddCamera") ||
        identifier == QLatin1String("SearchView") || identifier == QLatin1String("LicenseAgreement"))
        Coordinator::presentAsDialog(this, destination, handBack);
    else
        Coordinator::presentAsSheet(this, destination, handBack);
}

void HomeVC::handBackOnce(const QString& identifier)
{
    // A screen that reports through its own method, such as dismissViewFromInfo, has had its entry
    // removed there, so the closing that follows stops here and the work is not done twice.
    // enableViewFromHelp removes nothing, so closing the guide simply unlocks the controls once
    // more.
    if (!m_awaitingHandBack.contains(identifier))
        return;
    VLOG_DEBUG(QStringLiteral("Handing back after a closed sheet: ") + identifier);
    if (identifier == QLatin1String("CameraInfo"))
        dismissViewFromInfo();
    else if (identifier == QLatin1String("AddCamera"))
        closeViewFromAddCamera();
    else if (identifier == QLatin1String("CameraFullScreen"))
        dismissCameraFullScreenViewAndUploadCapturedContents(false);
    else if (identifier == QLatin1String("DidEviTour"))
        enableViewFromDidEviTour();
    else
        enableHome();
    // Some of the methods called above remove the entry themselves; this covers the plain
    // enableHome case and does nothing for the rest.
    m_awaitingHandBack.remove(identifier);
}

void HomeVC::startAutomaticUploadStatusTimer()
{
    // Stopping first means that a restart leaves one timer running, not two.
    stopAutomaticUploadStatusTimer();
    auto* timer = new QTimer(this);
    timer->setInterval(Timing::ms(15.0));
    connect(timer, &QTimer::timeout, this, &HomeVC::checkForAutomaticCameraUploadFilesCompleted);
    timer->start();
    m_automaticUploadStatusTimer = timer;
}

void HomeVC::stopAutomaticUploadStatusTimer()
{
    if (m_automaticUploadStatusTimer) {
        m_automaticUploadStatusTimer->stop();
        // With deleteLater the timer can be stopped even from inside its own timeout.
        m_automaticUploadStatusTimer->deleteLater();
    }
    m_automaticUploadStatusTimer = nullptr;
}

void HomeVC::buttonClickedFromCameraView()
{
    VLOG_DEBUG(QStringLiteral("button tapped at Camera Screen"));
    if (QWidget* grid = tabScreen(0))
        if (auto* cv = grid->findChild<QWidget*>(QStringLiteral("cameraCV")))
            cv->show();
}

void HomeVC::dismissCameraFullScreenViewAndUploadCapturedContents(bool)
{
    m_awaitingHandBack.remove(QStringLiteral("CameraFullScreen"));
    VLOG_DEBUG(QStringLiteral("Camera full screen dismissed"));
    // The check is made once now and then by the timer, which catches captured files that are
    // still listed later.
    if (!GlobalObjects::shared().camearaCapturedFiles().isEmpty())
        Utilize::shared().offerDeletionAfterUpload();
    startAutomaticUploadStatusTimer();
    enableHome();
    // The cast gives null when the Cameras tab holds a placeholder; the remaining steps still run.
    if (auto* grid = qobject_cast<CamerasVC*>(tabScreen(0))) {
        grid->resumeAfterLiveView();
        grid->setCameraControlsHidden(false);
    }
    m_ui->profileBtn->hide();
    // Undoes the hiding done by presentSegue when the live view opened.
    setSelectionBarVisible(true);
}

void HomeVC::checkForAutomaticCameraUploadFilesCompleted()
{
    // An empty list does nothing and leaves the timer running for later captures.
    if (!GlobalObjects::shared().camearaCapturedFiles().isEmpty())
        Utilize::shared().offerDeletionAfterUpload();
}

void HomeVC::dismissUploadBar()
{
    VLOG_DEBUG(QStringLiteral("dismiss"));
    auto& shared = GlobalObjects::shared();
    // The total and the queue are reset together, since updateUploadProgressLabel subtracts one
    // from the other.
    shared.deleteLocalDataSourceOnceUpload.clear();
    shared.totalfilestoUpload = 0;
    shared.uploadDriveDataSource.clear();
    // Without an open upload screen only the counters and the progress flag are reset, and no
    // notification goes out.
    if (m_uploadBar) {
        m_uploadBar->close();
        m_uploadBar = nullptr;
        NotificationCenter::shared().post(kDismissBottomBar);
        shared.uploadBarControllerDismissed = true;
    }
    shared.isUploadOperationInProgress = false;
}

void HomeVC::updateUploadProgressLabel()
{
    auto* bar = qobject_cast<BottomBarView*>(bottomBar());
    if (!bar)
        return;
    const int total = GlobalObjects::shared().totalfilestoUpload;
    // Files leave the queue as they finish, so the difference is what is done: a total of 10 with
    // 7 still queued reads "Uploaded 3 out of 10".
    const int done = total - static_cast<int>(GlobalObjects::shared().uploadDriveDataSource.size());
    if (QLabel* label = bar->findChild<QLabel*>(QStringLiteral("uploadingLbl")))
        label->setText(tr("Uploaded") + u' ' + QString::number(done) + u' ' + tr("out of") + u' ' +
                       QString::number(total) + u' ');
}

void HomeVC::dismissBottomBar()
{
    // The queue is emptied at once, while the widgets follow in a later turn.
    GlobalObjects::shared().uploadDriveDataSource.clear();
    onMain(this, [this] {
        if (QWidget* bar = bottomBar()) {
            bar->hide();
            // Without a parent the bar is passed over by setSelectionBarVisible until it is placed
            // again.
            bar->setParent(nullptr);
        }
        enableHome();
        NotificationCenter::shared().post(kDisableOrEnableBtnsForUpload, 1);
    });
}

void HomeVC::dismissViewFromInfo()
{
    // Removing the entry first tells handBackOnce that the work is done when the dialog closes
    // afterwards. The other methods that end a presented screen begin in the same way.
    m_awaitingHandBack.remove(QStringLiteral("CameraInfo"));
    enableHome();
    if (QWidget* grid = tabScreen(0)) {
        if (auto* cameras = qobject_cast<CamerasVC*>(grid))
            cameras->resumeAfterLiveView();
        // presentSegue hid this view when the camera information opened.
        if (auto* cv = grid->findChild<QWidget*>(QStringLiteral("cameraCV")))
            cv->show();
    }
    setSelectionBarVisible(true);
}

void HomeVC::dismissErrorPopup()
{
    // There is no entry to remove, because the error popup does not pass through presentSegue.
    enableHome();
    if (auto* grid = qobject_cast<CamerasVC*>(tabScreen(0)))
        grid->resumeAfterLiveView();
}

void HomeVC::dismissViewFromAddCamera(const QVariantMap& deviceInfo)
{
    m_awaitingHandBack.remove(QStringLiteral("AddCamera"));
    GlobalVariables::isPopupShown() = false;
    enableHome();
    // This is the ending with a result, which goes to the grid. closeViewFromAddCamera is the
    // ending without one, and there the grid only resumes.
    if (auto* grid = qobject_cast<CamerasVC*>(tabScreen(0)))
        grid->updateOccupiedCamera(deviceInfo);
}

void HomeVC::closeViewFromAddCamera()
{
    m_awaitingHandBack.remove(QStringLiteral("AddCamera"));
    GlobalVariables::isPopupShown() = false;
    enableHome();
    if (auto* grid = qobject_cast<CamerasVC*>(tabScreen(0)))
        grid->resumeAfterLiveView();
}

void HomeVC::enableViewFromProfile()
{
    enableHome();
    if (QWidget* library = tabScreen(1)) {
        // The screen and its container are both unlocked, because in Qt a widget stays disabled as
        // long as its parent is. Asking for the tab also makes the Library screen if it did not
        // exist yet.
        Utilize::shared().enableControls(library);
        Utilize::shared().enableControls(library->parentWidget());
    }
}

void HomeVC::enableViewFromHelp()
{
    enableHome();
}

void HomeVC::helpGuideBtnTapped()
{
    performSegue(QStringLiteral("HelpGuide"));
}

void HomeVC::enableViewFromManageAccounts()
{
    enableHome();
}

void HomeVC::manageAccBtnTapped()
{
    // Switching to Settings first makes sure that the tab's screen exists before it is asked to
    // open the accounts.
    settingsBtnAction();
    if (auto* settings = qobject_cast<AccountSettingsVC*>(tabScreen(2)))
        settings->accountsAction();
}

void HomeVC::enableViewFromDidEviTour()
{
    m_awaitingHandBack.remove(QStringLiteral("DidEviTour"));
    enableHome();
    if (QWidget* hub = tabScreen(2)) {
        Utilize::shared().enableControls(hub);
        Utilize::shared().enableControls(hub->parentWidget());
    }
}

void HomeVC::logoutBtnAction()
{
    const QVariant account =
        Preferences::shared().objectForKey(pref(PreferenceKeys::kLastLoginAccountStatusForDefaultDrive));
    // Without a stored account map, signing out needs no network and is done at once. With one,
    // the drive host must answer first; if it does not, the user gets the alert and stays signed
    // in.
    if (account.typeId() != QMetaType::QVariantMap) {
        performSignOut();
        return;
    }
    QPointer<HomeVC> self(this);
    Utilize::shared().pingDriveHost([self](bool reachable) {
        if (!self)
            return;
        if (reachable) {
            self->performSignOut();
            return;
        }
        NotificationCenter::shared().post(kFileFolderMenuOptionsDismiss);
        self->showNoInternetAlert();
        NotificationCenter::shared().post(kFileFolderMenuOptionsDismiss);
    });
}

void HomeVC::performSignOut()
{
    stopAutomaticUploadStatusTimer();
    NotificationCenter::shared().post(kFileFolderMenuOptionsDismiss);
    auto& shared = GlobalObjects::shared();
    shared.userSelectedDrive.clear();
    shared.isLogedInFromLocal = false;
    shared.isSkipButtonClicked = false;
    // The drive account's e-mail is read before the drive client signs out, which forgets it.
    const QString driveEmail = shared.dataProvider().getUserEmail();
    shared.dataProvider().signOut();
    shared.uploadDriveDataSource.clear();
    const QString accountKey = pref(PreferenceKeys::kLastLoginAccountStatusForDefaultDrive);
    // Only a value of the map type is removed, the same test by which logoutBtnAction decides
    // whether to ask the host.
    if (Preferences::shared().objectForKey(accountKey).typeId() == QMetaType::QVariantMap) {
        Preferences::shared().removeObjectForKey(accountKey);
        Preferences::shared().synchronize();
    }
    auto& users = ManagedObjects::shared();
    // The drive's e-mail may differ from the session's, so its record is updated separately, and
    // skipped when there is none.
    if (!driveEmail.isEmpty())
        users.logoutSuccessUpdateEntity(driveEmail, true, shared.defaultSelectedDrive);
    users.logoutSuccessUpdateEntity(shared.emailString, true, shared.defaultSelectedDrive);
    users.logoutSuccessUpdateEntity(shared.emailString, true, shared.userSelectedDrive);
    users.logoutSuccessUpdateEntity(shared.emailString, true, rawValue(DriveName::oneDrive));
    // The session is reset only after the updates above have read its e-mail and drive names.
    shared.resetSession();
    GoogleAuthorizer::logout();
    // A Microsoft account remembered by its sign-in would make the next start sign it back in.
    SampleMSALAuthentication::shared().clearSignedInState();
    returnToLogIn();
}

// Answers the LogoutPressed notification without asking the drive host first, then goes the same
// way back through returnToLogIn.
void HomeVC::dismissPopOver()
{
    auto& shared = GlobalObjects::shared();
    shared.userSelectedDrive.clear();
    shared.isLogedInFromLocal = false;
    shared.isSkipButtonClicked = false;
    shared.uploadDriveDataSource.clear();
    VLOG_INFO(QStringLiteral("DRIVE NAME ") + shared.selectedDrive);
    VLOG_INFO(QStringLiteral("Email NAME ") + shared.emailString);
    // These updates read the session's e-mail and default drive, so they come before
    // returnToLogIn, which may start a guest session.
    ManagedObjects::shared().logoutSuccessUpdateEntity(shared.emailString, true, shared.defaultSelectedDrive);
    ManagedObjects::shared().logoutSuccessUpdateEntity(shared.emailString, true, rawValue(DriveName::oneDrive));
    returnToLogIn();
    enableHome();
    NotificationCenter::shared().post(kDisableOrEnableBtnsForUpload, 1);
}

void HomeVC::returnToLogIn()
{
    GlobalVariables::arrDevices().clear();
    // dismissPopOver arrives here without having signed out of the drive, so it is done here;
    // after performSignOut it is a repeat.
    GoogleAuthorizer::logout();
    GlobalObjects::shared().dataProvider().signOut();
    if (!Coordinator::shared().hasScreen(QStringLiteral("Main"), QStringLiteral("LogInVC"))) {
        // Without the sign-in screens the application goes on as a guest.
        VLOG_INFO(QStringLiteral("No sign-in screen: continuing as guest"));
        GlobalObjects::shared().startGuestSession();
        // Refreshes the profile letter for the guest. Observers that are already registered are
        // not added again.
        viewWillAppear();
        if (auto* grid = qobject_cast<CamerasVC*>(tabScreen(0)))
            grid->listAttachedCameras();
        return;
    }
    QPointer<HomeVC> self(this);
    Coordinator::shared().instantiate<QWidget>(QStringLiteral("Main"), QStringLiteral("LogInVC"), {},
                                               [self](QWidget* login) {
                                                   // If this view is gone there is no window to put the
                                                   // login screen into, and it has no other owner, so
                                                   // it is deleted.
                                                   if (!self) {
                                                       delete login;
                                                       return;
                                                   }
                                                   if (auto* main = qobject_cast<QMainWindow*>(self->window())) {
                                                       // The main window takes ownership of the login
                                                       // screen and disposes of the central widget it
                                                       // replaces, so nothing after this should count on
                                                       // the old one staying.
                                                       main->setCentralWidget(login);
                                                   }
                                               });
}
