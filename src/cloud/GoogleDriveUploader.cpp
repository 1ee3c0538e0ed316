#include "GoogleDriveUploader.h"

#include "core/MainThread.h"
#include "core/NotificationCenter.h"
#include "core/Preferences.h"
#include "core/Singleton.h"
#include "core/Timing.h"
#include "store/GlobalObjects.h"
#include "store/LibraryTexts.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTimer>

#include <utility>

const QString GoogleDriveUploader::kSuccessCountNotification = QStringLiteral("fileUploadSuccessCountNotification");
const QString GoogleDriveUploader::kSkippedNotification = QStringLiteral("fileUploadSkippedNotification");
const QString GoogleDriveUploader::kProgressNotification = QStringLiteral("fileUploadProgressNotification");

// A manual run works on what was chosen, and the app folder settled, when it started: the selection and the stored
// identifier are shared, and the Library's own reloads (clearing the selection, checking the app folder again)
// would otherwise skip the files still waiting.
struct GoogleDriveUploader::Run {
    // The user cancelled the upload, or its caller is gone.
    bool cancelled() const { return (abandoned && abandoned()) || objects->isCancelUploadOperation; }

    GlobalObjects* objects = nullptr;
    std::function<bool()> abandoned;
    quint64 generation = 0;
    qint64 successCount = 0;
    qint64 failureCount = 0;
    QStringList files;
    QString folder;
    BoolDone completion;
};

namespace {
constexpr double kPauseBetweenUploadsSeconds = 1.0;

QString appFolderIdentifier()
{
    return Preferences::shared().stringForKey(LibraryTexts::kPreferenceName);
}
}

GoogleDriveUploader& GoogleDriveUploader::shared()
{
    // Freed as the application object goes, before that object is torn down: its threads (the queue and the network
    // managers' own) still running then would deliver their events to an application that is gone.
    static GoogleDriveUploader* uploader = nullptr;
    if (!uploader) {
        uploader = new GoogleDriveUploader;
        qAddPostRoutine([] { delete std::exchange(uploader, nullptr); });
    }
    return *uploader;
}

GoogleDriveUploader::GoogleDriveUploader()
    : m_googleDrive(std::make_unique<GoogleAPI>())
{
    m_automaticQueue.setObjectName(QStringLiteral("AutomaticUploadQueue"));
    connect(m_googleDrive.get(), &GoogleAPI::uploadProgress, this, [](const QString& name, qint64 sent, qint64 total) {
        NotificationCenter::shared().post(kProgressNotification, name,
                                          {{QStringLiteral("sent"), sent}, {QStringLiteral("total"), total}});
    });
    m_automaticWorker = new QObject;
    m_automaticWorker->moveToThread(&m_automaticQueue);
    connect(&m_automaticQueue, &QThread::finished, m_automaticWorker, &QObject::deleteLater);
    m_automaticQueue.start(QThread::HighestPriority);
}

GoogleDriveUploader::~GoogleDriveUploader()
{
    m_automaticQueue.quit();
    m_automaticQueue.wait();
}

void GoogleDriveUploader::uploadToDrive(GlobalObjects& objects, BoolDone completionHandler,
                                        std::function<bool()> abandoned)
{
    auto run = std::make_shared<Run>();
    run->objects = &objects;
    run->abandoned = std::move(abandoned);
    run->completion = std::move(completionHandler);
    if (objects.uploadDriveDataSource.isEmpty()) {
        if (run->completion)
            run->completion(false);
        return;
    }
    objects.isUploadStarted = true;
    for (const QVariant& entry : std::as_const(objects.uploadDriveDataSource))
        if (entry.typeId() == QMetaType::QString)
            run->files.append(entry.toString());
    run->folder = appFolderIdentifier();
    // Hand-offs of an earlier run still waiting are dropped; its answers still count for it.
    run->generation = ++m_generation;
    handOff(run, 0);
}

void GoogleDriveUploader::handOff(const std::shared_ptr<Run>& run, int index)
{
    if (run->generation != m_generation)
        return;
    if (index >= run->files.size() || run->cancelled())
        return;
    const QString path = run->files.at(index);
    QTimer::singleShot(Timing::ms(kPauseBetweenUploadsSeconds), this, [this, run, index, path] {
        if (run->generation != m_generation)
            return;
        // Without an app folder this file is neither uploaded nor counted; the run goes on with the next.
        if (!run->folder.isEmpty()) {
            auto done = [this, run, path](bool success, int, int, const QString& message) {
                answered(run, path, success, message);
            };
            m_googleDrive->uploadFileAtPath(path, run->folder, done);
        }
        handOff(run, index + 1);
    });
}

void GoogleDriveUploader::answered(const std::shared_ptr<Run>& run, const QString& path, bool success,
                                   const QString& message)
{
    if (run->cancelled())
        return;
    // Counted like an upload, but told apart: the file on the drive is another one of the same name.
    if (success && message == QLatin1String("ITEM IS DUPLICATED"))
        NotificationCenter::shared().post(kSkippedNotification, QFileInfo(path).fileName());
    if (success) {
        ++run->successCount;
        NotificationCenter::shared().post(kSuccessCountNotification, QVariant::fromValue(run->successCount));
    } else {
        ++run->failureCount;
    }
    const qint64 answers = run->successCount + run->failureCount;
    VLOG_INFO(QStringLiteral("successCount+failureCount = ") + QString::number(answers));
    if (run->cancelled())
        return;
    if (answers == run->files.size() && run->completion)
        run->completion(run->failureCount == 0);
}

void GoogleDriveUploader::automaticUploadFile(const QString& filePath, GoogleAPI::UploadDone completionHandler)
{
    if (!isMainThread()) {
        onMain(this, [this, filePath, completionHandler] { automaticUploadFile(filePath, completionHandler); });
        return;
    }
    const QString folder = appFolderIdentifier();
    if (folder.isEmpty()) {
        VLOG_ERROR(QStringLiteral("No app folder on the drive; the capture is not uploaded: ") + filePath);
        return;
    }
    // The serial queue keeps the hand-offs of captures arriving together in order; the uploads themselves run in
    // the client, each answering its own caller.
    QMetaObject::invokeMethod(
        m_automaticWorker,
        [client = m_googleDrive.get(), filePath, folder, completionHandler] {
            client->uploadFileAtPath(filePath, folder, completionHandler);
        },
        Qt::QueuedConnection);
}
