#include "AccountValidation.h"

#include <QCoreApplication>
#include <QLabel>
#include <QRegularExpression>
#include <QTextBoundaryFinder>

#include "core/Singleton.h"

namespace {

// A name is words of letters (any script, with their combining marks) joined by a single space, hyphen or
// apostrophe; a word may end in a period ("J. R. Smith", "Smith Jr."). Each step takes one letter, so the
// match stays linear.
const char kNamePattern[] = "\\p{L}\\p{M}*(?:(?:\\. ?|[ '\u2019-])?\\p{L}\\p{M}*)*\\.?";
const char kPasswordPattern[] = "^(?=.*[a-z])(?=.*[A-Z])(?=.*\\d)(?=.*[$!%#])[A-Za-z\\dd$@$!%*?&#]{6,}";
// An address as mail systems take it: a dot-separated local part of letters (any script), digits and the
// printable symbols an address may hold, then a host name of at least two labels whose last one is letters
// (any length) or an encoded international name.
const char kEmailPattern[] = "[\\p{L}\\p{N}!#$%&'*+/=?^_`{|}~-]+(?:\\.[\\p{L}\\p{N}!#$%&'*+/=?^_`{|}~-]+)*"
                             "@(?:[\\p{L}\\p{N}](?:[\\p{L}\\p{N}-]{0,61}[\\p{L}\\p{N}])?\\.)+"
                             "(?:\\p{L}{2,63}|xn--[A-Za-z0-9-]{1,59})";
constexpr int kEmailLocalMaxLength = 64;
constexpr int kEmailMaxLength = 254;

QString tr(const char* text)
{
    return QCoreApplication::translate("AccountValidation", text);
}

// Anchored to the whole text: "$" alone would also accept a final line break.
bool matchesWhole(const char* pattern, const QString& text, QRegularExpression::PatternOptions options)
{
    const QRegularExpression re(QStringLiteral("\\A(?:%1)\\z").arg(QString::fromUtf8(pattern)), options);
    return re.match(text).hasMatch();
}

} // namespace

namespace AccountValidation {

int characterCount(const QString& text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    while (finder.toNextBoundary() > 0)
        ++count;
    return count;
}

QString validateName(const QString& name)
{
    if (name.trimmed().isEmpty())
        throw ValidationError{QStringLiteral("Please enter name")};
    if (characterCount(name) > kNameMaxLength)
        throw ValidationError{QStringLiteral("Username shouldn't contain more than 50 characters")};
    if (!matchesWhole(kNamePattern, name, QRegularExpression::UseUnicodePropertiesOption))
        throw ValidationError{QStringLiteral(
            "Invalid name, a name may contain only letters, spaces, hyphens, apostrophes and periods")};
    return name;
}

QString validatePassword(const QString& password)
{
    if (password.isEmpty())
        throw ValidationError{QStringLiteral("Password is Required")};
    if (characterCount(password) < kPasswordMinLength)
        throw ValidationError{QStringLiteral("Password must have at least 6 characters")};
    static const QRegularExpression fromStart(QString::fromLatin1(kPasswordPattern));
    if (!fromStart.match(password).hasMatch())
        throw ValidationError{QStringLiteral("A password must be at least 6 characters long. \nA password should "
                                             "contain characters from uppercase letters (A-Z)")};
    return password;
}

QString validateEmail(const QString& email)
{
    if (email.isEmpty())
        throw ValidationError{QStringLiteral("Enter e-mail")};
    if (!isValidEmail(email))
        throw ValidationError{QStringLiteral("Please enter valid email address")};
    return email;
}

bool isValidEmail(const QString& email)
{
    const qsizetype at = email.lastIndexOf(u'@');
    if (at < 1 || at > kEmailLocalMaxLength || email.size() > kEmailMaxLength)
        return false;
    return matchesWhole(kEmailPattern, email, QRegularExpression::UseUnicodePropertiesOption);
}

bool isValidPassword(const QString& password)
{
    return matchesWhole(kPasswordPattern, password, QRegularExpression::NoPatternOption);
}

QString showHidePasswordLabel(QLabel* label)
{
    const QString next = label->text() == tr("Show") ? tr("Hide") : tr("Show");
    label->setText(next);
    return next;
}

namespace {
void showIfOneOf(const QString& message, QLabel* label, std::initializer_list<const char*> shown,
                 const char* emptying = nullptr)
{
    for (const char* text : shown) {
        if (message == QLatin1String(text)) {
            label->setText(tr(text));
            return;
        }
    }
    if (emptying && message == QLatin1String(emptying))
        label->clear();
}
} // namespace

void nameErrorMessage(const QString& message, QLabel* label)
{
    showIfOneOf(message, label,
                {"Please enter name", "Username shouldn't contain more than 50 characters",
                 "Invalid name, a name may contain only letters, spaces, hyphens, apostrophes and periods"});
}

void passwordErrorMessage(const QString& message, QLabel* label)
{
    showIfOneOf(message, label,
                {"Password is Required", "Password must have at least 6 characters",
                 "A password must be at least 6 characters long. \nA password should contain characters from "
                 "uppercase letters (A-Z)"},
                "Password Success");
}

void emailErrorMessage(const QString& message, QLabel* label)
{
    showIfOneOf(message, label, {"Please enter valid email address", "Enter e-mail"});
}

QString loginErrorMessage(const QString& message, QLabel* label)
{
    VLOG_ERROR(QStringLiteral(" **** ERROR **** ") + message);
    if (message == QLatin1String("Register Success"))
        label->clear();
    else
        label->setText(message);
    return label->text();
}

} // namespace AccountValidation
