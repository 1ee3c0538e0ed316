#pragma once

class QString;
class QThreadPool;

// The named worker queues of the library: "LocalDriveAccess" and "FetchLocalDriveRootFilesFolders" (the local
// listing), "LoadingQueue" (local thumbnails). One pool per label, made on first use; answers return with onMain().
namespace LibraryQueues {
QThreadPool& pool(const QString& label);
}
