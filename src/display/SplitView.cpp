/*
 * Shows one source in a tile: a Wi-Fi camera, a USB or plain capture device, a picture, a movie or
 * a cloud file. Live sources and movies feed display, which keeps just the newest frame under
 * m_frameLock and queues one main-thread pass; that pass builds m_convertImage through
 * transformChain, and the canvas pulls chosenPicture when it paints. Stills skip the queue and are
 * rebuilt from m_inputImage when zoom or turn changes. With a vision engine on, transformChain
 * also submits the picture, and the result comes back by notification into m_advanceImage.
 */
#include "SplitView.h"

#include "SplitScreenState.h"
#include "SplitThumbnails.h"
#include "SplitViewToolBarDelegate.h"
#include "TileCloudSource.h"
#include "TileSelectionBorder.h"
#include "VisionEngine.h"

#include "camera/live/LiveCamera.h"
#include "camera/usb/USBDeviceControl.h"
#include "camera/usb/USBDevicePlayer.h"
#include "camera/usb/VideoCaptureSource.h"
#include "camera/wifi/CamSocketConnection.h"
#include "camera/wifi/RTSPPlayer.h"
#include "camera/wifi/WiFiCamera.h"
#include "core/MainThread.h"
#include "core/NotificationCenter.h"
#include "core/PictureFormat.h"
#include "core/PreferenceKeys.h"
#include "core/Preferences.h"
#include "core/Singleton.h"
#include "core/Timing.h"
#include "core/WorkerQueue.h"
#include "store/MediaFormats.h"
#include "widgets/Alert.h"
#include "widgets/LoaderView.h"

#include <algorithm>
#include <cmath>

#include <QAudioOutput>
#include <QCoreApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMediaPlayer>
#include <QMouseEvent>
#include <QSlider>
#include <QThreadPool>
#include <QToolButton>
#include <QVideoFrame>
#include <QVideoSink>

namespace {
const QString kRefreshFetchDidDetectNotification = QStringLiteral("RefreshFetchDidDetectNotification");
constexpr int kToolBarHeight = 44;
constexpr int kToolSize = 40;
// Upper end of the zoom steps: zoomInIBAction stops here, zoomOutIBAction stops at 0.
constexpr qint64 kMaxResize = 15;
// Ticks of resetTimer, one per second, without an engine result before the delegate is told: 20 s.
constexpr qint64 kWatchdogTicks = 20;
// The camera's own stream watchdog ticks this often; a stopped picture is marked at the same pace.
constexpr double kPictureFlowWatchSeconds = 3.0;
// A stopped player is released this long after its tile is gone, as the window does for the cameras it stops.
constexpr double kPlayerReleaseSeconds = 3.0;

// A picture the player converted at the size the tile draws it, fewer pixels than the stream's.
bool isReduced(const QImage& picture)
{
    // Qt divides stored pixels by the ratio to get the logical size, so at a ratio of 0.5 a
    // picture of 960 pixels stands for a width of 1920.
    return !picture.isNull() && picture.devicePixelRatio() < 1.0;
}

// The tile's image names and the freedesktop icons that stand for them.
QIcon tileIcon(const QString& imageName)
{
    static const QHash<QString, QString> names{
        {QStringLiteral("autofocus"), QStringLiteral("camera-photo")},
        {QStringLiteral("zoomin"), QStringLiteral("zoom-in")},
        {QStringLiteral("zoomout"), QStringLiteral("zoom-out")},
        {QStringLiteral("turnleft"), QStringLiteral("object-rotate-left")},
        {QStringLiteral("turnright"), QStringLiteral("object-rotate-right")},
        {QStringLiteral("fullscreen"), QStringLiteral("view-fullscreen")},
        {QStringLiteral("shrink"), QStringLiteral("view-restore")},
        {QStringLiteral("close"), QStringLiteral("window-close")},
        {QStringLiteral("camera_select"), QStringLiteral("camera-video")},
        {QStringLiteral("QxPlay"), QStringLiteral("media-playback-start")},
        {QStringLiteral("QxPause"), QStringLiteral("media-playback-pause")},
    };
    return QIcon::fromTheme(names.value(imageName));
}

QToolButton* makeTool(QWidget* parent, const QString& imageName, const QString& toolTip)
{
    auto* button = new QToolButton(parent);
    button->setIcon(tileIcon(imageName));
    // Records which image the button shows, as a QIcon does not give back the name used here. Code
    // that swaps an icon, for play and pause or full screen, must set both.
    button->setProperty("imageName", imageName);
    button->setToolTip(toolTip);
    button->setFixedSize(kToolSize, kToolSize);
    button->setIconSize(QSize(24, 24));
    button->setAutoRaise(true);
    return button;
}

// Accepts real strings only: a missing key or a number gives an empty string instead of a
// converted value.
QString textEntry(const QVariantMap& dict, const char* key)
{
    const QVariant value = dict.value(QLatin1String(key));
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

// One line for every frame sent to a vision engine: into the log at the level it leaves out unless asked, never
// onto standard output.
void logLockLine(const QString& line)
{
    VLOG_INFO(line);
}
}

SplitView::SplitView(QWidget* parent)
    : QWidget(parent),
      imageExtensions(MediaFormats::images()),
      videoExtentions(MediaFormats::videos())
{
    // Only the interval is set here; the timer runs between startVisionWatchdog and
    // stopVisionWatchdog.
    resetTimer.setInterval(Timing::ms(1.0));
    connect(&resetTimer, &QTimer::timeout, this, &SplitView::restartDidDialog);
    connect(&m_pictureFlowWatch, &QTimer::timeout, this, &SplitView::checkPictureFlow);
    buildInterface();
}

SplitView::~SplitView()
{
    stopUSBPlayer();
    // The player is a child object, destroyed by the base class after this class's members are
    // gone. Cutting its signals here keeps a last state change from reaching slots that use those
    // members.
    if (m_avPlayer)
        m_avPlayer->disconnect(this);
    videoImageView->releaseDrawables();
    NotificationCenter::shared().removeObserver(this, kRefreshFetchDidDetectNotification);
    // Without a player of its own the tile has no decoder threads to wait for, so camera and
    // connection can go at once, in that order.
    if (!m_ownedPlayer) {
        m_ownedWifiCamera.reset();
        m_ownedConnection.reset();
        return;
    }
    // The decoder threads end on their own once stopped; the player is let go 3 s later, not joined here on the
    // main thread. Nothing of it reaches this tile again. The camera goes before the player and connection it
    // refers to.
    m_ownedPlayer->setBufferDelegate(nullptr);
    m_ownedPlayer->setImageView(nullptr);
    m_ownedPlayer->stopVideo();
    if (m_ownedWifiCamera)
        m_ownedWifiCamera->invalidateWatchdog();
    // The application is the timer's context because the tile no longer exists when it fires. The
    // shared_ptr captures make the closure copyable, and the explicit resets fix the release
    // order, which C++ leaves open for the captures of a lambda.
    QTimer::singleShot(Timing::ms(kPlayerReleaseSeconds), QCoreApplication::instance(),
                       [camera = std::shared_ptr<WiFiCamera>(std::move(m_ownedWifiCamera)),
                        player = std::shared_ptr<RTSPPlayer>(std::move(m_ownedPlayer)),
                        connection = std::shared_ptr<CamSocketConnection>(std::move(m_ownedConnection))]() mutable {
                           camera.reset();
                           player.reset();
                           connection.reset();
                       });
}

void SplitView::buildInterface()
{
    setMouseTracking(false);
    setMinimumSize(120, 90);

    videoImageView = new TileCanvas(this);
    // Clicks pass through the canvas to the tile, whose mouse handlers do the selecting; the name
    // label and the status box are set up the same way.
    videoImageView->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The canvas pulls its picture when it paints, so it is enough to replace m_convertImage or
    // m_advanceImage and call pictureChanged.
    videoImageView->setPictureProvider([this] { return chosenPicture(); });

    wkWebView = new QWidget(this);
    wkWebView->hide();

    itemNameLabel = new QLabel(this);
    itemNameLabel->setObjectName(QStringLiteral("itemNameLabel"));
    // Names come from cameras and files; as plain text, a name containing markup is shown
    // literally instead of being interpreted.
    itemNameLabel->setTextFormat(Qt::PlainText);
    itemNameLabel->setStyleSheet(QStringLiteral("color: white; background: rgba(0,0,0,110); padding: 2px 6px;"));
    itemNameLabel->setAttribute(Qt::WA_TransparentForMouseEvents);

    connectStatusView = new QWidget(this);
    connectStatusView->setStyleSheet(QStringLiteral("background: rgba(0,0,0,150); border-radius: 6px;"));
    auto* statusLayout = new QHBoxLayout(connectStatusView);
    cannectStatusLabel = new QLabel(connectStatusView);
    cannectStatusLabel->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    cannectStatusLabel->setAlignment(Qt::AlignCenter);
    cannectStatusLabel->setWordWrap(true);
    statusLayout->addWidget(cannectStatusLabel);
    connectStatusView->setAttribute(Qt::WA_TransparentForMouseEvents);
    connectStatusView->hide();

    m_toolBar = new QWidget(this);
    autoFocusButton = makeTool(m_toolBar, QStringLiteral("autofocus"), tr("Auto focus"));
    connect(autoFocusButton, &QToolButton::clicked, this, [this] { autoFocus(); });

    zoomRotateStackView = new QWidget(m_toolBar);
    auto* zoomLayout = new QHBoxLayout(zoomRotateStackView);
    zoomLayout->setContentsMargins(0, 0, 0, 0);
    zoomLayout->setSpacing(10);
    auto* zoomIn = makeTool(zoomRotateStackView, QStringLiteral("zoomin"), tr("Zoom in"));
    auto* zoomOut = makeTool(zoomRotateStackView, QStringLiteral("zoomout"), tr("Zoom out"));
    auto* turnLeft = makeTool(zoomRotateStackView, QStringLiteral("turnleft"), tr("Turn left"));
    auto* turnRight = makeTool(zoomRotateStackView, QStringLiteral("turnright"), tr("Turn right"));
    for (QToolButton* button : {zoomIn, zoomOut, turnLeft, turnRight})
        zoomLayout->addWidget(button);
    connect(zoomIn, &QToolButton::clicked, this, [this] { zoomInIBAction(); });
    connect(zoomOut, &QToolButton::clicked, this, [this] { zoomOutIBAction(); });
    connect(turnLeft, &QToolButton::clicked, this, [this] { turnLeftIBAction(); });
    connect(turnRight, &QToolButton::clicked, this, [this] { turnRightIBAction(); });

    otherToolStackView = new QWidget(m_toolBar);
    auto* otherLayout = new QHBoxLayout(otherToolStackView);
    otherLayout->setContentsMargins(0, 0, 0, 0);
    otherLayout->setSpacing(10);
    toFullScreenButton = makeTool(otherToolStackView, QStringLiteral("fullscreen"), tr("Full screen"));
    auto* closeButton = makeTool(otherToolStackView, QStringLiteral("close"), tr("Close"));
    openCameraListButton = makeTool(otherToolStackView, QStringLiteral("camera_select"), tr("Choose camera"));
    // Shown by the setUpCamera overloads and attachCamera only, since a file tile has no camera to
    // exchange.
    openCameraListButton->hide();
    for (QToolButton* button : {toFullScreenButton, closeButton, openCameraListButton})
        otherLayout->addWidget(button);
    connect(toFullScreenButton, &QToolButton::clicked, this, [this] { toFullScreenIBAction(); });
    connect(closeButton, &QToolButton::clicked, this, [this] { closeSplitViewItemIBAction(); });
    connect(openCameraListButton, &QToolButton::clicked, this, [this] { openCameraListVC(); });

    // The movie controls: floating over the picture while the tile is selected, gone otherwise.
    playerView = new QWidget(this);
    playerView->setStyleSheet(QStringLiteral("background: rgba(0,0,0,130); border-radius: 6px;"));
    auto* playerLayout = new QHBoxLayout(playerView);
    playerLayout->setContentsMargins(6, 2, 6, 2);
    m_playButton = makeTool(playerView, QStringLiteral("QxPlay"), tr("Play"));
    m_positionSlider = new QSlider(Qt::Horizontal, playerView);
    playerLayout->addWidget(m_playButton);
    playerLayout->addWidget(m_positionSlider, 1);
    playerView->hide();

    autoFocusButton->hide();
    zoomRotateStackView->hide();
    otherToolStackView->hide();

    // Created last so it lies above its siblings; layoutTools raises it again on each pass.
    m_border = new TileSelectionBorder(this);
    layoutTools();
}

void SplitView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutTools();
}

// Places all parts by hand. The name label and the status box are sized to their text, so whoever
// changes a text or one of the left constraints must call this afterwards.
void SplitView::layoutTools()
{
    const QRect all = rect();
    videoImageView->setGeometry(all);
    wkWebView->setGeometry(all);
    m_border->setGeometry(all);
    itemNameLabel->adjustSize();
    itemNameLabel->move(8, 8);
    // A long message wraps inside a small tile instead of running past its edges.
    connectStatusView->setMaximumWidth(std::max(0, width() - 24));
    connectStatusView->adjustSize();
    connectStatusView->move((width() - connectStatusView->width()) / 2, (height() - connectStatusView->height()) / 2);
    // Bar and movie controls are stacked from the bottom edge: in a tile 300 high the bar starts
    // at 250 and ends 6 above the edge, and the controls run from 200 to 244, 6 above the bar.
    m_toolBar->setGeometry(0, height() - kToolBarHeight - 6, width(), kToolBarHeight);
    // Buttons of 40 in a bar of 44 sit 2 below its top.
    autoFocusButton->move(autoFocusLeftConstraint, (kToolBarHeight - kToolSize) / 2);
    zoomRotateStackView->adjustSize();
    zoomRotateStackView->move(zoomRotateLeftConstraint, (kToolBarHeight - kToolSize) / 2);
    otherToolStackView->adjustSize();
    otherToolStackView->move(otherToolLeftConstraont, (kToolBarHeight - kToolSize) / 2);
    const int playerWidth = std::max(160, width() - 40);
    playerView->setGeometry((width() - playerWidth) / 2, height() - kToolBarHeight * 2 - 12, playerWidth, 44);
    m_border->raise();
}

// ---------------------------------------------------------------------------------------------------------------
// Sources

void SplitView::configureCanvas()
{
    // Called once when a source is set up and, for capture devices, again on captureStarted, when
    // theFPS can read the rate the device took.
    videoImageView->show();
    videoImageView->setPreferredFramesPerSecond(theFPS());
}

// Builds a private connection and player for the tile, and a WiFiCamera made from item that is
// bound to both. attachCamera is the counterpart for a camera that already has them.
void SplitView::setUpCamera(const WiFiCamera& item)
{
    openCameraListButton->show();
    // The old camera refers to the old player and connection, so it goes first, and m_wifiCamera
    // is emptied before the object it points to.
    m_wifiCamera.clear();
    m_ownedWifiCamera.reset();
    m_ownedPlayer.reset();
    m_ownedConnection = std::make_unique<CamSocketConnection>();
    m_ownedPlayer = std::make_unique<RTSPPlayer>(QString(), true);
    m_ownedWifiCamera =
        std::make_unique<WiFiCamera>(item, m_ownedConnection.get(), m_ownedPlayer.get(), videoImageView);
    m_wifiCamera = m_ownedWifiCamera.get();
    VLOG_DEBUG(QStringLiteral("Start camsocketDisconnectTimeoutTimer in loadCameraView"));

    CamSocketConnection* connection = m_ownedConnection.get();
    const QString ipAddress = item.ipAddress.value_or(QString());
    // Set before connecting, so that a status or passcode failure reported early already finds the
    // tile.
    connection->setSplitViewConnectionDelegate(this);
    connection->connectTo(ipAddress, item.macAddress.value_or(QString()), item.udn.value_or(QString()));
    m_ownedPlayer->setBufferDelegate(this);
    onMain(this, [this] { configureCanvas(); });

    // Left empty when the camera has no MAC address; selecting the tile or reporting full screen
    // then does nothing, as both need an ID.
    uniqueID = item.macAddress.value_or(QString());
    mirror = item.isCameraMirror ? -1 : 1;
    itemNameLabel->setText(item.name.value_or(QString()));
    layoutTools();
    // Must follow the assignment of m_wifiCamera: a status is shown only if its address matches
    // that camera's.
    displayCameraStatusWithIpAddress(ipAddress, tr("Connecting to Camera"));
    m_pictureFlowWatch.start(Timing::ms(kPictureFlowWatchSeconds));
    VLOG_DEBUG(QStringLiteral("~~~~~~~~~~WiFicamSelecte"));
}

void SplitView::setUpCamera(std::shared_ptr<USBDeviceControl> item)
{
    openCameraListButton->show();
    if (!item)
        return;
    // Detaches and stops a previous player in order; replacing the pointer alone would skip that
    // and leave its status text standing.
    stopUSBPlayer();
    m_usbCameraPlayer = std::make_unique<USBDevicePlayer>(item);
    m_usbCameraPlayer->setBufferDelegate(this);
    m_usbCameraPlayer->setControlDelegate(this);
    // Signals are connected before the session is set up, so a failure during the setup is not
    // missed.
    connect(m_usbCameraPlayer.get(), &USBDevicePlayer::captureFailed, this, &SplitView::showUSBCaptureFailure);
    // The device opens and takes its rate off the main thread; the canvas follows the rate it settles on.
    connect(m_usbCameraPlayer.get(), &USBDevicePlayer::captureStarted, this, &SplitView::configureCanvas);
    connect(m_usbCameraPlayer.get(), &USBDevicePlayer::controlFailed, this, &SplitView::showUSBControlStatus);
    // An empty message means the controls answer again; a capture failure noted earlier then comes
    // into view.
    connect(m_usbCameraPlayer.get(), &USBDevicePlayer::controlAnswering, this,
            [this] { showUSBControlStatus(QString()); });
    m_usbCameraPlayer->setCaptureSession();
    m_usbCameraPlayer->startInfoUpdates();
    // Gives the canvas a rate straight away: until the device reports a frame duration, theFPS
    // answers 30.
    onMain(this, [this] { configureCanvas(); });

    VideoCaptureSource* device = m_usbCameraPlayer->captureDevice();
    uniqueID = device ? device->uniqueID() : QString();
    mirror = item->isCameraMirror ? -1 : 1;
    itemNameLabel->setText(item->deviceInfo.name);
    layoutTools();
    m_usbCameraPlayer->play();

    const QString key = PreferenceKeys::frequencyKey(item->deviceInfo.modelName);
    if (Preferences::shared().contains(key)) {
        // The accessor returns a std::function that may still be unset, and calling an empty one
        // throws, hence the test before the call.
        const auto& selected = SplitScreenState::selectedUSBDevice();
        if (std::shared_ptr<USBDeviceControl> camera = selected ? selected() : nullptr) {
            const qint64 frequency = Preferences::shared().integerForKey(key);
            // The closure holds a shared_ptr, so the camera stays alive until the request has run.
            camera->requests().submit(nullptr, [camera, frequency] {
                camera->setCommand(QStringLiteral("Frequency"), frequency);
                return QVariant();
            });
        }
    } else {
        VLOG_DEBUG(QStringLiteral("no value"));
    }
    VLOG_DEBUG(QStringLiteral("~~~~~~~~~~USBDeviceControl"));
}

void SplitView::setUpCamera(std::shared_ptr<VideoCaptureSource> item)
{
    openCameraListButton->show();
    if (!item)
        return;
    stopUSBPlayer();
    // Name and identity are read first because item is moved into the player below.
    const QString name = item->localizedName();
    const QString identity = item->uniqueID();
    m_usbCameraPlayer = std::make_unique<USBDevicePlayer>(std::move(item));
    m_usbCameraPlayer->setBufferDelegate(this);
    connect(m_usbCameraPlayer.get(), &USBDevicePlayer::captureFailed, this, &SplitView::showUSBCaptureFailure);
    // The device opens and takes its rate off the main thread; the canvas follows the rate it settles on.
    connect(m_usbCameraPlayer.get(), &USBDevicePlayer::captureStarted, this, &SplitView::configureCanvas);
    m_usbCameraPlayer->setCaptureSession();
    m_usbCameraPlayer->startInfoUpdates();
    onMain(this, [this] { configureCanvas(); });
    uniqueID = identity;
    itemNameLabel->setText(name);
    layoutTools();
    m_usbCameraPlayer->play();
    VLOG_DEBUG(QStringLiteral("~~~~~~~~~~AVCaptureDevice"));
}

// Shows a camera that already has its connection and player: both are pointed at this tile, and
// only the pointer to the camera is kept, without ownership. A null camera leaves the current
// source in place.
void SplitView::attachCamera(WiFiCamera* camera)
{
    openCameraListButton->show();
    if (!camera)
        return;
    m_wifiCamera = camera;
    // wifiConnection looks the connection up through m_wifiCamera, so that must be set first.
    if (CamSocketConnection* connection = wifiConnection())
        connection->setSplitViewConnectionDelegate(this);
    if (RTSPPlayer* player = camera->videoRTSPPlayer()) {
        player->setImageView(videoImageView);
        player->setBufferDelegate(this);
    }
    onMain(this, [this] { configureCanvas(); });
    uniqueID = camera->macAddress.value_or(QString());
    itemNameLabel->setText(camera->name.value_or(QString()));
    layoutTools();
    connectStatusView->hide();
    m_pictureFlowWatch.start(Timing::ms(kPictureFlowWatchSeconds));
}

void SplitView::setUpURL(const QUrl& item)
{
    // Stored before the picture is requested, as the answer below is checked against it.
    url = item;
    uniqueID = item.toString();
    itemNameLabel->setText(item.fileName());
    layoutTools();
    // Lookups use the dot and lower case: Holiday.JPG is searched as .jpg.
    const QString extension = QLatin1Char('.') + QFileInfo(item.path()).suffix().toLower();
    if (imageExtensions.contains(extension)) {
        VLOG_DEBUG(QStringLiteral("Image URL: ") + item.toString());
        onMain(this, [this] { configureCanvas(); });
        // A photo takes a tenth of a second or more to decode: a worker reads it, turned the way it was taken.
        SplitThumbnails::loadPicture(item, this, [this, item](const QImage& image, const QString& error) {
            // The tile may have been given another URL while the worker was reading; the late
            // picture is then dropped.
            if (url != item)
                return;
            if (image.isNull())
                VLOG_ERROR(QStringLiteral("Cannot read the picture ") + item.toLocalFile() + QStringLiteral(": ") + error);
            showStill(image);
        });
    } else if (videoExtentions.contains(extension)) {
        VLOG_DEBUG(QStringLiteral("Movie URL: ") + item.toString());
        onMain(this, [this] { configureCanvas(); });
        m_avPlayer = new QMediaPlayer(this);
        m_videoSink = new QVideoSink(this);
        m_avPlayer->setVideoSink(m_videoSink);
        // The movie's sound plays on the default output at the system volume; the tile has no volume of its own.
        m_avPlayer->setAudioOutput(new QAudioOutput(m_avPlayer));
        connect(m_videoSink, &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame& frame) {
            // Converted once here, so the painter draws every paint of it without converting.
            if (frame.isValid())
                display(toTilePictureFormat(frame.toImage()));
        });
        connect(m_avPlayer, &QMediaPlayer::mediaStatusChanged, this, [this] {
            if (m_avPlayer->playbackState() == QMediaPlayer::PlayingState)
                m_avPlayer->play();
            // Any change of media status takes the loader away, so a movie that cannot be loaded
            // does not leave it standing.
            LoaderView::shared().hideLoader();
        });
        connect(m_playButton, &QToolButton::clicked, this, [this] {
            if (m_avPlayer->playbackState() == QMediaPlayer::PlayingState)
                m_avPlayer->pause();
            else
                m_avPlayer->play();
        });
        connect(m_avPlayer, &QMediaPlayer::playbackStateChanged, this, [this](QMediaPlayer::PlaybackState state) {
            const QString imageName =
                state == QMediaPlayer::PlayingState ? QStringLiteral("QxPause") : QStringLiteral("QxPlay");
            m_playButton->setIcon(tileIcon(imageName));
            m_playButton->setProperty("imageName", imageName);
        });
        // Slider values are milliseconds in an int, which reaches to about 24 days.
        connect(m_avPlayer, &QMediaPlayer::durationChanged, this,
                [this](qint64 duration) { m_positionSlider->setRange(0, int(duration)); });
        // While the user drags the handle, playback does not pull it back.
        connect(m_avPlayer, &QMediaPlayer::positionChanged, this, [this](qint64 position) {
            if (!m_positionSlider->isSliderDown())
                m_positionSlider->setValue(int(position));
        });
        // sliderMoved is sent for the user's drags and not for setValue, so the position updates
        // above do not turn into seeks.
        connect(m_positionSlider, &QSlider::sliderMoved, m_avPlayer, &QMediaPlayer::setPosition);
        // Set last, once the signals are connected, so the first status and duration are received.
        // Playback itself waits for the play button.
        m_avPlayer->setSource(item);
        playerView->setVisible(isSelected);
    }
}

void SplitView::setUpDict(const QVariantMap& item)
{
    dict = item;
    itemNameLabel->setText(textEntry(item, "name"));
    layoutTools();
    const QVariant fileIDValue = item.value(QStringLiteral("fileID"));
    // Without a text ID there is nothing to fetch: the tile keeps the name and the dictionary, and
    // uniqueID stays as it was.
    if (fileIDValue.typeId() != QMetaType::QString)
        return;
    const QString fileID = fileIDValue.toString();
    uniqueID = fileID;
    const QString extension = textEntry(item, "fileExtension");
    if (imageExtensions.contains(extension)) {
        onMain(this, [this] { configureCanvas(); });
        QPointer<SplitView> tile(this);
        // The download may finish on any thread; the picture is made and stored on the main thread.
        TileCloudSource::shared().download(fileID, [tile](std::optional<QByteArray> data) {
            if (!data)
                return;
            // The pointer is tested on the main thread, where the tile is deleted. A test on the
            // download thread could pass just before the tile goes.
            onMain([tile, bytes = *data] {
                if (tile)
                    tile->showStill(QImage::fromData(bytes));
            });
        });
    } else if (videoExtentions.contains(extension)) {
        // The canvas gives way to the web view only if showPreview accepts the file; otherwise the
        // tile keeps its present look.
        if (TileCloudSource::shared().showPreview(wkWebView, fileID, textEntry(item, "weblink"))) {
            playerView->hide();
            videoImageView->hide();
            wkWebView->show();
        }
    }
}

// Keeps the unturned, unzoomed original in m_inputImage, so each later turn or zoom starts from it
// and losses do not add up. A null image leaves the present picture standing.
void SplitView::showStill(const QImage& image)
{
    if (image.isNull())
        return;
    m_inputImage = toTilePictureFormat(image);
    m_convertImage = transformChain(m_inputImage);
    videoImageView->pictureChanged();
}

void SplitView::stopUSBPlayer()
{
    if (!m_usbCameraPlayer)
        return;
    // Asked before the error is cleared and the player is gone. The status box is emptied only if
    // a USB message was in it, so another text is left alone.
    const bool statusShown = !m_usbCameraPlayer->controlError().isEmpty() || !m_usbCaptureError.isEmpty();
    // Cleared before the call below, which would otherwise fall back to this very text.
    m_usbCaptureError.clear();
    if (statusShown)
        showUSBControlStatus(QString());
    // Updates and stream are stopped before the delegates are removed, and the player is destroyed
    // last.
    m_usbCameraPlayer->invalidateInfoUpdates();
    m_usbCameraPlayer->stop();
    m_usbCameraPlayer->setBufferDelegate(nullptr);
    m_usbCameraPlayer->setControlDelegate(nullptr);
    m_usbCameraPlayer.reset();
}

CamSocketConnection* SplitView::wifiConnection() const
{
    // Null without a camera, or when its connection is of another type; callers have to test for
    // that.
    return m_wifiCamera ? dynamic_cast<CamSocketConnection*>(m_wifiCamera->socketConnection()) : nullptr;
}

// ---------------------------------------------------------------------------------------------------------------
// The frame road

bool SplitView::isFreeze() const
{
    QMutexLocker lock(&m_frameLock);
    return m_isFreeze;
}

void SplitView::setFreeze(bool freeze)
{
    QMutexLocker lock(&m_frameLock);
    m_isFreeze = freeze;
}

QImage SplitView::receivedPicture() const
{
    QMutexLocker lock(&m_frameLock);
    // The last frame received, or the held one while frozen; a tile that has received none gives
    // its still picture.
    return m_copySource.isNull() ? m_inputImage : m_copySource;
}

void SplitView::didReceiveRTSPBuffer(const QImage& image)
{
    // Both kinds of camera share one road, so freezing and dropping of late frames work alike for
    // them.
    didReceiveUSBBuffer(image);
}

void SplitView::didReceiveUSBBuffer(const QImage& image)
{
    QImage shown;
    {
        QMutexLocker lock(&m_frameLock);
        // Frozen, the stream keeps running and the held frame is drawn again; with nothing held yet, each new
        // frame is drawn as it comes.
        if (m_isFreeze) {
            // A held picture converted at the drawn size is traded once for the next whole one, so zooming into a
            // frozen picture shows the stream's own detail.
            if (isReduced(m_copySource) && !isReduced(image))
                m_copySource = image;
            shown = m_copySource.isNull() ? image : m_copySource;
        } else {
            m_copySource = image;
            shown = image;
        }
    }
    // display takes m_frameLock itself, so it is called only after the block above has released
    // it.
    display(shown);
}

// Tells how many pixels the canvas can use, so that frames need not be converted larger than they
// are drawn. An empty size asks for no reduction.
QSize SplitView::pictureSizeWanted() const
{
    // The engines work on the whole picture, and visionSubmit turns reduced ones away.
    if (resolution || correction)
        return {};
    {
        QMutexLocker lock(&m_frameLock);
        // A frozen tile holding a reduced picture needs one whole frame, which didReceiveUSBBuffer
        // then trades in.
        if (m_isFreeze && isReduced(m_copySource))
            return {};
    }
    const QSize shown = m_convertImage.shownSourceSize(videoImageView->size());
    if (shown.isEmpty())
        return {};
    const double ratio = videoImageView->devicePixelRatioF();
    // Logical size times screen ratio, rounded up so the picture is not short of a pixel: 400x225
    // at a ratio of 1.5 asks for 600x338.
    return QSize(int(std::ceil(shown.width() * ratio)), int(std::ceil(shown.height() * ratio)));
}

// Keeps the newest frame only, so a busy main thread skips frames instead of falling behind. If
// three frames arrive before the queued pass runs, received grows by 3, superseded by 2, and one
// picture is drawn.
void SplitView::display(const QImage& frame)
{
    QMutexLocker lock(&m_frameLock);
    ++m_received;
    if (!m_pendingFrame.isNull())
        ++m_superseded;
    m_pendingFrame = frame;
    if (m_displayQueued)
        return;
    m_displayQueued = true;
    // Released before onMain because takePendingFrame takes the same lock and would block if it
    // were run on the spot.
    lock.unlock();
    onMain(this, [this] { takePendingFrame(); });
}

void SplitView::takePendingFrame()
{
    QImage frame;
    {
        QMutexLocker lock(&m_frameLock);
        frame = std::move(m_pendingFrame);
        m_pendingFrame = QImage();
        // Cleared under the same lock that takes the frame: a frame arriving just afterwards sees
        // false and queues its own pass, so the last frame of a stream is not left waiting.
        m_displayQueued = false;
    }
    if (frame.isNull())
        return;
    m_convertImage = transformChain(frame);
    ++m_transformed;
    videoImageView->pictureChanged();
}

TileTransformSettings SplitView::transformSettings() const
{
    TileTransformSettings settings;
    settings.rotate = rotate;
    settings.transX = transX;
    settings.transY = transY;
    settings.mirror = mirror;
    settings.resize = resize;
    settings.selectRect = selectRect;
    settings.screenRect = screenRect;
    return settings;
}

TilePicture SplitView::transformChain(const QImage& image)
{
    TileTransformSettings settings = transformSettings();
    TilePicture picture = TileGeometry::apply(image, settings);
    // apply gets the settings by reference and may change the offsets. Taking them back keeps the
    // tile's values in step with the picture that is drawn.
    transX = settings.transX;
    transY = settings.transY;
    if (resolution)
        visionSubmit(picture, VisionKind::resolution);
    if (correction)
        visionSubmit(picture, VisionKind::correction);
    return picture;
}

void SplitView::visionSubmit(const TilePicture& picture, VisionKind kind)
{
    // The previous result belongs to an older frame. Dropping it also lets restartDidDialog notice
    // when no new one arrives.
    m_advanceImage = TilePicture();
    // A picture still at the size it was drawn at, from before the engine was turned on, is not worth its work.
    if (viewInHold || picture.isNull() || isReduced(picture.source()))
        return;
    const QString name = kind == VisionKind::resolution ? QStringLiteral("Resolution") : QStringLiteral("Correction");
    // Read here on the main thread; the worker uses its captured values and no member of the tile,
    // which may change or go meanwhile.
    const bool unlock = viewUnLock;
    // The flag is taken on the worker and given back on the main thread when the result arrives, so at most one
    // request per tile is with an engine and every frame meanwhile passes it by.
    runOn(*QThreadPool::globalInstance(), [inLock = m_visionInLock, picture, kind, name, unlock] {
        bool idle = false;
        // Test and set are one step: the exchange succeeds only if the flag was false, so of two
        // workers arriving together one goes on and the other drops its picture.
        if (!inLock->compare_exchange_strong(idle, true)) {
            logLockLine(QStringLiteral("----- [LOCK] %1 UnLock Failure").arg(name));
            return;
        }
        // Rendered on the worker, and only once the flag is won, so pictures passed by cost no
        // drawing.
        const QImage image = picture.render();
        // The calls return no picture; refreshDidDetect receives the result as a notification.
        if (kind == VisionKind::resolution)
            VisionEngine::shared().makeIncreasesResolution(image);
        else
            VisionEngine::shared().makeAutomaticCorrection(image, unlock);
        logLockLine(QStringLiteral("----- [LOCK] %1 UnLock Success").arg(name));
    });
}

TilePicture SplitView::chosenPicture() const
{
    // With an engine on, the tile shows only the engine's results, which are null until one
    // arrives. A view in hold goes back to the plain picture.
    if ((!resolution && !correction) || viewInHold)
        return m_convertImage;
    return m_advanceImage;
}

// View units per picture unit: a canvas of 1280x720 over a picture of 640x360 gives 2 by 2.
// Without a picture both are 0, so callers must test before dividing by them.
QSizeF SplitView::imageToViewScale() const
{
    const TilePicture picture = chosenPicture();
    if (picture.isNull())
        return {0, 0};
    return {videoImageView->width() / picture.size().width(), videoImageView->height() / picture.size().height()};
}

void SplitView::refreshImage()
{
    rebuildStillImage();
}

// Runs the still through the chain again with the present settings. Without a still it does
// nothing, and a live tile takes up new settings with its next frame.
void SplitView::rebuildStillImage()
{
    if (m_inputImage.isNull())
        return;
    m_convertImage = transformChain(m_inputImage);
    videoImageView->pictureChanged();
}

int SplitView::theFPS() const
{
    if (m_usbCameraPlayer) {
        // The device runs at one duration, so its fastest and slowest active durations are the same.
        if (const auto duration = m_usbCameraPlayer->activeFrameDuration())
            return restrictFrames(*duration);
    }
    VLOG_ERROR(QStringLiteral("(VelmoDbg) ### theFPS: [30] "));
    return 30;
}

// A duration is value/timescale seconds per frame, so the rate is the inverse, cut to a whole
// number: 1/30 gives 30, 1001/30000 gives 29. A value of 0 would divide by zero and is answered
// with 5.
int SplitView::restrictFrames(const FrameDuration& duration)
{
    const int fps = duration.value == 0 ? 5 : int(duration.timescale / duration.value);
    VLOG_ERROR(QStringLiteral("(VelmoDbg) ### set MTKView FPS:%1").arg(fps));
    return fps;
}

void SplitView::restart()
{
    if (!m_usbCameraPlayer)
        return;
    // The same player is stopped and started again, keeping its delegates and signals; the canvas
    // rate is read anew afterwards.
    m_usbCameraPlayer->stop();
    m_usbCameraPlayer->play();
    videoImageView->setPreferredFramesPerSecond(theFPS());
}

// Takes the tile out of its parent without deleting it. From then on no parent destroys it, so the
// caller has to.
void SplitView::removeFromSuperview()
{
    setParent(nullptr);
    hide();
    videoImageView->releaseDrawables();
}

SplitView::Statistics SplitView::statistics() const
{
    Statistics statistics;
    {
        QMutexLocker lock(&m_frameLock);
        statistics.received = m_received;
        statistics.superseded = m_superseded;
    }
    // Read without the lock, as takePendingFrame changes it on the main thread; this method
    // belongs on that thread too.
    statistics.transformed = m_transformed;
    statistics.canvas = videoImageView->statistics();
    return statistics;
}

// ---------------------------------------------------------------------------------------------------------------
// Tools

std::optional<TileCamera> SplitView::camera() const
{
    if (m_wifiCamera)
        return TileCamera(m_wifiCamera.data());
    // A USB camera with controls has a capture device as well, so the controls are asked for
    // first; the other order would report it as a plain device.
    if (m_usbCameraPlayer && m_usbCameraPlayer->uvcCamera())
        return TileCamera(m_usbCameraPlayer->uvcCamera());
    if (m_usbCameraPlayer && m_usbCameraPlayer->captureDevice())
        return TileCamera(m_usbCameraPlayer->captureDevice());
    return std::nullopt;
}

std::shared_ptr<LiveCamera> SplitView::liveCamera() const
{
    if (m_wifiCamera)
        return m_wifiCamera->session();
    if (m_usbCameraPlayer)
        return m_usbCameraPlayer->session();
    return nullptr;
}

// A tile counts if a LiveCamera session steers it. A USB player without a session does not, and
// select then gives it the picture tools.
bool SplitView::isMakerCameraTile() const
{
    return liveCamera() != nullptr;
}

void SplitView::autoFocus()
{
    // A plain capture device keeps its own focus mode: V4L2 offers no portable auto-focus switch here, and the
    // tool is hidden for such tiles.
    if (const std::shared_ptr<LiveCamera> steered = liveCamera())
        steered->autoFocus();
}

// Despite its name this sends the zoom command. It returns true when the camera took the step, and
// the caller must then leave the drawn zoom alone, or the picture would be enlarged twice.
bool SplitView::cameraZooms(bool zoomIn) const
{
    const std::shared_ptr<LiveCamera> steered = liveCamera();
    if (!steered || steered->tileZoomSteering() != LiveCamera::Steering::camera)
        return false;
    steered->zoom(zoomIn);
    return true;
}

void SplitView::zoomInIBAction(USBDeviceControlDelegate*)
{
    if (cameraZooms(true))
        return;
    // Drawn zoom needs a USB player, a movie, a URL or a still. m_inputImage covers cloud
    // pictures, which have no URL; a Wi-Fi tile whose camera does not zoom by itself ends here.
    if (!m_usbCameraPlayer && !m_avPlayer && url.isEmpty() && m_inputImage.isNull())
        return;
    resize = std::min(resize + 1, kMaxResize);
    if (resize <= 0) {
        resize = 0;
        transX = 0;
        transY = 0;
    }
    rebuildStillImage();
}

void SplitView::zoomOutIBAction(USBDeviceControlDelegate*)
{
    if (cameraZooms(false))
        return;
    if (!m_usbCameraPlayer && !m_avPlayer && url.isEmpty() && m_inputImage.isNull())
        return;
    // The last step out, from 1 to 0, also drops the offsets, which have no use for an unzoomed
    // picture.
    resize -= 1;
    // Leaving the zoom re-centres the picture.
    if (resize <= 0) {
        resize = 0;
        transX = 0;
        transY = 0;
    }
    rebuildStillImage();
}

void SplitView::turnLeftIBAction(USBDeviceControlDelegate*)
{
    // The count is not wrapped here: it may turn negative or pass a full round, and
    // TileGeometry::apply receives it as it stands.
    rotate += 1;
    // Cameras and movies pick up the turn with their next frame; a still has none coming and is
    // rebuilt at once.
    if (!m_wifiCamera && !m_usbCameraPlayer && !m_avPlayer)
        rebuildStillImage();
}

void SplitView::turnRightIBAction()
{
    rotate -= 1;
    if (!m_wifiCamera && !m_usbCameraPlayer && !m_avPlayer)
        rebuildStillImage();
}

void SplitView::setFullScreenImage(bool fullScreen)
{
    const QString imageName = fullScreen ? QStringLiteral("shrink") : QStringLiteral("fullscreen");
    toFullScreenButton->setIcon(tileIcon(imageName));
    toFullScreenButton->setProperty("imageName", imageName);
}

void SplitView::toFullScreenIBAction()
{
    isFullScreen = !isFullScreen;
    if (uniqueID.isEmpty())
        return;
    // The delegate is passed the state just switched to, not the one being left. It may be unset,
    // so it is tested here as at the other places that use it.
    if (auto* delegate = m_delegate.get())
        delegate->fullScreenSplitView(uniqueID, isFullScreen);
    setFullScreenImage(isFullScreen);
}

void SplitView::closeSplitViewItemIBAction()
{
    auto* delegate = m_delegate.get();
    if (!delegate)
        return;
    // The tile does not close itself; it tells the delegate what it shows. The first source found
    // decides, in the order camera, URL, dictionary.
    if (const auto tileCamera = camera())
        delegate->closeSplitViewCamera(*tileCamera);
    else if (!url.isEmpty())
        delegate->closeSplitViewFile(url);
    else if (!dict.isEmpty())
        delegate->closeSplitViewFile(dict);
}

void SplitView::openCameraListVC()
{
    const auto tileCamera = camera();
    if (!tileCamera)
        return;
    if (auto* delegate = m_delegate.get())
        delegate->openCameraList(*tileCamera);
}

// ---------------------------------------------------------------------------------------------------------------
// Selection

void SplitView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        mouseDown(1);
    event->accept();
}

// Qt delivers an ordinary press before the double click, so a double click first selects the tile
// and then switches full screen.
void SplitView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        mouseDown(2);
    event->accept();
}

void SplitView::mouseDown(int clickCount)
{
    if (clickCount == 1)
        clickOnceInSplitMode();
    else if (clickCount >= 2)
        toFullScreenIBAction();
}

void SplitView::clickOnceInSplitMode()
{
    if (uniqueID.isEmpty())
        return;
    // Sent even if the tile is already selected, so the delegate hears of each click.
    if (auto* delegate = m_delegate.get())
        delegate->selectSplitView(uniqueID);
    if (isSelected)
        return;
    // A lone camera tile is steered by the live window's own toolbar, so it never takes the tile tools.
    if (SplitScreenState::countOfSelectedFiles() == 1 && isMakerCameraTile())
        return;
    select();
}

// Picks the tools by source: a URL decides first, then a steered camera, another USB player and
// last the cloud dictionary. A source that fits none still gets the border, but no tools.
void SplitView::select()
{
    isSelected = true;
    if (!url.isEmpty()) {
        const QString extension = QLatin1Char('.') + QFileInfo(url.path()).suffix().toLower();
        if (imageExtensions.contains(extension))
            showImageTools();
        else if (videoExtentions.contains(extension))
            showVideoTools();
    } else if (isMakerCameraTile()) {
        showCameraTools();
    } else if (m_usbCameraPlayer) {
        // A plain capture device has no auto-focus tool, while zoom and turn work on the drawn
        // picture, so the picture tools fit.
        showImageTools();
    } else if (!dict.isEmpty()) {
        const QString extension = textEntry(dict, "fileExtension");
        if (imageExtensions.contains(extension))
            showImageTools();
        else if (videoExtentions.contains(extension))
            showVideoTools();
    }
    // Only movies played from a URL have m_avPlayer; a cloud movie runs in the web view, without
    // these controls.
    playerView->setVisible(m_avPlayer != nullptr);
    onMain(this, [this] { m_border->setSelected(true); });
}

void SplitView::deselect()
{
    isSelected = false;
    autoFocusButton->hide();
    zoomRotateStackView->hide();
    otherToolStackView->hide();
    onMain(this, [this] { m_border->setSelected(false); });
    playerView->hide();
}

// Sets which groups show and where each starts, in pixels from the left edge. Full screen and
// close are shown in every layout, so a selected file or camera can be closed.
void SplitView::applyToolLayout(bool autoFocusShown, bool zoomRotateShown, int autoFocusLeft, int zoomRotateLeft,
                                int otherLeft)
{
    autoFocusButton->setVisible(autoFocusShown);
    zoomRotateStackView->setVisible(zoomRotateShown);
    otherToolStackView->setVisible(true);
    autoFocusLeftConstraint = autoFocusLeft;
    zoomRotateLeftConstraint = zoomRotateLeft;
    otherToolLeftConstraont = otherLeft;
    layoutTools();
}

void SplitView::showCameraTools()
{
    // Auto focus spans 10 to 50. The zoom group has four buttons of 40 with three gaps of 10, 190
    // in all, so it runs from 65 to 255 and the remaining tools follow at 280.
    applyToolLayout(true, true, 10, 65, 280);
}

void SplitView::showImageTools()
{
    // Without auto focus the zoom group moves to 10 and ends at 200, leaving 30 before the
    // remaining tools.
    applyToolLayout(false, true, 10, 10, 230);
}

void SplitView::showVideoTools()
{
    // Both hidden groups keep a position that has no effect; the remaining tools take the left
    // edge.
    applyToolLayout(false, false, 10, 65, 10);
}

// ---------------------------------------------------------------------------------------------------------------
// The Wi-Fi camera's connection

void SplitView::cameraPasscodeCheckFailWithIpAddress(const QString& ipAddress)
{
    qInfo("cameraPasscodeCheckFail");
    CamSocketConnection* connection = wifiConnection();
    // An answer meant for another address, such as one from an earlier connection, is ignored.
    if (!connection || connection->connectedIPAddress() != ipAddress)
        return;
    // The first three failures go to the delegate; the fourth ends the connection with an alert.
    if (connection->cameraPassCodeFailCount() > 3) {
        Singleton::shared().addLogger(QStringLiteral("camSocketConnection.cameraPassCodeFailCount == 4"),
                                      qint64(LogLevel::DEBUG), QStringLiteral("cameraPasscodeCheckFail(ipAddress:)"),
                                      __LINE__, QStringLiteral(__FILE__));
        // Starts the count afresh, so a later connection gets its full number of tries.
        connection->resetCameraPassCodeFailCount();
        connection->disconnectSocket();
        const QString message = tr("Reached maximum tries. Please try again.");
        Alert::shared().showAlert(AlertPresenter::system, AlertStyle::warning, QString(), message);
        displayCameraStatusWithIpAddress(connection->connectedIPAddress(), message);
        return;
    }
    if (auto* delegate = m_delegate.get())
        delegate->passcodeCheckFailed(m_wifiCamera);
}

void SplitView::displayCameraStatusWithIpAddress(const QString& ipAddress, const QString& statusString)
{
    Singleton::shared().addLogger(QStringLiteral("statusString:") + statusString + QStringLiteral("   ipaddress:") +
                                      ipAddress,
                                  qint64(LogLevel::DEBUG), QStringLiteral("displayCameraStatus(ipAddress:statusString:)"),
                                  __LINE__, QStringLiteral(__FILE__));
    // A status for another address, or for a camera without one, is logged but not shown.
    if (!m_wifiCamera || !m_wifiCamera->ipAddress || *m_wifiCamera->ipAddress != ipAddress)
        return;
    // An empty text hides the box; this is how a status is cleared.
    connectStatusView->setVisible(!statusString.isEmpty());
    cannectStatusLabel->setText(statusString);
    layoutTools();
}

void SplitView::checkPictureFlow()
{
    quint64 received = 0;
    {
        QMutexLocker lock(&m_frameLock);
        received = m_received;
    }
    // Compares frame counts between two ticks: 120 and then 120 again means no frame came in the
    // last 3 s, 121 means the picture flows.
    const bool flowing = received != m_receivedAtLastWatch;
    m_receivedAtLastWatch = received;
    const QString stopped = tr("Picture stopped");
    // A camera that has not sent its first frame keeps its connecting status. The mark makes the
    // text appear once per stop, so a status set later is not overwritten at each tick.
    if (!flowing && received > 0 && !m_markedStopped) {
        m_markedStopped = true;
        connectStatusView->show();
        cannectStatusLabel->setText(stopped);
        layoutTools();
    } else if (flowing && m_markedStopped) {
        m_markedStopped = false;
        // A status the camera set meanwhile ("Connecting to Camera") stays until the camera clears it.
        if (cannectStatusLabel->text() == stopped) {
            connectStatusView->hide();
            layoutTools();
        }
    }
}

// Controls and capture share one status box. A control message comes first; an empty one brings
// back the stored capture failure, or hides the box if there is none.
void SplitView::showUSBControlStatus(const QString& message)
{
    const QString shown = message.isEmpty() ? m_usbCaptureError : message;
    connectStatusView->setVisible(!shown.isEmpty());
    cannectStatusLabel->setText(shown);
    layoutTools();
}

void SplitView::showUSBCaptureFailure(const QString& message)
{
    // Kept even if it cannot be shown now, as showUSBControlStatus falls back to it later.
    m_usbCaptureError = message;
    // A camera that does not answer its controls says so first; the capture failure shows once it answers.
    if (!m_usbCameraPlayer || m_usbCameraPlayer->controlError().isEmpty())
        showUSBControlStatus(QString());
}

// ---------------------------------------------------------------------------------------------------------------
// Document vision

void SplitView::startVisionWatchdog()
{
    // Removed first, so that starting twice does not leave two observers handling each result.
    NotificationCenter::shared().removeObserver(this, kRefreshFetchDidDetectNotification);
    m_visionObserver = NotificationCenter::shared().addObserver(
        kRefreshFetchDidDetectNotification, this, [this](const Notification& n) { refreshDidDetect(n); });
    resetCount = 0;
    resetTimer.start(Timing::ms(1.0));
}

void SplitView::stopVisionWatchdog()
{
    resetTimer.stop();
    NotificationCenter::shared().removeObserver(this, kRefreshFetchDidDetectNotification);
    m_visionObserver = 0;
}

void SplitView::refreshDidDetect(const Notification& notification)
{
    if (!notification.object.canConvert<QImage>())
        return;
    const QImage image = notification.object.value<QImage>();
    if (image.isNull())
        return;
    // The flag, the counter and the picture are changed together on the main thread, whichever
    // thread posted the notification.
    onMain(this, [this, image] {
        m_visionInLock->store(false);
        resetCount = 0;
        // From here chosenPicture returns this result, until the next submitted frame clears it.
        m_advanceImage = TilePicture::fromSource(image);
        videoImageView->pictureChanged();
    });
}

void SplitView::restartDidDialog()
{
    // A result in place or an area selection in progress restarts the count, so only 20 ticks in a
    // row without either raise the alert. The timer is stopped then, so the alert does not repeat
    // until startVisionWatchdog runs again.
    if (!m_advanceImage.isNull() || areaSelect) {
        resetCount = 0;
    } else if (++resetCount >= kWatchdogTicks) {
        resetTimer.stop();
        resetCount = 0;
        if (auto* delegate = m_delegate.get())
            delegate->showAIErrorAlert();
    }
    VLOG_DEBUG(QStringLiteral("----- [LOCK] image: %1, resetCount: %2 -----")
                   .arg(m_advanceImage.isNull() ? QStringLiteral("nil")
                                                : QStringLiteral("%1x%2")
                                                      .arg(m_advanceImage.size().width())
                                                      .arg(m_advanceImage.size().height()))
                   .arg(resetCount));
}
