#pragma once

// The destination of an upload of library files; carried as the integer object of "uploadLocalDriveFiles".
enum class UploadType : int {
    gdrive = 0,
    youtube = 1,
    cancel = 2,
};
