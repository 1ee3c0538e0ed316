#pragma once

#include "platform/FileRevealer.h"

#include <QObject>
#include <QString>

// Asks the session's file manager to show the item selected (org.freedesktop.FileManager1.ShowItems, answered
// asynchronously); when no file manager answers, opens the folder that holds the item with the desktop's opener,
// started directly with the folder as its one argument (no shell).
class DesktopFileRevealer : public QObject, public FileRevealer {
    Q_OBJECT
public:
    explicit DesktopFileRevealer(QString opener = QStringLiteral("xdg-open"), QObject* parent = nullptr);

    void reveal(const QString& path) override;

private:
    void openContainingFolder(const QString& path) const;

    QString m_opener;
};
