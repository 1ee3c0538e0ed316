#pragma once

#include <QString>

// The e-mail check the account-creation form runs when its e-mail field ends editing.
class ValidationInLine {
public:
    static ValidationInLine& shared();
    bool validEmail(const QString& email) const;

private:
    ValidationInLine() = default;
};
