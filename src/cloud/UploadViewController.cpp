/*
 * Shows an upload bar over a dimmed background and steers one upload run to Google Drive or
 * YouTube. The first show registers the observers, fills the counter and pings the chosen host;
 * the answer leads to startUpload() or to cancelUploadOperation(), so the destination has to be
 * set before that. Counts, progress and skipped names arrive as notifications, results as
 * callbacks, and both go through onMain before they touch the view. The file list and the flags
 * for a running or cancelled upload live in GlobalObjects, and the delegate is asked to take the
 * view away at the end.
 */
#include "UploadViewController.h"

#include "DataProvider.h"
#include "GoogleDriveUploader.h"
#include "core/MainThread.h"
#include "core/NotificationCenter.h"
#include "core/Singleton.h"
#include "store/GlobalObjects.h"
#include "store/LibraryTexts.h"
#include "store/Utilize.h"
#include "widgets/Alert.h"
#include "widgets/CircularProgressView.h"
#include "widgets/LoaderView.h"
#include "widgets/ViewStyleExtensions.h"
#include "widgets/WidgetStyle.h"
#include "UploadViewControllerDelegate.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

const QString UploadViewController::kDismissUploadBar = QStringLiteral("DismissUploadBar");

namespace {
const QColor kNavy(12, 0, 51);
const QColor kStatusColour(60, 38, 204);
// Used for the size and the corner radius: a square of 74 by 74 with corners of 37 is drawn as a
// circle.
constexpr int kBadgeRadius = 37;

// The title is a key that is looked up here, while the message is shown as passed, so callers
// localise it themselves where needed.
void showOkAlert(const char* title, const QString& message)
{
    Alert::shared().showAlert(AlertPresenter::system, AlertStyle::informational, LibraryTexts::localized(title),
                              message);
}
}

UploadViewController::UploadViewController(GlobalObjects& objects, QWidget* parent)
    : QWidget(parent)
    , m_objects(objects)
{
    setObjectName(QStringLiteral("UploadViewController"));
    // A plain QWidget subclass does not paint a style sheet background without this attribute.
    setAttribute(Qt::WA_StyledBackground);

    m_uploadBarView = new QFrame(this);
    m_uploadBarView->setObjectName(QStringLiteral("uploadBarView"));
    m_uploadingNSView = new QFrame(m_uploadBarView);
    m_uploadingNSView->setObjectName(QStringLiteral("uploadingNSView"));
    m_uploadingNSView->setFixedSize(2 * kBadgeRadius, 2 * kBadgeRadius);
    m_manualCircularProgress = new CircularProgressView(m_uploadingNSView);
    m_manualCircularProgress->setObjectName(QStringLiteral("manualCircularProgress"));
    m_uploadingLabel = new QLabel(m_uploadingNSView);
    m_uploadingLabel->setObjectName(QStringLiteral("uploadingLabel"));
    m_uploadingLabel->setAlignment(Qt::AlignCenter);
    m_uploadingLabel->setFont(WidgetStyle::font(13, QFont::DemiBold));
    m_uploadingLabel->setStyleSheet(QStringLiteral("color: white; background: transparent; border: none;"));
    auto* badge = new QVBoxLayout(m_uploadingNSView);
    // Margins of 6 leave 62 of the 74 pixels each way for the spinner and the counter below it.
    badge->setContentsMargins(6, 6, 6, 6);
    badge->setSpacing(0);
    badge->addWidget(m_manualCircularProgress, 0, Qt::AlignCenter);
    badge->addWidget(m_uploadingLabel);

    m_uploadingStatusLbl = new QLabel(m_uploadBarView);
    m_uploadingStatusLbl->setObjectName(QStringLiteral("uploadingStatusLbl"));
    m_uploadingStatusLbl->setFont(WidgetStyle::font(15, QFont::DemiBold));
    m_uploadingStatusLbl->setStyleSheet(QStringLiteral("background: transparent; border: none;"));
    m_progressLbl = new QLabel(m_uploadBarView);
    m_progressLbl->setObjectName(QStringLiteral("uploadProgressLbl"));
    // The label shows file names. With automatic detection, a name that looks like markup would be
    // rendered as rich text.
    m_progressLbl->setTextFormat(Qt::PlainText);
    m_progressLbl->setFont(WidgetStyle::font(12));
    m_progressLbl->setStyleSheet(QStringLiteral("color: %1; background: transparent; border: none;")
                                     .arg(WidgetStyle::navyColor().name()));
    // Stays hidden until fileUploadProgress() has something to show.
    m_progressLbl->hide();
    auto* statusColumn = new QVBoxLayout;
    statusColumn->setSpacing(2);
    statusColumn->addStretch(1);
    statusColumn->addWidget(m_uploadingStatusLbl);
    statusColumn->addWidget(m_progressLbl);
    statusColumn->addStretch(1);
    m_cancelButton = new QPushButton(LibraryTexts::localized("Cancel"), m_uploadBarView);
    m_cancelButton->setObjectName(QStringLiteral("cancelUpload"));
    m_cancelButton->setFont(WidgetStyle::font(14, QFont::DemiBold));
    m_cancelButton->setStyleSheet(WidgetStyle::outlinePillButtonSheet(36));
    m_cancelButton->setCursor(Qt::PointingHandCursor);
    connect(m_cancelButton, &QPushButton::clicked, this, [this] { cancelUploadOperation(); });

    auto* bar = new QHBoxLayout(m_uploadBarView);
    bar->setContentsMargins(16, 12, 20, 12);
    bar->setSpacing(16);
    bar->addWidget(m_uploadingNSView);
    bar->addLayout(statusColumn, 1);
    bar->addWidget(m_cancelButton);
    m_uploadBarView->setMinimumWidth(460);

    auto* outer = new QVBoxLayout(this);
    // The stretch above takes all the spare height and pushes the bar down to 40 pixels above the
    // lower edge.
    outer->addStretch(1);
    outer->addWidget(m_uploadBarView, 0, Qt::AlignHCenter);
    outer->addSpacing(40);
}

UploadViewController::~UploadViewController()
{
    // The observers registered in viewDidLoad() capture this as a raw pointer, so they must not
    // outlive the view.
    NotificationCenter::shared().removeObserver(this);
}

void UploadViewController::setDelegate(QObject* delegate)
{
    m_delegate = delegate;
}

void UploadViewController::setUploadDestinationValue(int value)
{
    switch (value) {
    case static_cast<int>(UploadType::youtube):
        m_uploadDestination = UploadType::youtube;
        break;
    case static_cast<int>(UploadType::cancel):
        m_uploadDestination = UploadType::cancel;
        break;
    // A number that is neither of the two above means Drive, so the member never takes a value
    // outside the enum.
    default:
        m_uploadDestination = UploadType::gdrive;
    }
}

DataProvider& UploadViewController::dataProvider()
{
    // Made at first use. cancelUploadOperation() also comes through here, so even a Drive run
    // creates a provider when it is cancelled.
    if (!m_dataProvider)
        m_dataProvider = std::make_unique<DataProvider>();
    return *m_dataProvider;
}

QString UploadViewController::counterText() const
{
    return m_uploadingLabel->text();
}

QString UploadViewController::statusText() const
{
    return m_uploadingStatusLbl->text();
}

QString UploadViewController::progressText() const
{
    return m_progressLbl->text();
}

bool UploadViewController::isProgressSpinning() const
{
    // Visibility depends on the parents too: the answer is false while the view itself is not
    // shown, even if stopProgress() was never called.
    return m_manualCircularProgress->isVisible();
}

void UploadViewController::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A show event comes each time the view is shown. Loading twice would register the observers
    // again and start a second upload.
    if (!m_loaded) {
        m_loaded = true;
        viewDidLoad();
    }
}

void UploadViewController::viewDidLoad()
{
    NotificationCenter& hub = NotificationCenter::shared();
    // The value is taken out of the notification before the hop to the main thread, so the inner
    // call needs nothing from n, which is only a reference. The observers below do the same.
    hub.addObserver(GoogleDriveUploader::kSuccessCountNotification, this, [this](const Notification& n) {
        const qint64 count = n.object.toLongLong();
        onMain(this, [this, count] { fileUploadSuccessStatus(count); });
    });
    hub.addObserver(kDismissUploadBar, this, [this](const Notification&) {
        onMain(this, [this] { dismissUploadBar(); });
    });
    hub.addObserver(GoogleDriveUploader::kProgressNotification, this, [this](const Notification& n) {
        const QString name = n.object.toString();
        // A missing or non-numeric entry reads as 0.
        const qint64 sent = n.userInfo.value(QStringLiteral("sent")).toLongLong();
        const qint64 total = n.userInfo.value(QStringLiteral("total")).toLongLong();
        onMain(this, [this, name, sent, total] { fileUploadProgress(name, sent, total); });
    });
    // The names are only collected here; uploadToDriveEnded() compares their number with the list
    // and puts them in its message.
    hub.addObserver(GoogleDriveUploader::kSkippedNotification, this, [this](const Notification& n) {
        const QString name = n.object.toString();
        onMain(this, [this, name] { m_skipped.append(name); });
    });

    applyLayerPreset(this, LayerStylePreset{QColor(0, 0, 0, 153), {}, {}, {}});
    applyLayerPreset(m_uploadingNSView, LayerStylePreset{kNavy, kNavy, 2.0, double(kBadgeRadius)});
    applyLayerPreset(m_uploadBarView, LayerStylePreset{QColor(Qt::white), kNavy, 2.0, 20.0});

    GlobalObjects& objects = m_objects;
    // The total is fixed as text at this moment, so later changes to the list do not alter the
    // counter. Three files give "0/3", then "1/3".
    m_totalFilesToUpload = QString::number(objects.uploadDriveDataSource.size());
    m_uploadingLabel->setText(QStringLiteral("0/") + m_totalFilesToUpload);
    objects.uploadBarControllerDismissed = false;

    // With this destination the view is fully set up, but no host is pinged and so no upload
    // begins.
    if (m_uploadDestination == UploadType::cancel)
        return;
    // The ping may answer after the view is gone. A QPointer turns null with its object, where a
    // captured this would dangle.
    QPointer<UploadViewController> self(this);
    auto reached = [self](bool reachable) {
        onMain(self, [self, reachable] {
            if (reachable) {
                self->startUpload();
                return;
            }
            NotificationCenter::shared().post(QStringLiteral("FileFolderMenuOptionsDismissNotification"));
            Alert::shared().showAlert(AlertPresenter::system, AlertStyle::warning,
                                      LibraryTexts::localized("No Internet Connection"),
                                      LibraryTexts::localized("Please check your internet connection"),
                                      [](bool) { LoaderView::shared().hideLoader(); });
            self->cancelUploadOperation();
        });
    };
    // The cancel value has already returned above, so the other branch stands for Drive alone.
    if (m_uploadDestination == UploadType::youtube)
        Utilize::shared().pingYouTubeHost(reached);
    else
        Utilize::shared().pingDriveHost(reached);
}

void UploadViewController::startUpload()
{
    // Tested again because the destination may have been changed to cancel while the ping was
    // under way.
    if (m_uploadDestination == UploadType::cancel)
        return;
    m_uploadingStatusLbl->setStyleSheet(QStringLiteral("color: %1; background: transparent; border: none;")
                                            .arg(kStatusColour.name()));
    if (m_uploadDestination == UploadType::youtube) {
        m_uploadingStatusLbl->setText(LibraryTexts::localized("Uploading file to YouTube..."));
        startYouTubeUpload();
        return;
    }
    m_uploadingStatusLbl->setText(LibraryTexts::localized("Uploading file to G-Drive..."));
    // One result per upload, even when the upload's completion comes twice.
    auto resultShown = std::make_shared<bool>(false);
    GlobalObjects& objects = m_objects;
    if (objects.uploadDriveDataSource.isEmpty()) {
        objects.isUploadOperationInProgress = false;
        return;
    }
    QPointer<UploadViewController> self(this);
    // Each copy of the callback holds the same shared flag, so a second completion sees what the
    // first one set.
    objects.uploadFilesToGoogleDrive([self, resultShown](bool success) {
        onMain(self, [self, resultShown, success] { self->uploadToDriveEnded(success, resultShown); });
    });
}

void UploadViewController::uploadToDriveEnded(bool success, const std::shared_ptr<bool>& resultShown)
{
    stopProgress();
    GlobalObjects& objects = m_objects;
    // A cancelled run can still report its end, and must not bring up a failure message then. The
    // spinner is stopped before this test, so it disappears in either case.
    if (objects.isCancelUploadOperation || *resultShown)
        return;
    const QString skipped = m_skipped.join(QStringLiteral(", "));
    // With three files, three skipped names mean that nothing was uploaded, while one skipped name
    // is a success that mentions it. The test for an empty list of names is needed because 0 >= 0
    // would otherwise report an empty run as skipped.
    if (success && !m_skipped.isEmpty() && m_skipped.size() >= objects.uploadDriveDataSource.size())
        showOkAlert("Nothing uploaded",
                    tr("A file of the same name is already on the drive, so these files were skipped: %1").arg(skipped));
    else if (success && !m_skipped.isEmpty())
        showOkAlert("Upload to drive is Success",
                    LibraryTexts::localized("Uploading files to drive completed successfully") + QStringLiteral("\n\n")
                        + tr("Skipped, because a file of the same name is already on the drive: %1").arg(skipped));
    else if (success)
        showOkAlert("Upload to drive is Success",
                    LibraryTexts::localized("Uploading files to drive completed successfully"));
    else
        showOkAlert("Upload to drive is failed",
                    LibraryTexts::localized("Upload failed for either no internet or not selected any file"));
    // Cleared before the delegate is called, so that its code already finds the run marked as
    // ended.
    objects.isUploadOperationInProgress = false;
    askDelegateToDismiss();
    *resultShown = true;
}

void UploadViewController::startYouTubeUpload()
{
    // One run sends one video: the last entry of the list, which must hold text.
    const QVariantList& list = m_objects.uploadDriveDataSource;
    if (list.isEmpty() || list.last().typeId() != QMetaType::QString)
        return;
    QPointer<UploadViewController> self(this);
    dataProvider().uploadVideoToYouTube(list.last().toString(), [self](const QString& error) {
        onMain(self, [self, error] { self->youTubeUploadEnded(error); });
    });
}

void UploadViewController::youTubeUploadEnded(const QString& error)
{
    stopProgress();
    GlobalObjects& objects = m_objects;
    // As with Drive, a completion after a cancel shows no result.
    if (objects.isCancelUploadOperation)
        return;
    // An empty text means success. Otherwise the kind of failure is found by searching the text
    // for a status number, 401 before 403, so a text containing both counts as an authorization
    // error. Whatever matches neither is shown to the user word for word.
    if (error.isEmpty()) {
        // Only one file is sent, so the count is set directly: "1/1" for a list of one.
        m_uploadingLabel->setText(QStringLiteral("1/") + m_totalFilesToUpload);
        showOkAlert("Upload to YouTube is Success",
                    LibraryTexts::localized("Uploading video file to YouTube completed successfully"));
    } else if (error.contains(QLatin1String("401"))) {
        showOkAlert("YouTube Authorization Error",
                    LibraryTexts::localized("You are not authorized to upload file to YouTube."));
    } else if (error.contains(QLatin1String("403"))) {
        showOkAlert("YouTube Quota Exceeded Error",
                    LibraryTexts::localized("You are exceeded your daily upload quota for YouTube."));
    } else {
        showOkAlert("Upload to YouTube is failed", error);
    }
    objects.isUploadOperationInProgress = false;
    askDelegateToDismiss();
}

void UploadViewController::fileUploadSuccessStatus(qint64 successCount)
{
    // The second half is the total stored at loading: a count of 2 with five files gives "2/5".
    m_uploadingLabel->setText(QString::number(successCount) + QLatin1Char('/') + m_totalFilesToUpload);
}

void UploadViewController::fileUploadProgress(const QString& name, qint64 sent, qint64 total)
{
    const QLocale locale;
    // All three values are put in by a single arg() call, so a file name that contains "%2" is not
    // taken for a placeholder. Sizes use powers of 1000 with one decimal: 1500000 bytes read as
    // 1.5 MB in an English locale.
    m_progressLbl->setText(tr("%1: %2 of %3")
                               .arg(name, locale.formattedDataSize(sent, 1, QLocale::DataSizeSIFormat),
                                    locale.formattedDataSize(total, 1, QLocale::DataSizeSIFormat)));
    m_progressLbl->show();
}

void UploadViewController::dismissUploadBar()
{
    // Reached through the kDismissUploadBar notification; it closes the bar without showing a
    // result.
    stopProgress();
    askDelegateToDismiss();
}

void UploadViewController::cancelUploadOperation()
{
    GlobalObjects& objects = m_objects;
    // Set before anything is stopped, so a completion set off by the steps below already finds the
    // flag and stays silent.
    objects.isCancelUploadOperation = true;
    stopProgress();
    VLOG_DEBUG(QStringLiteral("cancelBtnAction"));
    // Stops a YouTube upload; the Drive uploads run in the uploader's client and stop through the flag.
    dataProvider().googleDrive().stopUploadClicked();
    objects.uploadStatus = false;
    objects.isUploadStarted = false;
    // During a run the notification comes back to this view's own observer, which calls
    // dismissUploadBar() and so reaches the delegate. Without a run there is no such round trip,
    // and the list of files is emptied.
    if (objects.isUploadOperationInProgress)
        NotificationCenter::shared().post(kDismissUploadBar);
    else
        objects.uploadDriveDataSource.clear();
}

void UploadViewController::stopProgress()
{
    // Hidden is what counts as stopped, since isProgressSpinning() reads the visibility. Repeated
    // calls change nothing.
    m_manualCircularProgress->hide();
}

void UploadViewController::askDelegateToDismiss()
{
    // The delegate is stored as a plain QObject, so the interface is looked up at run time. With
    // no delegate, or one that does not implement it, the cast gives null and nothing happens.
    if (auto* d = dynamic_cast<UploadViewControllerDelegate*>(m_delegate.data()))
        d->dismissUploadBar();
}
