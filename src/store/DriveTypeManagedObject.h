#pragma once

#include <QString>

// An account's default drive, kept on its Users row. Main thread only.
class DriveTypeManagedObject {
public:
    static DriveTypeManagedObject& shared();

    void saveDefaultDrive(const QString& email, const QString& driveType);
    QString fetchDefaultDrive(const QString& email);

private:
    DriveTypeManagedObject();
};
