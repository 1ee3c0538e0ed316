/*
 * Checks that local search matches names regardless of letter case and accents, and that its walk
 * through a folder tree leaves out hidden entries and links. The parameterised cases compare
 * folded strings directly, while the other test builds real files in a temporary folder and
 * searches them.
 */
#include "search/LocalLibrarySearch.h"
#include "support/CaseName.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct FoldCase {
    const char* name;
    const char* text;
    bool found;
};

class Fold : public ::testing::TestWithParam<FoldCase> {};

TEST_P(Fold, MatchesLetterCaseAndAccentsAside)
{
    const FoldCase c = GetParam();
    // Both sides are folded, and the text may stand anywhere in the name: "Rules.txt" contains
    // "les", while "Lens.png" has only "len".
    EXPECT_EQ(LocalLibrarySearch::fold(QString::fromUtf8(c.name)).contains(LocalLibrarySearch::fold(QString::fromUtf8(c.text))),
              c.found);
}

INSTANTIATE_TEST_SUITE_P(Names, Fold, ::testing::Values(
    FoldCase{"Lessons", "les", true}, FoldCase{"Lessons", "lés", true}, FoldCase{"Lessons", "LES", true},
    FoldCase{"Élève.png", "eleve", true}, FoldCase{"Rules.txt", "les", true},
    FoldCase{"Lens.png", "les", false}),
                         CaseName::by([](const FoldCase& c) { return std::string(c.name) + " " + c.text; }));

TEST(LocalLibrarySearch, SkipsHiddenEntriesAndEverythingBelowAHiddenFolderAndDoesNotFollowLinks)
{
    QTemporaryDir dir;
    const QString root = dir.path();
    const auto touch = [&root](const QString& relative) {
        const QString path = root + u'/' + relative;
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    };
    touch(QStringLiteral("Lessons/Week 1/lesson1.png"));
    touch(QStringLiteral(".cache/lessons.png"));
    touch(QStringLiteral(".lessons.png"));
    touch(QStringLiteral("Other/Tales.MOV"));
    // This link leads back to the root, so following it would list the same files again under
    // Other/loop, or never finish.
    ASSERT_TRUE(QFile::link(root, root + QStringLiteral("/Other/loop")));

    QStringList found;
    for (const QUrl& url : LocalLibrarySearch::search(root, QStringLiteral("les")))
        found.append(QDir(root).relativeFilePath(url.toLocalFile()));
    // Sorted because the order of the walk is not part of the check.
    found.sort();
    EXPECT_EQ(found, (QStringList{QStringLiteral("Lessons"), QStringLiteral("Lessons/Week 1/lesson1.png"),
                                  QStringLiteral("Other/Tales.MOV")}));

    // The flag is set before the search starts, so the result is empty although matches exist.
    auto cancelled = std::make_shared<std::atomic_bool>(true);
    EXPECT_TRUE(LocalLibrarySearch::search(root, QStringLiteral("les"), cancelled).isEmpty());
    EXPECT_TRUE(LocalLibrarySearch::search(root, QString()).isEmpty());
}

}  // namespace
