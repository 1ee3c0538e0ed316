#pragma once

#include <QString>

// Shows a file or folder in the desktop's file manager. Returns at once; the desktop does the rest, and a desktop
// that cannot show it shows nothing.
class FileRevealer {
public:
    virtual ~FileRevealer() = default;
    virtual void reveal(const QString& path) = 0;
};
