#pragma once

#include <QColor>
#include <QString>

#include <optional>

// What the strength meter shows for a password of a given length. The rule is tested only for 7 to 15
// characters; 16 or more changes nothing.
struct PasswordStrength {
    QString text;                       // English: "Weak", "Not bad", "Great"
    std::optional<double> trailingShare; // the part of the track the bar leaves empty; absent: keep it
    QColor barColour;
    QColor textColour;
    QColor acceptanceColour;
    QString imageName;                  // "red", "yellow", "green"
    bool weak = false;

    static std::optional<PasswordStrength> forPassword(int length, const QString& value);
};
