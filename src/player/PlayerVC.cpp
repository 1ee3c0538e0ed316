/*
 * Builds a video surface with a control bar and drives one QMediaPlayer at a time. When the sheet
 * is shown, viewWillAppear drops the old player, makes a new one and connects its signals, which
 * come back through statusChanged, updatePlayPause and updatePosition. User input goes the other
 * way, from the button and the slider straight to the player. m_statusSeen limits each appearance
 * to one verdict on the movie, and m_closed limits the delegate to one call. There is no player
 * before the first appearance or without a URL, so the controls test for it.
 */
#include "PlayerVC.h"

#include "PlayerVCDelegate.h"

#include "core/InterfaceFlags.h"
#include "core/Singleton.h"
#include "store/LibraryTexts.h"
#include "widgets/CannotOpenNotice.h"
#include "widgets/LoaderView.h"
#include "widgets/SheetHeaderBar.h"
#include "widgets/WidgetStyle.h"

#include <QAudioOutput>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMediaPlayer>
#include <QProxyStyle>
#include <QPushButton>
#include <QShowEvent>
#include <QSlider>
#include <QStyle>
#include <QTime>
#include <QVBoxLayout>
#include <QVideoWidget>

namespace {

// Negative times count as zero, and the hour appears only once it is reached: 65000 ms gives
// "1:05" and 3661000 ms gives "1:01:01".
QString clock(qint64 ms)
{
    const QTime t = QTime(0, 0).addMSecs(static_cast<int>(qMax<qint64>(ms, 0)));
    return t.hour() > 0 ? t.toString(QStringLiteral("h:mm:ss")) : t.toString(QStringLiteral("m:ss"));
}

// A click on the position bar goes to the point clicked, as in every player, not one page step further.
class JumpToClickStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        // The hint is a mask of the mouse buttons that set the slider straight to the clicked
        // point; all other hints keep the base style's answer.
        if (hint == SH_Slider_AbsoluteSetButtons)
            return Qt::LeftButton;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

}  // namespace

PlayerVC::PlayerVC(InterfaceFlags& flags, QWidget* parent)
    : QWidget(parent)
    , m_flags(flags)
{
    setObjectName(QStringLiteral("PlayerVC"));
    auto* strip = new SheetHeaderBar(QStringLiteral("backBtnView"), QStringLiteral("backBtn"), tr("Back"), this);
    strip->row()->addStretch();
    m_backBtnView = strip;
    m_backBtn = strip->button();

    m_playerView = new QVideoWidget(this);
    m_playerView->setObjectName(QStringLiteral("playerView"));

    // The playback controls under the picture.
    m_controls = new QWidget(this);
    m_controls->setObjectName(QStringLiteral("playerControls"));
    m_controls->setAttribute(Qt::WA_StyledBackground, true);
    m_controls->setFixedHeight(48);
    m_playPauseBtn = new QPushButton(m_controls);
    m_playPauseBtn->setObjectName(QStringLiteral("playPauseBtn"));
    m_playPauseBtn->setCursor(Qt::PointingHandCursor);
    m_playPauseBtn->setFixedSize(36, 36);
    m_playPauseBtn->setStyleSheet(WidgetStyle::flatIconButtonSheet());
    m_positionSlider = new QSlider(Qt::Horizontal, m_controls);
    m_positionSlider->setObjectName(QStringLiteral("positionSlider"));
    // setStyle() does not take ownership, so the slider is made the parent and deletes the style
    // with itself.
    auto* jumpToClick = new JumpToClickStyle;
    jumpToClick->setParent(m_positionSlider);
    m_positionSlider->setStyle(jumpToClick);
    m_timeLabel = new QLabel(clock(0) + QStringLiteral(" / ") + clock(0), m_controls);
    m_timeLabel->setObjectName(QStringLiteral("timeLabel"));
    m_timeLabel->setFont(WidgetStyle::font(12));
    auto* row = new QHBoxLayout(m_controls);
    row->setContentsMargins(16, 6, 16, 6);
    row->setSpacing(12);
    row->addWidget(m_playPauseBtn);
    row->addWidget(m_positionSlider, 1);
    row->addWidget(m_timeLabel);
    m_controls->setStyleSheet(QStringLiteral(
        "QWidget#playerControls { background: #141414; }"
        "QLabel#timeLabel { color: white; }"
        "QSlider::groove:horizontal { height: 4px; background: #4a4a4a; border-radius: 2px; }"
        "QSlider::sub-page:horizontal { background: %1; border-radius: 2px; }"
        "QSlider::handle:horizontal { width: 14px; margin: -5px 0; border-radius: 7px; background: white; }")
                                  .arg(WidgetStyle::primaryColor().lighter(150).name()));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_backBtnView);
    column->addWidget(m_playerView, 1);
    column->addWidget(m_controls);
    // The picture keeps its space in the column while hidden, so the control bar does not move up
    // when statusChanged() hides the video.
    QSizePolicy keepPlace = m_playerView->sizePolicy();
    keepPlace.setRetainSizeWhenHidden(true);
    m_playerView->setSizePolicy(keepPlace);
    m_cannotOpen = new CannotOpenNotice(m_playerView);

    // Made once and handed to each new player, so the audio output outlives the players that use
    // it.
    m_audioOutput = new QAudioOutput(this);
    connect(m_backBtn, &QPushButton::clicked, this, &PlayerVC::backBtnAction);
    connect(m_playPauseBtn, &QPushButton::clicked, this, [this] {
        if (!m_avPlayer)
            return;
        if (m_avPlayer->playbackState() == QMediaPlayer::PlayingState)
            m_avPlayer->pause();
        else
            m_avPlayer->play();
    });
    // Every move the user makes (a click, a drag, a key) seeks; the player's own progress does not.
    connect(m_positionSlider, &QSlider::actionTriggered, this, [this](int) {
        // When actionTriggered is emitted, sliderPosition() already holds the new place but
        // value() still holds the old one. setValue() in updatePosition() does not emit this
        // signal, so progress cannot cause a seek.
        if (m_avPlayer)
            m_avPlayer->setPosition(m_positionSlider->sliderPosition());
    });
    updatePlayPause();
    viewDidLoad();
}

PlayerVC::~PlayerVC()
{
    // Done while the widgets still exist, because the player draws into m_playerView and its
    // signals reach the controls.
    releasePlayer();
}

void PlayerVC::setDelegate(QObject* delegate)
{
    m_delegateObject = delegate;
    m_delegate = dynamic_cast<PlayerVCDelegate*>(delegate);
}

PlayerVCDelegate* PlayerVC::delegate() const
{
    // m_delegate is a plain interface pointer that cannot notice its object's end. The QPointer
    // beside it becomes null then, so a destroyed presenter is reported as none.
    return m_delegateObject ? m_delegate : nullptr;
}

void PlayerVC::viewDidLoad()
{
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QStringLiteral("PlayerVC { background: black; } QVideoWidget#playerView { background: black; }"));
    QPalette pal = m_playerView->palette();
    pal.setColor(QPalette::Window, Qt::black);
    m_playerView->setPalette(pal);
    m_playerView->setAutoFillBackground(true);
    // The loader goes up during construction and comes down in statusChanged(), or in
    // viewWillAppear() when there is no URL.
    LoaderView::shared().showLoader(this, LibraryTexts::localized("Loading"));
}

void PlayerVC::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimized window is
    // restored; they must not restart the movie.
    if (!event->spontaneous())
        viewWillAppear();
}

void PlayerVC::viewWillAppear()
{
    if (m_flags.isWindowMiniaturized)
        return;
    VLOG_INFO(QStringLiteral("Player URL ") + playerURL.toString());
    // The old player goes before the state is reset, so none of its late signals can set
    // m_statusSeen or bring the notice back for the new movie.
    releasePlayer();
    m_statusSeen = false;
    m_cannotOpen->hide();
    m_playerView->show();
    if (playerURL.isEmpty()) {
        // Nothing to play: the loader has nothing to wait for.
        LoaderView::shared().hideLoader();
        return;
    }
    m_avPlayer = std::make_unique<QMediaPlayer>();
    m_avPlayer->setAudioOutput(m_audioOutput);
    m_avPlayer->setVideoOutput(m_playerView);
    // The connections are made before setSource(), which can already change the status; connecting
    // later could miss the first report and leave the loader up.
    connect(m_avPlayer.get(), &QMediaPlayer::mediaStatusChanged, this, &PlayerVC::statusChanged);
    connect(m_avPlayer.get(), &QMediaPlayer::errorOccurred, this, &PlayerVC::statusChanged);
    connect(m_avPlayer.get(), &QMediaPlayer::playbackStateChanged, this, &PlayerVC::updatePlayPause);
    connect(m_avPlayer.get(), &QMediaPlayer::positionChanged, this, &PlayerVC::updatePosition);
    connect(m_avPlayer.get(), &QMediaPlayer::durationChanged, this, [this](qint64 durationMs) {
        // The range comes first because a slider clamps its value to the range: a position of 5000
        // under a maximum of 99 would end up at 99.
        m_positionSlider->setRange(0, static_cast<int>(durationMs));
        updatePosition(m_avPlayer->position());
    });
    m_avPlayer->setSource(playerURL);
    m_avPlayer->play();
}

void PlayerVC::statusChanged()
{
    if (!m_avPlayer)
        return;
    const QMediaPlayer::MediaStatus status = m_avPlayer->mediaStatus();
    // Either sign of failure is enough, since the error signal and the status change both lead
    // here and may come in either order.
    const bool failed = m_avPlayer->error() != QMediaPlayer::NoError || status == QMediaPlayer::InvalidMedia;
    // Loading is no answer yet; everything after it is.
    if (!failed && (status == QMediaPlayer::NoMedia || status == QMediaPlayer::LoadingMedia))
        return;
    if (m_statusSeen)
        return;
    // Later reports such as buffering or the end of the movie stop at the check above, and a
    // failure signalled twice raises one notice.
    m_statusSeen = true;
    if (failed) {
        VLOG_ERROR(QStringLiteral("The movie cannot be played: ") + m_avPlayer->errorString());
        m_playerView->hide();
        m_cannotOpen->showFor(playerURL.fileName());
    }
    if (m_avPlayer->playbackState() == QMediaPlayer::PlayingState)
        m_avPlayer->play();
    LoaderView::shared().hideLoader();
}

void PlayerVC::updatePlayPause()
{
    // Without a player this is false, so the button offers Play. The style's standard icon stands
    // in when the icon theme lacks the named one.
    const bool playing = m_avPlayer && m_avPlayer->playbackState() == QMediaPlayer::PlayingState;
    const QString themeName = playing ? QStringLiteral("media-playback-pause") : QStringLiteral("media-playback-start");
    const QStyle::StandardPixmap fallback = playing ? QStyle::SP_MediaPause : QStyle::SP_MediaPlay;
    m_playPauseBtn->setIcon(QIcon::fromTheme(themeName, style()->standardIcon(fallback)));
    m_playPauseBtn->setToolTip(playing ? tr("Pause") : tr("Play"));
}

void PlayerVC::updatePosition(qint64 positionMs)
{
    // While the user holds the handle it is not pulled back to the playing position; the time
    // label still follows the movie.
    if (!m_positionSlider->isSliderDown())
        m_positionSlider->setValue(static_cast<int>(positionMs));
    const qint64 duration = m_avPlayer ? m_avPlayer->duration() : 0;
    m_timeLabel->setText(clock(positionMs) + QStringLiteral(" / ") + clock(duration));
}

void PlayerVC::releasePlayer()
{
    // A call without a player does nothing, so callers need not check first.
    if (!m_avPlayer)
        return;
    // Stop listening first: a player being torn down still reports its last state changes.
    m_avPlayer->disconnect(this);
    m_avPlayer->stop();
    m_avPlayer.reset();
}

void PlayerVC::backBtnAction()
{
    closePlayer();
}

void PlayerVC::closePlayer()
{
    // close() leads to closeEvent(), where the movie is paused and the delegate told.
    close();
}

void PlayerVC::closeEvent(QCloseEvent* event)
{
    // The back button, Escape and the window's close button all end here: the movie stops and the presenter is
    // told once.
    if (!m_closed) {
        // Set before the delegate is called, so a close() made from inside playerViewDidClose()
        // does not report a second time.
        m_closed = true;
        if (m_avPlayer)
            m_avPlayer->pause();
        if (PlayerVCDelegate* receiver = delegate())
            receiver->playerViewDidClose();
    }
    QWidget::closeEvent(event);
}
