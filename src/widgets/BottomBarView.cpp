/*
 * Lays out the selection bar and turns its buttons into context changes, alerts and notifications.
 * Deleting asks first, then checks each selected path against the library folder, removes the
 * file, drops its record and posts the paths that went. Uploading runs in two stages: the Upload
 * button only announces that there is something to upload, while startUpload() takes the
 * destination and reaches beginUpload(), for YouTube by way of a check of the selection. The
 * selection and the upload flags live in the context, so the handlers read them afresh and the bar
 * keeps no copy.
 */
#include "BottomBarView.h"

#include "Alert.h"
#include "BottomBarContext.h"
#include "IconTable.h"
#include "NLSpinner.h"
#include "WidgetStyle.h"
#include "core/MainThread.h"
#include "core/NotificationCenter.h"
#include "core/Singleton.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeDatabase>
#include <QPainter>
#include <QPointer>
#include <QPushButton>

namespace {
// The cancel button's sheet derives its sizes from this: the radius is min(20, 36 / 2) = 18 px,
// and the minimum height is 36 - 2 = 34 px, which leaves room for the 1 px border above and below.
constexpr int kBarButtonHeight = 36;

void post(const QString& name, const QVariant& object = {})
{
    NotificationCenter::shared().post(name, object);
}

// The kind of a file for the YouTube check: its MIME type without the last component ("video/mp4" gives "video").
QString kindOf(const QString& path)
{
    static const QMimeDatabase database;
    // Matches by extension alone, so the file's content is not read and the file need not exist.
    const QMimeType type = database.mimeTypeForFile(path, QMimeDatabase::MatchExtension);
    // An extension the database does not know yields its default type, which is replaced here, so
    // such a file counts as a video.
    const QString mime = type.isValid() && !type.isDefault() ? type.name() : QStringLiteral("video/mp4");
    QStringList parts = mime.split(QLatin1Char('/'));
    if (parts.size() > 1)
        parts.removeLast();
    return parts.join(QLatin1Char('.'));
}

// Removes each selected file that lies inside the library, and its record once the file is gone. Returns the
// paths deleted and, in failed, those refused or not removable, whose records stay.
QStringList deleteSelection(BottomBarContext& context, const QStringList& selection, QStringList& failed)
{
    QStringList deleted;
    const QString library = context.qorxFolderPath();
    for (const QString& path : selection) {
        // The check comes before the existence test, so a path outside the library never has its
        // record deleted, even when no file is there.
        if (!BottomBarView::isInsideLibrary(path, library)) {
            VLOG_ERROR(QStringLiteral("Refused to delete a file outside the library: ") + path);
            failed.append(path);
            continue;
        }
        const QFileInfo info(path);
        // exists() follows links and is false for a dangling one; the isSymLink() test keeps such
        // a link from counting as gone, so it is still removed from the disk.
        const bool alreadyGone = !info.exists() && !info.isSymLink();
        if (!alreadyGone && !context.removeLocalFiles(path)) {
            failed.append(path);
            continue;
        }
        // Reached after a successful removal or when the file was already missing. A missing file
        // thus still loses its record and is reported as deleted, which clears out stale entries.
        context.deleteFile(context.emailString(), path);
        deleted.append(path);
    }
    return deleted;
}
}

BottomBarView::BottomBarView(QWidget* parent, BottomBarContext* context)
    : QWidget(parent),
      m_context(context),
      m_cancelBtn(new QPushButton(tr("Cancel"), this)),
      m_numberLbl(new QLabel(QStringLiteral("0"), this)),
      m_selectedView(new QWidget(this)),
      m_selectedLbl(new QLabel(tr("Selected"), m_selectedView)),
      m_selectImageView(new QLabel(m_selectedView)),
      m_selectAllView(new QWidget(this)),
      m_selectAllLbl(new QLabel(tr("Select All"), m_selectAllView)),
      m_selectAllBtn(new QPushButton(m_selectAllView)),
      m_uploadBtn(new QPushButton(tr("Upload"), this)),
      m_uploadingLbl(new QLabel(this)),
      m_uploadingView(new QWidget(this)),
      m_uploadingSpinner(new NLSpinner(m_uploadingView)),
      m_deleteBtn(new QPushButton(tr("Delete"), this)),
      m_deleteBtnView(new QWidget(this)),
      m_deleteBtnHolderView(new QWidget(this))
{
    setObjectName(QStringLiteral("BottomBarView"));
    setAttribute(Qt::WA_StyledBackground);
    setMinimumHeight(64);
    VLOG_DEBUG(QStringLiteral("ALL IS WELL"));

    for (QLabel* label : {m_numberLbl, m_selectedLbl, m_selectAllLbl, m_uploadingLbl}) {
        // Plain text keeps Qt from interpreting markup in whatever text the labels are given.
        label->setTextFormat(Qt::PlainText);
        label->setFont(WidgetStyle::font(14, QFont::DemiBold));
        label->setStyleSheet(QStringLiteral("color: rgb(12, 0, 51);"));
    }
    // Must follow the loop, which gives this label the smaller common font.
    m_numberLbl->setFont(WidgetStyle::font(16, QFont::Bold));
    m_selectImageView->setPixmap(IconTable::icon(QStringLiteral("selected")).pixmap(20, 20));

    // The cancel button's rounded white look: white fill, outline (173, 189, 204), radius 20.
    m_cancelBtn->setStyleSheet(QStringLiteral("QPushButton { background: white; color: rgb(60, 38, 140); border: 1px solid"
                                              " rgb(173, 189, 204); border-radius: %1px; padding: 0 20px; min-height: %2px;"
                                              " font-family: 'Open Sans'; font-size: 14px; font-weight: 600; }")
                                   .arg(std::min(20, kBarButtonHeight / 2))
                                   .arg(kBarButtonHeight - 2));
    m_uploadBtn->setStyleSheet(WidgetStyle::primaryPillButtonSheet(kBarButtonHeight));
    m_deleteBtn->setStyleSheet(WidgetStyle::outlinePillButtonSheet(kBarButtonHeight));
    m_deleteBtn->setIcon(IconTable::icon(QStringLiteral("delete")));
    m_selectAllBtn->setIcon(IconTable::icon(QStringLiteral("select_all")));
    m_selectAllBtn->setFlat(true);
    for (QPushButton* button : {m_cancelBtn, m_uploadBtn, m_deleteBtn, m_selectAllBtn})
        button->setCursor(Qt::PointingHandCursor);

    auto* selected = new QHBoxLayout(m_selectedView);
    selected->setContentsMargins(0, 0, 0, 0);
    selected->setSpacing(6);
    selected->addWidget(m_selectImageView);
    selected->addWidget(m_numberLbl);
    selected->addWidget(m_selectedLbl);
    auto* selectAll = new QHBoxLayout(m_selectAllView);
    selectAll->setContentsMargins(0, 0, 0, 0);
    selectAll->addWidget(m_selectAllBtn);
    selectAll->addWidget(m_selectAllLbl);
    auto* uploading = new QHBoxLayout(m_uploadingView);
    uploading->setContentsMargins(0, 0, 0, 0);
    m_uploadingSpinner->setFixedSize(22, 22);
    m_uploadingSpinner->setForegroundColor(WidgetStyle::primaryColor());
    uploading->addWidget(m_uploadingSpinner);
    uploading->addWidget(m_uploadingLbl);
    auto* deleteHolder = new QHBoxLayout(m_deleteBtnHolderView);
    deleteHolder->setContentsMargins(0, 0, 0, 0);
    deleteHolder->addWidget(m_deleteBtnView);
    auto* deleteView = new QHBoxLayout(m_deleteBtnView);
    deleteView->setContentsMargins(0, 0, 0, 0);
    deleteView->addWidget(m_deleteBtn);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(20, 12, 20, 12);
    row->setSpacing(16);
    row->addWidget(m_cancelBtn);
    row->addWidget(m_selectedView);
    // The stretch takes the spare width: Cancel and the count stay at the left edge, and
    // everything added after it is pushed to the right.
    row->addStretch(1);
    row->addWidget(m_uploadingView);
    row->addWidget(m_selectAllView);
    row->addWidget(m_deleteBtnHolderView);
    row->addWidget(m_uploadBtn);
    m_uploadingView->hide();

    connect(m_cancelBtn, &QPushButton::clicked, this, &BottomBarView::cancelBtnAction);
    connect(m_deleteBtn, &QPushButton::clicked, this, &BottomBarView::deleteBtnAction);
    connect(m_uploadBtn, &QPushButton::clicked, this, &BottomBarView::uploadBtnAction);
    connect(m_selectAllBtn, &QPushButton::clicked, this, &BottomBarView::selectAllBtnAction);
}

// Resolved on each call, so a bar without a context of its own follows a later
// BottomBarContext::setShared().
BottomBarContext& BottomBarView::context() const
{
    return m_context ? *m_context : BottomBarContext::shared();
}

// Compares canonical paths, in which links and ".." are resolved. A link inside the library that
// points to an existing file elsewhere is therefore judged by its target and refused, although its
// own path looks right.
bool BottomBarView::isInsideLibrary(const QString& path, const QString& libraryFolder)
{
    // canonicalFilePath() is empty for a folder that does not exist, so with an unset or missing
    // library every path is refused.
    const QString root = QFileInfo(libraryFolder).canonicalFilePath();
    if (root.isEmpty() || path.isEmpty())
        return false;
    const QFileInfo info(path);
    QString resolved;
    if (info.exists()) {
        resolved = info.canonicalFilePath();
    } else {
        // Gone already, or a dangling link: judge it by the folder that holds it.
        const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
        if (folder.isEmpty())
            return false;
        // The name is put back on the resolved folder: with "/lib" as the real folder, a missing
        // "/lib/a.mp4" resolves to "/lib/a.mp4" and can still be matched.
        resolved = folder + QLatin1Char('/') + info.fileName();
    }
    // The added slash makes this a test for whole folder names. With the library at "/lib",
    // "/lib/a.mp4" passes, but "/library/a.mp4" does not, and neither does "/lib" itself, so the
    // library folder cannot be deleted as an item.
    return resolved.startsWith(root + QLatin1Char('/'));
}

void BottomBarView::paintEvent(QPaintEvent*)
{
    BottomBarContext& shared = context();
    shared.setUploadFlag(BottomBarContext::isCancelUploadOperation, false);
    shared.setUploadFlag(BottomBarContext::isUploadOperationInProgress, false);
    QPainter painter(this);
    painter.fillRect(rect(), QColor(224, 224, 224));
}

void BottomBarView::cancelBtnAction()
{
    BottomBarContext& shared = context();
    shared.setUploadFlag(BottomBarContext::isCancelUploadOperation, true);
    stopUploadingSpinner();
    VLOG_DEBUG(QStringLiteral("cancelBtnAction"));
    shared.setUploadFlag(BottomBarContext::uploadStatus, false);
    shared.setUploadFlag(BottomBarContext::isUploadStarted, false);
    m_uploadingView->hide();
    m_numberLbl->setText(QStringLiteral("0"));
    // Posted after the flags and the count are reset, so whoever reacts finds them in their final
    // state. The selection in the context is not touched here.
    post(QStringLiteral("DismissBottomBar"));
}

// Asks for confirmation over the context's shared view and does the work in the answer's callback.
// Declining changes neither the files nor the count.
void BottomBarView::deleteBtnAction()
{
    stopUploadingSpinner();
    BottomBarContext* shared = &context();
    QWidget* view = shared->sharedView();
    // Without a view to carry the question nothing can be confirmed, so nothing is deleted.
    if (!view)
        return;
    const QString title = tr("Delete Files");
    const QString message = shared->uploadDriveDataSource().isEmpty() ? tr("There are no files to delete")
                                                                      : tr("Are you sure you want to delete files");
    // The answer may come after the bar has been destroyed; the QPointer then reads null and the
    // count update is skipped, while the deletion and the notifications still run.
    QPointer<BottomBarView> bar(this);
    Alert::shared().showYesCancelSheet(AlertPresenter::system, view, title, message, [bar, shared, title](bool yes) {
        if (!yes)
            return;
        // Read again on confirmation, so the files deleted are those selected at that moment, not
        // those selected when the sheet opened.
        const QStringList selection = shared->uploadDriveDataSource();
        if (!selection.isEmpty()) {
            QStringList failed;
            const QStringList deleted = deleteSelection(*shared, selection, failed);
            // Carries only the paths that went, so listeners keep the failed ones. The list is
            // empty when every removal failed.
            post(QStringLiteral("DeleteChosenFile"), deleted);
            if (!failed.isEmpty()) {
                QStringList names;
                for (const QString& path : failed)
                    names.append(QFileInfo(path).fileName());
                Alert::shared().showAlert(AlertPresenter::system, AlertStyle::warning, title,
                                          tr("These files could not be deleted:") + QLatin1Char('\n') +
                                              names.join(QLatin1Char('\n')));
            }
        }
        // Runs after each "yes", also with an empty selection or failed files, so the bar is reset
        // and dismissed in those cases too.
        if (bar)
            bar->m_numberLbl->setText(QStringLiteral("0"));
        post(QStringLiteral("DismissBottomBar"));
    });
}

// Starts no upload itself. With a selection it posts "enableAlertView", and the destination
// arrives separately through startUpload(); with none it only warns.
void BottomBarView::uploadBtnAction()
{
    BottomBarContext& shared = context();
    shared.setUploadFlag(BottomBarContext::isUploadOperationInProgress, false);
    if (!shared.uploadDriveDataSource().isEmpty()) {
        NotificationCenter::shared().post(QStringLiteral("enableAlertView"), {}, QVariantMap());
        return;
    }
    Alert::shared().showAlert(AlertPresenter::system, AlertStyle::warning, tr(" Please select files to upload"),
                              tr("Your not selected any of the files to upload GDrive"));
}

// Drive uploads take the selection as it is, whereas YouTube uploads must first pass
// checkYouTubeSelection(). Cancel leaves flags and selection alone.
void BottomBarView::startUpload(UploadType type)
{
    switch (type) {
    case UploadType::gdrive:
        onMain(this, [this] { beginUpload(UploadType::gdrive); });
        return;
    case UploadType::youtube:
        checkYouTubeSelection(UploadType::youtube);
        return;
    case UploadType::cancel:
        return;
    }
}

// Lets the upload begin only for a selection of exactly one video; otherwise it shows one message
// that says why not.
void BottomBarView::checkYouTubeSelection(UploadType type)
{
    int videos = 0;
    bool nonVideo = false;
    // The walk stops at the first thing that settles the answer, so order decides the message: a
    // video followed by an image reports the image, while two videos followed by an image report
    // too many videos.
    for (const QString& path : context().uploadDriveDataSource()) {
        if (kindOf(path) != QLatin1String("video")) {
            nonVideo = true;
            break;
        }
        if (++videos > 1)
            break;
    }
    QString message;
    if (nonVideo)
        message = tr("Images cannot be uploaded to Youtube");
    else if (videos > 1)
        message = tr("Please upload one video file at a time");
    else if (videos == 1)
        return onMain(this, [this, type] { beginUpload(type); });
    else
        message = tr("Upload cannot be done. Please select only single video file to upload");
    // Reached only with a refusal, since the branch for a single video returns above.
    Alert::shared().showAlert(AlertPresenter::system, AlertStyle::warning, QString(), message);
}

void BottomBarView::beginUpload(UploadType type)
{
    m_uploadBtn->setEnabled(false);
    BottomBarContext& shared = context();
    // Clears a cancel left from an earlier upload and marks this one as running before either
    // notification goes out, so listeners see the new state.
    shared.setUploadFlag(BottomBarContext::isCancelUploadOperation, false);
    shared.setUploadFlag(BottomBarContext::isUploadOperationInProgress, true);
    post(QStringLiteral("dismissBottomBarBeforeManualUploadStarts"));
    // Follows the dismissal notice, so the bar is told to go before the upload is requested. The
    // type travels as an int inside the QVariant and must be cast back by the receiver.
    post(QStringLiteral("uploadLocalDriveFiles"), static_cast<int>(type));
}

// Affects the spinner alone; cancelBtnAction() hides the group around it separately.
void BottomBarView::stopUploadingSpinner()
{
    onMain(this, [this] {
        m_uploadingSpinner->stopAnimation();
        m_uploadingSpinner->hide();
    });
}
