/*
 * Checks that PlistArrayReader reads moderately nested arrays and answers with no value when
 * nesting goes far too deep.
 */
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include "store/PlistArrayReader.h"
#include "support/TestEnvironment.h"

namespace {
// The depth counts arrays inside the outer one, so the outer holds one element whatever the depth.
// QFile closes on return, before the caller reads the path.
QString writeNested(int depth)
{
    const QString path = QDir(TestEnvironment::home()).filePath(QStringLiteral("nested%1.plist").arg(depth));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    QByteArray text = "<plist><array>";
    for (int i = 0; i < depth; ++i)
        text += "<array>";
    text += "<string>deep</string>";
    for (int i = 0; i < depth; ++i)
        text += "</array>";
    text += "</array></plist>";
    file.write(text);
    return path;
}
}

TEST(PlistArrayReader, NestingIsReadToAReasonableDepthAndRefusedBeyondIt)
{
    const auto shallow = PlistArrayReader::read(writeNested(10));
    ASSERT_TRUE(shallow.has_value());
    EXPECT_EQ(shallow->size(), 1);
    // Nesting this deep once overflowed the stack.
    EXPECT_FALSE(PlistArrayReader::read(writeNested(200000)).has_value());
}
