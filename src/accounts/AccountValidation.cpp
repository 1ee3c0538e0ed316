#include "AccountValidation.h"

#include <QCoreApplication>
#include <QLabel>
#include <QRegularExpression>
#include <QTextBoundaryFinder>

#include "core/Singleton.h"

namespace {

const char kNamePattern[] = "^[a-z]{1,18}$";
const char kPasswordPattern[] = "^(?=.*[a-z])(?=.*[A-Z])(?=.*\\d)(?=.*[$!%#])[A-Za-z\\dd$@$!%*?&#]{6,}";
const char kEmailPattern[] = "^[A-Z0-9a-z._%+-]+@[A-Za-z0-9.-]+\\.[A-Za-z]{2,4}$";

QString tr(const char* text)
{
    return QCoreApplication::translate("AccountValidation", text);
}

// Anchored to the whole text: "$" alone would also accept a final line break.
bool matchesWhole(const char* pattern, const QString& text, QRegularExpression::PatternOptions options)
{
    const QRegularExpression re(QStringLiteral("\\A(?:%1)\\z").arg(QString::fromLatin1(pattern)), options);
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
    if (name.isEmpty())
        throw ValidationError{QStringLiteral("Please enter name")};
    if (characterCount(name) > kNameMaxLength)
        throw ValidationError{QStringLiteral("Username shouldn't contain more than 50 characters")};
    if (!matchesWhole(kNamePattern, name, QRegularExpression::CaseInsensitiveOption))
        throw ValidationError{QStringLiteral(
            "Invalid username, username should not contain whitespaces, numbers or special characters")};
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
    if (!matchesWhole(kEmailPattern, email, QRegularExpression::CaseInsensitiveOption))
        throw ValidationError{QStringLiteral("Please enter valid email address")};
    return email;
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
                 "Invalid username, username should not contain whitespaces, numbers or special characters"});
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
