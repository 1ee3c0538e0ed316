/*
 * Walks a folder tree breadth first and collects the entries whose folded name contains the folded
 * search text. Names and text both pass through fold(), so they compare alike; the cancel flag is
 * read before each entry and ends the walk with a partial list.
 */
#include "LocalLibrarySearch.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QStringList>

QString LocalLibrarySearch::fold(const QString& text)
{
    // Decomposition splits an accented letter from its mark: "é" becomes "e" and a combining mark,
    // which the loop drops.
    const QString decomposed = text.normalized(QString::NormalizationForm_KD);
    QString out;
    out.reserve(decomposed.size());
    for (const QChar c : decomposed)
        if (c.category() != QChar::Mark_NonSpacing)
            out += c;
    return out.toCaseFolded();
}

QList<QUrl> LocalLibrarySearch::search(const QString& root, const QString& text, const Cancel& cancel)
{
    QList<QUrl> found;
    const QString needle = fold(text);
    // An empty needle would match every name.
    if (needle.isEmpty() || root.isEmpty())
        return found;
    QStringList folders{root};
    while (!folders.isEmpty()) {
        const QString folder = folders.takeFirst();
        // Without QDir::Hidden the iterator leaves out hidden entries; it does not descend by itself.
        QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);
        while (it.hasNext()) {
            if (cancel && cancel->load())
                return found;
            it.next();
            const QFileInfo info = it.fileInfo();
            if (info.fileName().startsWith(QLatin1Char('.')))
                continue;
            // A linked folder is not queued, but its own name can still match below.
            if (info.isDir() && !info.isSymLink())
                folders.append(info.filePath());
            if (fold(info.fileName()).contains(needle))
                found.append(QUrl::fromLocalFile(info.filePath()));
        }
    }
    return found;
}
