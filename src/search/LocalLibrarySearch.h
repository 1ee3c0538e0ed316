#pragma once

#include <QList>
#include <QString>
#include <QUrl>

#include <atomic>
#include <memory>

// Finds the files and folders of a folder tree whose name contains a text, letter case and accents aside
// ("lés" finds "Lessons", "LES" finds "Tales.MOV"). Hidden files and everything below a hidden folder are skipped,
// and linked folders are not entered, so the walk ends on any tree. Disk work: run it off the main thread.
class LocalLibrarySearch {
public:
    // Set by the caller to stop a walk that is no longer wanted; the walk then returns what it found so far.
    using Cancel = std::shared_ptr<std::atomic_bool>;

    // The matches below root (root itself excluded), each folder's entries before those of its sub-folders.
    static QList<QUrl> search(const QString& root, const QString& text, const Cancel& cancel = {});
    // The text with letter case folded and accents removed.
    static QString fold(const QString& text);
};
