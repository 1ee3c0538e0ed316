#include "ValidationInLine.h"

#include <QRegularExpression>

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
    static const QRegularExpression pattern(
        QStringLiteral("\\A(?:^[A-Z0-9a-z._%+-]+@[A-Za-z0-9.-]+\\.[A-Za-z]{2,4}$)\\z"),
        QRegularExpression::CaseInsensitiveOption);
    const int matches = pattern.match(email).hasMatch() ? 1 : 0;
    VLOG_INFO(QString::asprintf("%i", matches));
    return matches == 1;
}
