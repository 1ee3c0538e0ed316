#pragma once

#include <QString>

// One account. password holds the Argon2id hash string (salt and cost inside it); empty for accounts that
// signed in through Google, Microsoft or as a guest, which no typed password can open.
struct Users {
    qint64 id = 0;
    QString driveType;
    QString email;
    bool logout = false;
    QString name;
    QString password;
    QString schoolName;
    QString schoolLocation;
    QString subject;
    QString teacherof;
};
