/*
 * Checks small helpers that mostly turn one value into another: style presets, text tests and
 * splitting, a length-limiting validator, a camera-name parser, and image rotation and saving. The
 * style tests chain their steps, feeding the result of one appliedTo into the next to see which
 * properties survive. Tables of text cases run as parameterised tests, with PrintTo overloads that
 * make each case readable. The saving tests work in a temporary folder and read the file back to
 * see which image it holds.
 */
#include "core/ImageHelpers.h"
#include "core/MyFormatter.h"
#include "core/StringHelpers.h"
#include "core/StylePresets.h"
#include "core/UVCCameraName.h"
#include "support/CaseName.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// --- Style presets ---------------------------------------------------------------------------------------------

TEST(StylePresets, ColoursMatchTheBrand)
{
    EXPECT_EQ(StylePresets::brandColour(), QColor(60, 38, 140));
    EXPECT_EQ(StylePresets::paleBorderColour(), QColor(173, 189, 204));
    // The tolerance is tight enough to tell this colour from its 8-bit neighbour: 173 / 255 is
    // 0.6784, off by 0.0016, while QColor's 16-bit channels hold 0.68 to within 0.00002.
    EXPECT_NEAR(StylePresets::cardBorderColour().redF(), 0.68, 1e-4);
    EXPECT_NEAR(StylePresets::cardBorderColour().greenF(), 0.74, 1e-4);
    EXPECT_NEAR(StylePresets::cardBorderColour().blueF(), 0.80, 1e-4);
    EXPECT_EQ(StylePresets::darkVioletColour(), QColor(12, 0, 51));
    // Half opacity has no exact 8-bit value; 127 / 255 and 128 / 255 are 0.498 and 0.502, and both
    // pass.
    EXPECT_NEAR(StylePresets::halfBrandPillFill().fill->alphaF(), 0.5, 0.01);
}

TEST(StylePresets, PillRadiusFollowsTheHeightWhenApplied)
{
    // A pill's radius is half the height it is applied at: 30 gives 15. The empty braces stand for
    // a default style as the starting point.
    const LayerStyle at30 = StylePresets::brandPillFill().appliedTo({}, 30);
    EXPECT_EQ(at30.cornerRadius, 15.0);
    // Applied before layout (height 0), the radius stays what that height gave.
    EXPECT_EQ(StylePresets::whiteFramedStyle().appliedTo({}, 0).cornerRadius, 0.0);
}

// A preset sets only what it names: the card's fill and radius survive a border-only preset.
TEST(StylePresets, UnnamedPropertiesKeepTheirValues)
{
    const LayerStyle card = StylePresets::cardStyle().appliedTo({}, 40);
    EXPECT_EQ(card.fill, QColor(248, 248, 249));
    EXPECT_EQ(card.borderWidth, 1.0);
    // A fixed radius: at height 40 a pill would have had 20.
    EXPECT_EQ(card.cornerRadius, 7.0);

    // The card's style goes in as the base, so whatever the border preset does not set must come
    // out unchanged.
    const LayerStyle framed = StylePresets::whiteBorderStyle().appliedTo(card, 40);
    EXPECT_EQ(framed.fill, card.fill);
    EXPECT_EQ(framed.cornerRadius, 7.0);
    EXPECT_EQ(framed.borderColor, QColor(Qt::white));
    EXPECT_EQ(framed.borderWidth, 2.0);

    // Removing the border sets both its width to 0 and its colour to fully transparent; the fill
    // still comes from the card, two steps back.
    const LayerStyle bare = StylePresets::removeBorder().appliedTo(framed, 40);
    EXPECT_EQ(bare.borderWidth, 0.0);
    EXPECT_EQ(bare.borderColor.alpha(), 0);
    EXPECT_EQ(bare.fill, card.fill);
}

TEST(StylePresets, StyleSheetCarriesEveryProperty)
{
    // The whole text is compared, so a change in property order, spacing or number format fails
    // here too.
    const QString sheet = StylePresets::cardStyle().appliedTo({}, 20).styleSheet(QStringLiteral("#card"));
    EXPECT_EQ(sheet, QStringLiteral("#card { background-color: rgba(248, 248, 249, 1); border: 1px solid "
                                    "rgba(173, 189, 204, 1); border-radius: 7px; }"));
    // A style with no fill says so explicitly instead of leaving the property out.
    EXPECT_TRUE(LayerStyle{}.styleSheet(QStringLiteral("*")).contains(QStringLiteral("background-color: transparent")));
}

// --- Text tests ------------------------------------------------------------------------------------------------

struct TextTestCase {
    // UTF-8 bytes, decoded in the test body.
    const char* text;
    bool digitsOnly;
    bool alphanumericOnly;
};

// GoogleTest finds this overload by the argument's type, so it has to stay in the same namespace
// as the struct.
void PrintTo(const TextTestCase& c, std::ostream* os)
{
    *os << '"' << c.text << '"';
}

class TextTests : public ::testing::TestWithParam<TextTestCase> {};

TEST_P(TextTests, AnswerAsExpected)
{
    const QString text = QString::fromUtf8(GetParam().text);
    EXPECT_EQ(isDigitsOnly(text), GetParam().digitsOnly);
    EXPECT_EQ(isAlphanumericOnly(text), GetParam().alphanumericOnly);
}

// A space counts as alphanumeric, so a lone space passes where empty text fails both tests. Only
// ASCII letters and digits count: full-width digits and an accented letter are refused.
INSTANTIATE_TEST_SUITE_P(Texts, TextTests,
                         ::testing::Values(TextTestCase{"", false, false}, TextTestCase{"0123", true, true},
                                           TextTestCase{"12a", false, true},
                                           TextTestCase{"\xef\xbc\x91\xef\xbc\x92", false, false}, // full-width 12
                                           TextTestCase{"Room 12", false, true}, TextTestCase{"Room-12", false, false},
                                           TextTestCase{"Caf\xc3\xa9", false, false}, TextTestCase{" ", false, true}),
                         CaseName::Printed{});

TEST(StringHelpers, HasNoMatchIsFalseForEmptyText)
{
    // Empty text gives false although nothing matches, so false means either a match or no text at
    // all.
    EXPECT_FALSE(hasNoMatch(QString(), QStringLiteral("x")));
    EXPECT_TRUE(hasNoMatch(QStringLiteral("abc"), QStringLiteral("x")));
    EXPECT_FALSE(hasNoMatch(QStringLiteral("abxc"), QStringLiteral("x")));
}

struct ChunkCase {
    const char* text;
    int length;
    // The expected result, in order; an empty list means that no piece comes back.
    QStringList pieces;
};

void PrintTo(const ChunkCase& c, std::ostream* os)
{
    *os << '"' << c.text << "\" by " << c.length;
}

class Chunked : public ::testing::TestWithParam<ChunkCase> {};

TEST_P(Chunked, JoinsAShortRemainderToTheLastPiece)
{
    EXPECT_EQ(chunked(QString::fromUtf8(GetParam().text), GetParam().length), GetParam().pieces);
}

// A remainder shorter than the length joins the piece before it: "abcdefg" by 3 gives "abc" and
// then "defg", and 20 characters by 8 give 8 and 12. Text shorter than the length stays one piece,
// and a length of 0 gives none. The accented case is written as separate literals because a hex
// escape would swallow the letters a, b and c after it as further hex digits.
INSTANTIATE_TEST_SUITE_P(
    Pieces, Chunked,
    ::testing::Values(ChunkCase{"abcdefg", 3, {"abc", "defg"}}, ChunkCase{"ab", 3, {"ab"}},
                      ChunkCase{"abcdef", 2, {"ab", "cd", "ef"}}, ChunkCase{"", 8, {}},
                      ChunkCase{"15000080010000000400", 8, {"15000080", "010000000400"}},
                      ChunkCase{"1a00", 8, {"1a00"}}, ChunkCase{"abc", 0, {}},
                      ChunkCase{"e\xcc\x81" "abc", 2, {"e\xcc\x81" "a", "bc"}} /* one accented letter counts once */),
    CaseName::Printed{});

TEST(StringHelpers, ChunkedToleratesTheLargestLength)
{
    // Adding this length to any position above zero would overflow, so the end of a piece must be
    // worked out without such a sum.
    EXPECT_EQ(chunked(QStringLiteral("abc"), std::numeric_limits<qsizetype>::max()), QStringList{"abc"});
}

TEST(StringHelpers, HexToBinaryGroups)
{
    EXPECT_EQ(hexToBinaryGroups(QString()), QString());
    EXPECT_EQ(hexToBinaryGroups(QStringLiteral("00")), QStringLiteral("00000000"));
    EXPECT_EQ(hexToBinaryGroups(QStringLiteral("ff")), QStringLiteral("11111111"));
    // Each pair of hex digits becomes eight bits, with no separator: 0A gives 00001010 and FF
    // gives 11111111.
    EXPECT_EQ(hexToBinaryGroups(QStringLiteral("0AFF")), QStringLiteral("0000101011111111"));
    // A pair that is not hex is dropped and the rest still converts.
    EXPECT_EQ(hexToBinaryGroups(QStringLiteral("ZZ0A")), QStringLiteral("00001010"));
    // Number parsers often accept a leading sign and would read "+f" as 15; here the pair counts
    // as not hex.
    EXPECT_EQ(hexToBinaryGroups(QStringLiteral("+f0a")), QStringLiteral("00001010"));
    // The lone last digit has no partner and is dropped.
    EXPECT_EQ(hexToBinaryGroups(QStringLiteral("0A1")), QStringLiteral("00001010"));
}

// --- Length formatter ------------------------------------------------------------------------------------------

TEST(MyFormatter, RefusesTheNinthPasscodeCharacter)
{
    MyFormatter formatter;
    formatter.setMaxLength(8);
    QString eight = QStringLiteral("12345678");
    QString nine = QStringLiteral("123456789");
    // QValidator::validate takes its text and cursor position by reference, so both must be
    // variables.
    int pos = 0;
    EXPECT_EQ(formatter.validate(eight, pos), QValidator::Acceptable);
    EXPECT_EQ(formatter.validate(nine, pos), QValidator::Invalid);
    EXPECT_EQ(nine, QStringLiteral("123456789")); // no replacement text
    // Seven digits and an emoji are nine UTF-16 units but eight characters; counting units would
    // refuse this text.
    EXPECT_TRUE(formatter.isPartialStringValid(QString::fromUtf8("1234567\xf0\x9f\x91\x8d"))); // emoji counts once
}

TEST(MyFormatter, AcceptsAnyLengthUntilLimited)
{
    MyFormatter formatter;
    EXPECT_EQ(formatter.maxLength(), std::numeric_limits<qint64>::max());
    // Read through Qt's property system as well, where a narrower type would cut the limit short.
    EXPECT_EQ(formatter.property("maxLength").toLongLong(), std::numeric_limits<qint64>::max());
    EXPECT_TRUE(formatter.isPartialStringValid(QString(10000, QLatin1Char('7'))));
}

TEST(MyFormatter, ShowsOnlyTextValues)
{
    MyFormatter formatter;
    EXPECT_EQ(formatter.stringForObjectValue(QStringLiteral("1234")), QStringLiteral("1234"));
    // A number is not turned into text; the caller gets no value at all.
    EXPECT_EQ(formatter.stringForObjectValue(1234), std::nullopt);
    // The text comes back as text, so leading zeros survive.
    EXPECT_EQ(formatter.objectValueForString(QStringLiteral("0042")).toString(), QStringLiteral("0042"));
}

// --- Camera-name parser ----------------------------------------------------------------------------------------

TEST(UVCCameraName, ReadsDecimalVendorAndProduct)
{
    EXPECT_EQ(parseUVCCameraName(QStringLiteral("UVC Camera VendorID_1133 ProductID_2085")),
              (UVCCameraIds{1133, 2085}));
    // Any run of white space, tabs included, may stand between the first two words.
    EXPECT_EQ(parseUVCCameraName(QStringLiteral("UVC  Camera\tVendorID_3466 ProductID_1")), (UVCCameraIds{3466, 1}));
}

TEST(UVCCameraName, OtherNamesFailWithCode568AndTheQuery)
{
    // Each name fails for its own reason: a hexadecimal number, a different pattern, text after
    // the product, and a vendor number too large for an integer.
    for (const char* name : {"UVC Camera VendorID_0x46d ProductID_1", "Integrated Webcam",
                             "UVC Camera VendorID_1 ProductID_2 extra", "UVC Camera VendorID_99999999999999999999 ProductID_1"}) {
        // A fresh error for each name, so that values from the previous round cannot satisfy the
        // checks.
        CameraNameError error;
        EXPECT_EQ(parseUVCCameraName(QString::fromUtf8(name), &error), std::nullopt) << name;
        EXPECT_EQ(error.code, 568);
        EXPECT_FALSE(error.domain.isEmpty());
        EXPECT_EQ(error.userInfo.value(QStringLiteral("query")).toString(), QString::fromUtf8(name));
    }
}

// --- Images ----------------------------------------------------------------------------------------------------

TEST(ImageHelpers, RotatedIsASquareAsWideAsTheSource)
{
    QImage landscape(40, 10, QImage::Format_ARGB32);
    landscape.fill(Qt::red);
    // The side is the source's width, even when its height is larger: 40 × 10 gives 40 × 40, and
    // 10 × 40 gives only 10 × 10. The angle does not change the size.
    EXPECT_EQ(rotated(landscape, 0).size(), QSize(40, 40));
    QImage portrait(10, 40, QImage::Format_ARGB32);
    portrait.fill(Qt::red);
    EXPECT_EQ(rotated(portrait, 45).size(), QSize(10, 10));
    EXPECT_TRUE(rotated(QImage(), 90).isNull());
}

// A positive angle turns counter-clockwise as seen on screen: the top-left quadrant moves to the bottom-left.
TEST(ImageHelpers, PositiveAnglesTurnCounterClockwise)
{
    QImage source(20, 20, QImage::Format_ARGB32);
    source.fill(Qt::white);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            source.setPixelColor(x, y, Qt::blue);
    const QImage turned = rotated(source, 90);
    // Both points lie well inside their quadrants, away from edges that smoothing could blend. The
    // top-left now shows what was top-right, which is white; a clockwise turn would have put the
    // blue there on the right instead.
    EXPECT_EQ(turned.pixelColor(4, 15), QColor(Qt::blue));
    EXPECT_EQ(turned.pixelColor(4, 4), QColor(Qt::white));
}

TEST(ImageHelpers, PngWriteHonoursTheNoOverwriteOption)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Screen_1.png"));
    // The two images differ in size, so the size read back tells which one the file holds.
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(Qt::green);

    ASSERT_TRUE(pngWrite(image, path, PngWriteOption::withoutOverwriting));
    EXPECT_EQ(QImage(path).size(), QSize(8, 6));

    QImage other(3, 3, QImage::Format_RGB32);
    other.fill(Qt::black);
    // A refusal is reported as false, and the existing file must stay as it was.
    EXPECT_FALSE(pngWrite(other, path, PngWriteOption::withoutOverwriting));
    EXPECT_EQ(QImage(path).size(), QSize(8, 6)); // the first capture survives

    EXPECT_TRUE(pngWrite(other, path, PngWriteOption::overwrite));
    EXPECT_EQ(QImage(path).size(), QSize(3, 3));
    // Written whole under a hidden name first; nothing of it is left beside the still.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("Screen_1.png")});
}

// An image with no pixels is a failed capture, not a saved one.
TEST(ImageHelpers, PngWriteReportsAnImageThatCannotBeEncoded)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("empty.png"));
    EXPECT_FALSE(pngWrite(QImage(), path));
    // The failed attempt must not leave an empty file under the final name.
    EXPECT_FALSE(QFile::exists(path));
    // This image could be encoded, but its folder does not exist; pngWrite reports failure instead
    // of creating it.
    EXPECT_FALSE(pngWrite(QImage(4, 4, QImage::Format_RGB32), dir.filePath(QStringLiteral("missing/dir/x.png"))));
}
