/*
 * Answers whether an e-mail address is acceptable, refusing an empty one at once and leaving the
 * rest to AccountValidation::isValidEmail().
 */
#include "ValidationInLine.h"

#include "AccountValidation.h"
#include "core/Singleton.h"

ValidationInLine& ValidationInLine::shared()
{
    static ValidationInLine instance;
    return instance;
}

bool ValidationInLine::validEmail(const QString& email) const
{
    if (email.isEmpty())
        return false;
    const int matches = AccountValidation::isValidEmail(email) ? 1 : 0;
    VLOG_INFO(QString::asprintf("%i", matches));
    return matches == 1;
}
