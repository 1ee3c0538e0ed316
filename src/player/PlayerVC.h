#pragma once

#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <memory>

class CannotOpenNotice;
class InterfaceFlags;
class PlayerVCDelegate;
class QAudioOutput;
class QLabel;
class QMediaPlayer;
class QPushButton;
class QSlider;
class QVideoWidget;

// The sheet that plays one movie of the local library. A loader covers it until the player first reports how the
// movie stands (ready or failed); a movie that cannot be played is named in a notice in place of the picture.
// Playback starts at once and every appearance starts it afresh from the beginning; a click on the position bar
// goes to the point clicked. The back button pauses, tells the presenter through PlayerVCDelegate and closes the sheet. Decoding
// runs in the media backend's own threads; this class only drives it from the main thread.
class PlayerVC : public QWidget {
    Q_OBJECT
public:
    // flags: the window state the screens share.
    explicit PlayerVC(InterfaceFlags& flags, QWidget* parent = nullptr);
    ~PlayerVC() override;

    // The presenter; kept only when it implements PlayerVCDelegate.
    void setDelegate(QObject* delegate);
    PlayerVCDelegate* delegate() const;

    QUrl playerURL;

    void viewDidLoad();
    void viewWillAppear();
    void backBtnAction();
    void closePlayer();

    QWidget* backBtnView() const { return m_backBtnView; }
    QPushButton* backBtn() const { return m_backBtn; }
    QVideoWidget* playerView() const { return m_playerView; }
    // The current player; nullptr until the view first appears with a movie.
    QMediaPlayer* avPlayer() const { return m_avPlayer.get(); }
    QPushButton* playPauseBtn() const { return m_playPauseBtn; }
    QSlider* positionSlider() const { return m_positionSlider; }
    QLabel* timeLabel() const { return m_timeLabel; }
    CannotOpenNotice* cannotOpenNotice() const { return m_cannotOpen; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // The player's first word on the movie: ready, playing or failed.
    void statusChanged();
    void updatePlayPause();
    void updatePosition(qint64 positionMs);
    void releasePlayer();

    InterfaceFlags& m_flags;
    QPointer<QObject> m_delegateObject;
    PlayerVCDelegate* m_delegate = nullptr;
    QWidget* m_backBtnView = nullptr;
    QPushButton* m_backBtn = nullptr;
    QVideoWidget* m_playerView = nullptr;
    QWidget* m_controls = nullptr;
    QPushButton* m_playPauseBtn = nullptr;
    QSlider* m_positionSlider = nullptr;
    QLabel* m_timeLabel = nullptr;
    CannotOpenNotice* m_cannotOpen = nullptr;
    QAudioOutput* m_audioOutput = nullptr;
    std::unique_ptr<QMediaPlayer> m_avPlayer;
    bool m_statusSeen = false;
    bool m_closed = false;
};
