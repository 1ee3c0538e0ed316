/*
 * Checks the help guide in three parts: the rule that turns a page and a language into a picture
 * name, the walk through the five topics, and what closing does. The default locale decides the
 * pictures and a stored preference decides whether a close is the first one, so both are set
 * before the guide is used. The first close tells the delegate and opens the tour over the guide;
 * later ones tell the delegate and dismiss it.
 */
#include <QApplication>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "app/BundleImages.h"
#include "app/DidEviTourController.h"
#include "app/HelpGuideController.h"
#include "app/HelpGuideControllerDelegate.h"
#include "app/ImageLayerView.h"
#include "core/PreferenceKeys.h"
#include "core/Preferences.h"
#include "ui_HelpGuideController.h"
#include "widgets/Coordinator.h"
#include "support/CaseName.h"
#include "support/TestEnvironment.h"

namespace {
// One row of the naming rule; an empty expected name means that the page has no picture.
struct NameCase {
    const char* language;
    int page;
    const char* expected;
};
class HelpImageName : public ::testing::TestWithParam<NameCase> {};
}

TEST_P(HelpImageName, FollowsTheFirstPreferredLanguage)
{
    const NameCase c = GetParam();
    // A second language always follows the tested one, and it must not change the result: "ru"
    // with "en-US" behind it still gives the Russian picture.
    EXPECT_EQ(HelpGuideController::helpImageName(c.page, {QString::fromLatin1(c.language), "en-US"}),
              QString::fromLatin1(c.expected));
    // Every name the rule gives is a bundled picture.
    if (*c.expected) {
        EXPECT_TRUE(BundleImages::exists(QString::fromLatin1(c.expected))) << c.expected;
    }
}

// Pages 1 to 5 are Connect, Library, Navigation, Splitscreen and Video. The region can decide as
// well as the language: "en-ES" gives the Spanish picture. A language without pictures of its own,
// such as "pt-BR", gets the name without a suffix, letter case is ignored in "EN-us", and page 6
// lies past the end and gives an empty name.
INSTANTIATE_TEST_SUITE_P(Help, HelpImageName, ::testing::Values(
    NameCase{"zh-Hant-TW", 1, "Help_Connect_zh_TW"}, NameCase{"zh-Hans-CN", 2, "Help_Library_zh_CN"},
    NameCase{"es-MX", 3, "Help_Navigation_es_ES"},   NameCase{"en-ES", 5, "Help_Video_es_ES"},
    NameCase{"pt-BR", 4, "Help_Splitscreen"},        NameCase{"ja-JP", 1, "Help_Connect_ja_JP"},
    NameCase{"ru", 5, "Help_Video_ru_ru"},           NameCase{"fr-CA", 2, "Help_Library_fr_FR"},
    NameCase{"it-IT", 3, "Help_Navigation_it_IT"},   NameCase{"de-AT", 4, "Help_Splitscreen_de_DE"},
    NameCase{"fi", 1, "Help_Connect_fi_FI"},         NameCase{"id-ID", 2, "Help_Library_in_ID"},
    NameCase{"EN-us", 0, "Help_Connect"},            NameCase{"en-US", 6, ""}),
                         CaseName::by([](const NameCase& c) {
                             // The language and page together differ in each row, as gtest needs a
                             // unique name for each case.
                             return std::string(c.language) + " page " + std::to_string(c.page);
                         }));

TEST(HelpImageNameEdges, PageZeroIsPageOneAndNoLanguageGivesNoName)
{
    EXPECT_EQ(HelpGuideController::helpImageName(0, {"de-DE"}), HelpGuideController::helpImageName(1, {"de-DE"}));
    EXPECT_EQ(HelpGuideController::helpImageName(1, {}), QString());
}

namespace {
struct HandBack : QObject, HelpGuideControllerDelegate {
    void enableViewFromHelp() override { ++calls; }
    int calls = 0;
};

struct GuideTest : ::testing::Test {
    void SetUp() override
    {
        // Set before the guide is made, since it opens with a picture straight away. Mexican
        // Spanish has to lead to the es_ES pictures.
        QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Mexico));
        // Makes a close in these tests a later one, which dismisses the guide; the test of the
        // first close removes the key again.
        Preferences::shared().setValue(PreferenceKeys::kIsSecondLaunch, true);
        guide = new HelpGuideController;
        // The tests read the guide after closing it and TearDown deletes it, so closing must not.
        guide->setAttribute(Qt::WA_DeleteOnClose, false);
        guide->setDelegate(&home);
        guide->show();
        settle();
    }
    void TearDown() override
    {
        // A tour opened over the guide is its child and goes with it.
        delete guide;
        QLocale::setDefault(QLocale::c());
        Coordinator::resetShared();
    }
    static void settle()
    {
        // Several rounds, because handling one event can post another.
        for (int i = 0; i < 4; ++i)
            QApplication::processEvents();
    }
    QString picture() const { return guide->ui()->connectingContainer->imageName(); }
    // The topic whose underline shows.
    int underlined() const
    {
        // In the order of the topics, so the position found here can be compared with
        // currentIndex.
        const QWidget* lines[] = {guide->ui()->connectingView, guide->ui()->libraryView, guide->ui()->navigationView,
                                  guide->ui()->splitScreenView, guide->ui()->videoView};
        // Stays -1 when no underline shows and becomes 99 when more than one does, so either fails
        // against a topic from 0 to 4.
        int shown = -1;
        for (int i = 0; i < 5; ++i)
            if (!lines[i]->isHidden())
                shown = shown == -1 ? i : 99;
        return shown;
    }

    HandBack home;
    HelpGuideController* guide = nullptr;
};
}

TEST_F(GuideTest, OpensOnConnectInTheUsersLanguage)
{
    EXPECT_EQ(picture(), "Help_Connect_es_ES");
    EXPECT_EQ(underlined(), 0);
    EXPECT_FALSE(guide->ui()->previousButton->isVisible());
    EXPECT_EQ(guide->ui()->nextButton->text(), "Next");
}

TEST_F(GuideTest, VideoThenPreviousShowsSplitScreenWithNext)
{
    QTest::mouseClick(guide->ui()->videoBtn, Qt::LeftButton);
    settle();
    // The index counts from 0 and the picture pages from 1, so Video is index 4 and page 5.
    EXPECT_EQ(guide->currentIndex, 4);
    EXPECT_EQ(guide->ui()->nextButton->text(), "Done");
    EXPECT_EQ(picture(), "Help_Video_es_ES");
    QTest::mouseClick(guide->ui()->previousButton, Qt::LeftButton);
    settle();
    // Previous goes to the neighbouring topic, 3, not back to Connect, where the user was before
    // the jump.
    EXPECT_EQ(guide->currentIndex, 3);
    EXPECT_EQ(picture(), "Help_Splitscreen_es_ES");
    EXPECT_EQ(underlined(), 3);
    EXPECT_EQ(guide->ui()->nextButton->text(), "Next");
    EXPECT_TRUE(guide->ui()->previousButton->isVisible());
}

TEST_F(GuideTest, PreviousOnConnectDoesNothingAndNextOnVideoCloses)
{
    // Called directly because the button is not visible on the first topic.
    guide->doTapPreviousTab();
    EXPECT_EQ(guide->currentIndex, 0);
    // Four clicks lead from index 0 to 4 and leave the guide open; only the fifth closes it.
    for (int i = 0; i < 4; ++i)
        QTest::mouseClick(guide->ui()->nextButton, Qt::LeftButton);
    settle();
    EXPECT_EQ(picture(), "Help_Video_es_ES");
    EXPECT_EQ(underlined(), 4);
    EXPECT_TRUE(guide->isVisible());
    QTest::mouseClick(guide->ui()->nextButton, Qt::LeftButton);
    EXPECT_FALSE(guide->isVisible());
    EXPECT_EQ(home.calls, 1);
}

TEST_F(GuideTest, FirstCloseLeadsIntoTheTourLaterClosesDismiss)
{
    // Without the key the next close counts as the first.
    Preferences::shared().removeObjectForKey(PreferenceKeys::kIsSecondLaunch);
    // The Coordinator makes the tour through this factory; TearDown resets it so the registration
    // does not carry over.
    Coordinator::shared().registerScreen("Main", "DidEviTourController", [] { return new DidEviTourController; });
    QTest::mouseClick(guide->ui()->closeBtn, Qt::LeftButton);
    // Already stored by the first close, which is why the second one below dismisses the guide.
    EXPECT_TRUE(Preferences::shared().boolForKey(PreferenceKeys::kIsSecondLaunch));
    EXPECT_EQ(home.calls, 1);
    EXPECT_TRUE(guide->isVisible()); // the tour opens over the guide
    auto* tour = guide->findChild<DidEviTourController*>();
    ASSERT_NE(tour, nullptr);
    EXPECT_TRUE(tour->isVisible());

    guide->closeBtnAction();
    EXPECT_FALSE(guide->isVisible());
    EXPECT_EQ(home.calls, 2);
}

TEST_F(GuideTest, ALanguageWithoutPicturesKeepsTheTopicsUsable)
{
    // Changed while the guide is open: the language is read again when a topic is chosen, so the
    // next picture follows it.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    QTest::mouseClick(guide->ui()->libraryBtn, Qt::LeftButton);
    settle();
    EXPECT_EQ(picture(), "Help_Library");
    EXPECT_EQ(underlined(), 1);
}

namespace {
enum class GuideClose { closeButton, escape, windowClose };
// A way of closing, and whether it is the first close of the application's life.
struct GuideCloseCase {
    const char* name;
    GuideClose way;
    bool firstLaunch;
};
class GuideClosed : public ::testing::TestWithParam<GuideCloseCase> {
protected:
    void TearDown() override { Coordinator::resetShared(); }
};

// Both the window under the guide and its delegate, so the guide reports to the widget it was
// presented over.
struct Opener : QWidget, HelpGuideControllerDelegate {
    void enableViewFromHelp() override { ++calls; }
    int calls = 0;
};
}

// However the guide is closed over its opener, it ends as its own close button ends it: the opener is told, and the
// first close of the application's life leads into the tour over the guide instead of dismissing it.
TEST_P(GuideClosed, EndsAsItsOwnCloseButtonDoes)
{
    const GuideCloseCase c = GetParam();
    // The preference is the opposite of the case's flag: a first launch is stored as false.
    Preferences::shared().setValue(PreferenceKeys::kIsSecondLaunch, !c.firstLaunch);
    Coordinator::shared().registerScreen("Main", "DidEviTourController", [] { return new DidEviTourController; });
    Opener opener;
    opener.resize(900, 600);
    opener.show();
    auto* sheet = new HelpGuideController;
    sheet->setDelegate(&opener);
    Coordinator::presentAsSheet(&opener, sheet);
    // Turns null when the guide is destroyed, so the checks below can tell a dismissed guide from
    // one that stayed. Unlike the fixture above, this test leaves the guide's delete-on-close
    // setting alone.
    QPointer<HelpGuideController> guide(sheet);
    switch (c.way) {
    case GuideClose::closeButton: QTest::mouseClick(guide->ui()->closeBtn, Qt::LeftButton); break;
    case GuideClose::escape:
        QApplication::setActiveWindow(guide);
        QTest::keyClick(guide, Qt::Key_Escape);
        break;
    case GuideClose::windowClose: guide->close(); break;
    }

    // Exactly one call, so a close that passes through more than one handler must not report
    // twice.
    EXPECT_EQ(opener.calls, 1);
    EXPECT_TRUE(Preferences::shared().boolForKey(PreferenceKeys::kIsSecondLaunch));
    if (c.firstLaunch) {
        ASSERT_TRUE(guide) << "the guide went instead of leading into the tour";
        auto* tour = guide->findChild<DidEviTourController*>();
        ASSERT_NE(tour, nullptr);
        EXPECT_TRUE(tour->isVisible());
        EXPECT_TRUE(guide->isVisible());
        // The guide stays open in this case, so the test deletes it, and the tour with it, while
        // the opener still exists.
        delete guide.data();
    } else {
        // The guide may be destroyed in a later turn of the event loop, so its end is waited for.
        EXPECT_TRUE(TestEnvironment::waitFor([&] { return !guide; })) << "the guide stays";
    }
}

// Each of the three ways runs once as a later close and once as the first. The names hold letters
// only, as gtest allows no spaces or hyphens in them.
INSTANTIATE_TEST_SUITE_P(Ways, GuideClosed, ::testing::Values(
    GuideCloseCase{"CloseButton", GuideClose::closeButton, false},
    GuideCloseCase{"Escape", GuideClose::escape, false},
    GuideCloseCase{"WindowClose", GuideClose::windowClose, false},
    GuideCloseCase{"FirstCloseButton", GuideClose::closeButton, true},
    GuideCloseCase{"FirstEscape", GuideClose::escape, true},
    GuideCloseCase{"FirstWindowClose", GuideClose::windowClose, true}),
                         [](const auto& info) { return std::string(info.param.name); });
