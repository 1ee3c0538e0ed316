/*
 * Accepts or refuses an edit by its length alone, and passes text through unchanged in both
 * directions.
 */
#include "MyFormatter.h"

#include "StringHelpers.h"

MyFormatter::MyFormatter(QObject* parent) : QValidator(parent) {}

std::optional<QString> MyFormatter::stringForObjectValue(const QVariant& value) const
{
    if (value.typeId() == QMetaType::QString)
        return value.toString();
    return std::nullopt;
}

QVariant MyFormatter::objectValueForString(const QString& text) const
{
    return text;
}

bool MyFormatter::isPartialStringValid(const QString& partial) const
{
    // The limit itself is allowed: with 8, eight characters pass and a ninth is refused.
    return userCharacterCount(partial) <= m_maxLength;
}

QValidator::State MyFormatter::validate(QString& input, int& /*pos*/) const
{
    return isPartialStringValid(input) ? Acceptable : Invalid;
}
