/*
 * Checks the text rules for names, passwords and e-mail addresses, and the widgets that report on
 * them. A validator hands back accepted text and throws ValidationError for the rest; refusal
 * turns both outcomes into one string, so a table row needs just an input and a message. The
 * remaining tests cover which label receives a message, the show/hide label and the strength
 * meter, where the result of a call can depend on the calls before it.
 */
#include "accounts/AccountValidation.h"
#include "accounts/PasswordStrengthMeter.h"
#include "accounts/ValidationInLine.h"

#include "core/Singleton.h"
#include "support/CaseName.h"

#include <QLabel>

#include <gtest/gtest.h>

#include <functional>

using namespace AccountValidation;

namespace {
// These messages are compared word for word, so a change of wording in the validators has to be
// repeated here.
const char kNameInvalid[] = "Invalid name, a name may contain only letters, spaces, hyphens, apostrophes and periods";
const char kNameTooLong[] = "Username shouldn't contain more than 50 characters";
// The line break after the first sentence, with the space before it, is part of the expected text.
const char kPasswordRule[] =
    "A password must be at least 6 characters long. \nA password should contain characters from uppercase letters (A-Z)";

// "" when the validator accepts the text, else its message.
QString refusal(const std::function<QString(const QString&)>& validator, const QString& text)
{
    try {
        // Accepted text must come back unchanged, so a validator that trimmed or normalised its
        // input would fail here even though it refused nothing.
        EXPECT_EQ(validator(text), text);
        return {};
    } catch (const ValidationError& error) {
        // Just ValidationError counts as a refusal; an exception of another type passes through
        // and fails the test.
        return error.message;
    }
}

// The message is a plain pointer, so it has to refer to text that outlives the test run, as the
// literals and the constants above do.
struct Case {
    QString text;
    const char* message; // "" accepted
};
} // namespace

class NameRules : public ::testing::TestWithParam<Case> {};
TEST_P(NameRules, RefusesWithTheFirstFailingRule)
{
    // An accepted text yields a null string on the left and an empty one on the right; QString
    // treats the two as equal.
    EXPECT_EQ(refusal(validateName, GetParam().text), QString::fromUtf8(GetParam().message));
}
// Length is counted in characters, not bytes: fifty "é" pass although they take 100 bytes in
// UTF-8. The space counts too, as 25 + 1 + 24 = 50 passes, while 51 letters are too long. Blanks
// alone count as a missing name, but a space at either end or a double space makes the name
// invalid.
INSTANTIATE_TEST_SUITE_P(
    Names, NameRules,
    ::testing::Values(Case{QString(), "Please enter name"}, Case{QStringLiteral("   "), "Please enter name"},
                      Case{QStringLiteral("a"), ""}, Case{QStringLiteral("AnnaMariaJo"), ""},
                      // Any name a person has: several words, any script, accents composed or not.
                      Case{QStringLiteral("Anna Smith"), ""}, Case{QStringLiteral("Zoë"), ""},
                      Case{QStringLiteral("Zoe\u0308 Ma\u0301rquez"), ""}, Case{QStringLiteral("José-María O’Neil"), ""},
                      Case{QStringLiteral("J. R. R. Tolkien"), ""}, Case{QStringLiteral("D'Angelo Jr."), ""},
                      Case{QStringLiteral("Nguyễn Thị Minh Khai"), ""}, Case{QStringLiteral("李小龍"), ""},
                      Case{QStringLiteral("Ольга Петрова"), ""}, Case{QString(50, QLatin1Char('x')), ""},
                      Case{QString(51, QLatin1Char('x')), kNameTooLong},
                      Case{QString(50, QChar(0x00E9)), ""}, Case{QString(25, QLatin1Char('x')) + QStringLiteral(" ") + QString(24, QLatin1Char('y')), ""},
                      Case{QStringLiteral("ann2"), kNameInvalid}, Case{QStringLiteral("ann\n"), kNameInvalid},
                      Case{QStringLiteral(" Ann"), kNameInvalid}, Case{QStringLiteral("Ann "), kNameInvalid},
                      Case{QStringLiteral("Ann  Lee"), kNameInvalid}, Case{QStringLiteral("Ann_Lee"), kNameInvalid},
                      Case{QStringLiteral("-Ann"), kNameInvalid}, Case{QStringLiteral("<b>Ann</b>"), kNameInvalid}),
    CaseName::by([](const Case& c) { return c.text; }));

class PasswordRules : public ::testing::TestWithParam<Case> {};
// Length is tested before content, so a text that breaks both rules gets the message about length.
TEST_P(PasswordRules, RefusesWithTheFirstFailingRule)
{
    EXPECT_EQ(refusal(validatePassword, GetParam().text), QString::fromUtf8(GetParam().message));
}
// "Ab1#x" has 5 characters and stops at the length rule, while "Abcd1#" passes with exactly 6.
// "abcd1#" lacks an upper-case letter and "Abcdef12" a symbol. "Abcde1@" shows that not every
// symbol is accepted. A leading space fails because the matching run has to begin at the first
// character.
INSTANTIATE_TEST_SUITE_P(
    Passwords, PasswordRules,
    ::testing::Values(Case{QString(), "Password is Required"},
                      Case{QStringLiteral("Ab1#x"), "Password must have at least 6 characters"},
                      Case{QStringLiteral("Abcdef12"), kPasswordRule}, Case{QStringLiteral("abcd1#"), kPasswordRule},
                      Case{QStringLiteral("Abcd1#"), ""}, Case{QStringLiteral("Abcde1@"), kPasswordRule},
                      // The leading run decides; what follows it is free.
                      Case{QStringLiteral("Abcde1# more words"), ""},
                      Case{QStringLiteral(" Abcd1#"), kPasswordRule}),
    CaseName::by([](const Case& c) { return c.text; }));

class EmailRules : public ::testing::TestWithParam<Case> {};
TEST_P(EmailRules, RefusesWithTheFirstFailingRule)
{
    EXPECT_EQ(refusal(validateEmail, GetParam().text), QString::fromUtf8(GetParam().message));
    // Runs the same input through the second e-mail check, which answers true or false, so that
    // the two cannot drift apart. An empty expected message means the address is valid.
    EXPECT_EQ(ValidationInLine::shared().validEmail(GetParam().text), QByteArray(GetParam().message).isEmpty());
}
// The refused addresses cover one fault apiece: a space, a trailing line break, no dot in the
// domain, a one-letter or digit-bearing ending, misplaced dots or hyphens, and a doubled "@". The
// two long ones have 65 characters before the "@" and a domain label of 64.
INSTANTIATE_TEST_SUITE_P(
    Emails, EmailRules,
    ::testing::Values(Case{QString(), "Enter e-mail"}, Case{QStringLiteral("ann@school.org"), ""},
                      Case{QStringLiteral("Ann.Lee+x@mail.school.info"), ""}, Case{QStringLiteral("a@b.cd"), ""},
                      // Any top-level domain, however long, and the other characters an address may hold.
                      Case{QStringLiteral("anna.smith@lincoln.school"), ""}, Case{QStringLiteral("a@b.museum"), ""},
                      Case{QStringLiteral("teacher@district.education"), ""},
                      Case{QStringLiteral("o'neil@x-y.k12.ca.us"), ""}, Case{QStringLiteral("a_b{c}~d@xn--bcher-kva.example"), ""},
                      Case{QStringLiteral("zoë@bücher.de"), ""}, Case{QStringLiteral("a@b.c0m"), "Please enter valid email address"},
                      Case{QStringLiteral("ann school@x.org"), "Please enter valid email address"},
                      Case{QStringLiteral("ann@x.org\n"), "Please enter valid email address"},
                      Case{QStringLiteral("ann@localhost"), "Please enter valid email address"},
                      Case{QStringLiteral("ann@x.c"), "Please enter valid email address"},
                      Case{QStringLiteral(".ann@x.org"), "Please enter valid email address"},
                      Case{QStringLiteral("ann..lee@x.org"), "Please enter valid email address"},
                      Case{QStringLiteral("ann@x..org"), "Please enter valid email address"},
                      Case{QStringLiteral("ann@-x.org"), "Please enter valid email address"},
                      Case{QStringLiteral("ann@x-.org"), "Please enter valid email address"},
                      Case{QStringLiteral("ann@@x.org"), "Please enter valid email address"},
                      Case{QString(65, QLatin1Char('a')) + QStringLiteral("@x.org"), "Please enter valid email address"},
                      Case{QStringLiteral("a@") + QString(64, QLatin1Char('b')) + QStringLiteral(".org"),
                           "Please enter valid email address"}),
    CaseName::by([](const Case& c) { return c.text; }));

// Stricter than validatePassword, which accepts "Abcde1# more words" on the strength of its first
// 7 characters. Here the spaces further on are enough to refuse it, so the two functions are not
// interchangeable.
TEST(WholePasswordRule, EveryCharacterMustComeFromTheSet)
{
    EXPECT_TRUE(isValidPassword(QStringLiteral("Abcde1#")));
    EXPECT_FALSE(isValidPassword(QStringLiteral("Abcde1# more words")));
    EXPECT_FALSE(isValidPassword(QStringLiteral("Abcde1@")));
}

// All three functions are given every message, as a caller would do that does not know which field
// failed. Each function has to recognise its own messages and leave its label alone otherwise.
TEST(FieldMessages, EachMessageLandsInExactlyOneLabelOrNone)
{
    const QStringList messages{QStringLiteral("Please enter name"), QString::fromUtf8(kNameTooLong),
                               QString::fromUtf8(kNameInvalid), QStringLiteral("Password is Required"),
                               QString::fromUtf8(kPasswordRule), QStringLiteral("Enter e-mail"),
                               QStringLiteral("Please enter valid email address"), QStringLiteral("Something else")};
    for (const QString& message : messages) {
        // New labels with known texts are made for each message, so a change left by the previous
        // one cannot be counted again.
        QLabel name(QStringLiteral("n")), password(QStringLiteral("p")), email(QStringLiteral("e"));
        nameErrorMessage(message, &name);
        passwordErrorMessage(message, &password);
        emailErrorMessage(message, &email);
        // Adds three comparisons as 0 or 1. The sum exposes a message that reached no label as
        // well as one that reached two, which separate checks on a single label would miss.
        const int changed = (name.text() != QLatin1String("n")) + (password.text() != QLatin1String("p")) +
                            (email.text() != QLatin1String("e"));
        EXPECT_EQ(changed, message == QLatin1String("Something else") ? 0 : 1) << message.toStdString();
    }
    QLabel password(QStringLiteral("old"));
    // The success message is the one that clears the label, removing an error shown earlier.
    passwordErrorMessage(QStringLiteral("Password Success"), &password);
    EXPECT_TRUE(password.text().isEmpty());
}

// A success message produces an empty result but is still written to the log, under the same
// prefix as an error. Other messages are returned as they are.
TEST(LoginErrorMessage, RegisterSuccessEmptiesTheLabelAndStillLogs)
{
    QLabel label(QStringLiteral("x"));
    EXPECT_EQ(loginErrorMessage(QStringLiteral("Register Success"), &label), QString());
    EXPECT_TRUE(logBuffer().contains(QStringLiteral(" **** ERROR **** Register Success")));
    EXPECT_EQ(loginErrorMessage(QStringLiteral("Enter e-mail"), &label), QStringLiteral("Enter e-mail"));
}

// The calls depend on their order: an empty label first becomes "Show", then the text flips with
// each further call.
TEST(ShowHideLabel, Alternates)
{
    QLabel label;
    EXPECT_EQ(showHidePasswordLabel(&label), QStringLiteral("Show"));
    EXPECT_EQ(showHidePasswordLabel(&label), QStringLiteral("Hide"));
    EXPECT_EQ(showHidePasswordLabel(&label), QStringLiteral("Show"));
}

// One meter is used throughout because the bar keeps its position between calls. Each call passes
// the length beside the text, and the two have to agree.
TEST(StrengthMeter, FollowsLengthThenRule)
{
    PasswordStrengthMeter meter;
    meter.passwordStrengthStatus(3, QStringLiteral("abc"));
    EXPECT_EQ(meter.strengthText(), QStringLiteral("Weak"));
    // The trailing share shrinks as the password gets stronger: about 0.741 for "Weak", then 0.5,
    // then 0. The first value is a rounded quotient, hence the tolerance.
    EXPECT_NEAR(meter.trailingShare(), 1.0 / 1.35, 1e-9);
    meter.passwordStrengthStatus(8, QStringLiteral("Abcdef1#"));
    EXPECT_EQ(meter.strengthText(), QStringLiteral("Not bad"));
    EXPECT_EQ(meter.imageName(), QStringLiteral("yellow"));
    EXPECT_DOUBLE_EQ(meter.trailingShare(), 0.5);
    // Failing the rule shows "Weak" in red but keeps the bar where it was.
    meter.passwordStrengthStatus(8, QStringLiteral("abcdefgh"));
    EXPECT_EQ(meter.strengthText(), QStringLiteral("Weak"));
    EXPECT_EQ(meter.imageName(), QStringLiteral("red"));
    EXPECT_DOUBLE_EQ(meter.trailingShare(), 0.5);
    // With 12 characters and the rule met, the trailing share drops to zero.
    meter.passwordStrengthStatus(12, QStringLiteral("Abcdefghi1#x"));
    EXPECT_EQ(meter.strengthText(), QStringLiteral("Great"));
    EXPECT_DOUBLE_EQ(meter.trailingShare(), 0.0);
    // These lower-case letters fail the rule just as the 8-character text did, yet at 16
    // characters the verdict stays "Great": the fall back to "Weak" does not apply at this length.
    meter.passwordStrengthStatus(16, QStringLiteral("abcdefghabcdefgh"));
    EXPECT_EQ(meter.strengthText(), QStringLiteral("Great"));
}
