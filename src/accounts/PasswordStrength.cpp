/*
 * Maps a password's length, and from 7 to 15 characters also its validity, to the look of the
 * strength meter.
 */
#include "PasswordStrength.h"

#include "AccountValidation.h"
#include "core/Singleton.h"

namespace {
const QColor kRed(240, 69, 69);
const QColor kOrange(246, 126, 98);
const QColor kYellow(255, 226, 28);
const QColor kAmber(255, 192, 0);
const QColor kGreen(71, 199, 150);

PasswordStrength weakLook(std::optional<double> trailing, const QColor& acceptance)
{
    return {QStringLiteral("Weak"), trailing, kRed, kOrange, acceptance, QStringLiteral("red"), true};
}
} // namespace

std::optional<PasswordStrength> PasswordStrength::forPassword(int length, const QString& value)
{
    if (length <= 6) {
        VLOG_DEBUG(QStringLiteral(" less than "));
        // The bar leaves 1 / 1.35, about 0.74, of the track empty, so about 26% is filled. The
        // value is not tested at this length.
        return weakLook(1.0 / 1.35, kRed);
    }
    if (length <= 9) {
        VLOG_DEBUG(QStringLiteral(" less than 9"));
        if (AccountValidation::isValidPassword(value))
            return PasswordStrength{QStringLiteral("Not bad"), 0.5, kYellow, kYellow, kAmber, QStringLiteral("yellow")};
        // With no share given the bar keeps its width: after a sixth character it stays at about
        // 26%, after a "Not bad" password at half.
        return weakLook(std::nullopt, kOrange);
    }
    if (length <= 15) {
        VLOG_DEBUG(QStringLiteral(" greater than 12 "));
        if (AccountValidation::isValidPassword(value))
            return PasswordStrength{QStringLiteral("Great"), 0.0, kGreen, kGreen, kGreen, QStringLiteral("green")};
        return weakLook(std::nullopt, kOrange);
    }
    // Tells the caller to leave the meter as it is.
    return std::nullopt;
}
