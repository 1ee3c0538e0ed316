#include "FakeAlertDisplay.h"
#include "widgets/Alert.h"
#include "widgets/AlertMessageViewController.h"
#include "widgets/AlertMessageWindowController.h"
#include "widgets/AlertMessageWindowControllerDelegate.h"
#include "core/Timing.h"

#include "support/TestEnvironment.h"

#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QToolButton>

#include <gtest/gtest.h>

#include <optional>

namespace {
void drainEvents()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

class AlertTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Timing::setScale(0.01);
        AlertDisplay::setShared(&display);
        window.resize(900, 600);
        window.show();
    }
    void TearDown() override
    {
        Alert::resetShared();
        AlertDisplay::resetShared();
        drainEvents();
        Timing::setScale(1.0);
    }
    AlertMessageViewController* customAlert()
    {
        TestEnvironment::waitFor([] { return Alert::shared().presentedCustomAlert() != nullptr; }, 1000);
        return Alert::shared().presentedCustomAlert();
    }

    FakeAlertDisplay display;
    QMainWindow window;
};
}

struct SystemCase {
    const char* name;
    std::function<void(std::function<void(bool)>)> call;
    AlertStyle style;
    QString messageText;
    QString informativeText;
    QStringList buttons;
};

TEST_F(AlertTest, SystemPanelsCarryTheirButtonsStyleAndTextsAndMapTheFirstButtonToTrue)
{
    const QList<SystemCase> cases{
        {"showAlert", [](auto done) { Alert::shared().showAlert(AlertPresenter::system, AlertStyle::critical, "T", "M", done); },
         AlertStyle::critical, "T", "M", {"OK"}},
        {"showDoneAlert", [](auto done) { Alert::shared().showDoneAlert(AlertPresenter::system, AlertStyle::informational, "T", "M", done); },
         AlertStyle::informational, "T", "M", {"Done"}},
        {"showDoneCancelAlert", [](auto done) { Alert::shared().showDoneCancelAlert(AlertPresenter::system, "T", "M", done); },
         AlertStyle::warning, "T", "M", {"Done", "Cancel"}},
        {"showClearAllAlert", [](auto done) { Alert::shared().showClearAllAlert(AlertPresenter::system, "T", "M", done); },
         AlertStyle::informational, "T", "M", {"Clear all", "Cancel"}},
        {"showCancelWarning", [](auto done) { Alert::shared().showCancelWarning("M", done); },
         AlertStyle::informational, "", "M", {"OK", "Cancel"}},
        {"showYesNoQuestion", [](auto done) { Alert::shared().showYesNoQuestion("T", "M", done); },
         AlertStyle::informational, "T", "M", {"YES", "NO"}},
        {"showSendCancelQuestion", [](auto done) { Alert::shared().showSendCancelQuestion("T", "M", done); },
         AlertStyle::informational, "T", "M", {"Send", "Cancel"}},
    };
    for (const SystemCase& c : cases) {
        SCOPED_TRACE(c.name);
        for (int button = 0; button < c.buttons.size(); ++button) {
            display.shown.clear();
            display.script({button});
            std::optional<bool> result;
            c.call([&](bool value) { result = value; });
            EXPECT_TRUE(display.shown.isEmpty()) << "the panel waits for the main thread";
            drainEvents();
            ASSERT_EQ(display.shown.size(), 1);
            const AlertPanel& panel = display.shown.first().panel;
            EXPECT_EQ(panel.style, c.style);
            EXPECT_EQ(panel.messageText, c.messageText);
            EXPECT_EQ(panel.informativeText, c.informativeText);
            EXPECT_EQ(panel.buttons, c.buttons);
            ASSERT_TRUE(result.has_value());
            EXPECT_EQ(*result, button == 0);
        }
    }
}

TEST_F(AlertTest, InformationHasOnlyTheInformativeTextAndOneOkButton)
{
    Alert::shared().showInformation("Saved to disk");
    drainEvents();
    ASSERT_EQ(display.shown.size(), 1);
    EXPECT_TRUE(display.shown[0].panel.messageText.isEmpty());
    EXPECT_EQ(display.shown[0].panel.informativeText, "Saved to disk");
    EXPECT_EQ(display.shown[0].panel.buttons, QStringList{"OK"});
    EXPECT_EQ(display.shown[0].panel.style, AlertStyle::warning);
    EXPECT_TRUE(display.answer(0));
}

TEST_F(AlertTest, ChooseConnectionModeMapsEachButtonToItsMode)
{
    const int expected[] = {1, 2, 0};
    for (int button = 0; button < 3; ++button) {
        display.shown.clear();
        display.script({button});
        int mode = -1;
        Alert::shared().chooseConnectionMode("How?", [&](int m) { mode = m; });
        drainEvents();
        ASSERT_EQ(display.shown.size(), 1);
        EXPECT_EQ(display.shown[0].panel.buttons, (QStringList{"AP Mode", "Stationary Mode", "Cancel"}));
        EXPECT_TRUE(display.shown[0].panel.messageText.isEmpty());
        EXPECT_EQ(mode, expected[button]);
    }
}

TEST_F(AlertTest, YesCancelSheetGoesToTheViewsWindowAndNeedsAShownWindow)
{
    auto* inner = new QWidget(&window);
    std::optional<bool> result;
    display.script({0});
    Alert::shared().showYesCancelSheet(AlertPresenter::system, inner, "Delete Files", "Sure?", [&](bool yes) { result = yes; });
    drainEvents();
    ASSERT_EQ(display.shown.size(), 1);
    EXPECT_TRUE(display.shown[0].asSheet);
    EXPECT_EQ(display.shown[0].sheetWindow, &window);
    EXPECT_EQ(display.shown[0].panel.buttons, (QStringList{"YES", "Cancel"}));
    EXPECT_EQ(result, std::optional<bool>(true));

    QWidget hidden;
    bool called = false;
    Alert::shared().showYesCancelSheet(AlertPresenter::system, &hidden, "T", "M", [&](bool) { called = true; });
    Alert::shared().showYesCancelSheet(AlertPresenter::system, nullptr, "T", "M", [&](bool) { called = true; });
    drainEvents();
    EXPECT_EQ(display.shown.size(), 1);
    EXPECT_FALSE(called);
}

TEST_F(AlertTest, UnknownPresenterShowsNothingAndNeverCompletes)
{
    bool called = false;
    Alert::shared().showAlert(static_cast<AlertPresenter>(2), AlertStyle::warning, "T", "M", [&](bool) { called = true; });
    Alert::shared().showDoneCancelAlert(static_cast<AlertPresenter>(2), "T", "M", [&](bool) { called = true; });
    drainEvents();
    EXPECT_TRUE(display.shown.isEmpty());
    EXPECT_EQ(Alert::shared().presentedCustomAlert(), nullptr);
    EXPECT_FALSE(called);
}

TEST_F(AlertTest, CalledFromAWorkerThreadItReturnsAtOnceAndShowsOnTheMainThread)
{
    std::optional<bool> result;
    Qt::HANDLE completionThread = nullptr;
    display.script({0});
    QThread* worker = QThread::create([&] {
        Alert::shared().showYesNoQuestion("T", "M", [&](bool yes) {
            result = yes;
            completionThread = QThread::currentThreadId();
        });
    });
    worker->start();
    worker->wait();
    delete worker;
    EXPECT_TRUE(display.shown.isEmpty());
    drainEvents();
    EXPECT_EQ(result, std::optional<bool>(true));
    EXPECT_EQ(completionThread, QThread::currentThreadId());
}

TEST_F(AlertTest, CustomAlertWithOneButtonShowsOnlyAcceptAndCompletesTrue)
{
    std::optional<bool> result;
    Alert::shared().showAlert(AlertPresenter::custom, AlertStyle::warning, "Camera", "Connected <b>now</b>",
                              [&](bool ok) { result = ok; });
    AlertMessageViewController* alert = customAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->parentWidget(), &window);
    EXPECT_EQ(alert->geometry(), window.rect());
    EXPECT_TRUE(alert->acceptButton()->isVisible());
    EXPECT_EQ(alert->acceptButton()->text(), "OK");
    EXPECT_FALSE(alert->cancelButton()->isVisible());
    EXPECT_EQ(alert->messageLabel()->text(), "Camera");
    EXPECT_EQ(alert->informativeLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(alert->closeButton()->toolTip(), "Close");
    QTest::mouseClick(alert->acceptButton(), Qt::LeftButton);
    EXPECT_EQ(result, std::optional<bool>(true));
    drainEvents();
    EXPECT_EQ(Alert::shared().presentedCustomAlert(), nullptr);
    EXPECT_TRUE(display.shown.isEmpty());
}

TEST_F(AlertTest, CustomAlertWithEmptyTitleShowsOnlyTheInformativeText)
{
    Alert::shared().showDoneCancelAlert(AlertPresenter::custom, "", "Discard changes?", {});
    AlertMessageViewController* alert = customAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_FALSE(alert->messageLabel()->isVisible());
    EXPECT_TRUE(alert->informativeLabel()->isVisible());
    EXPECT_EQ(alert->informativeLabel()->text(), "Discard changes?");
    EXPECT_TRUE(alert->cancelButton()->isVisible());
    EXPECT_EQ(alert->cancelButton()->text(), "Cancel");
    EXPECT_EQ(alert->acceptButton()->text(), "Done");
}

TEST_F(AlertTest, CustomCancelAndCloseCompleteFalse)
{
    for (bool viaClose : {false, true}) {
        std::optional<bool> result;
        Alert::shared().showClearAllAlert(AlertPresenter::custom, "Clear", "All of it?", [&](bool ok) { result = ok; });
        AlertMessageViewController* alert = customAlert();
        ASSERT_NE(alert, nullptr);
        QTest::mouseClick(viaClose ? static_cast<QWidget*>(alert->closeButton()) : alert->cancelButton(), Qt::LeftButton);
        EXPECT_EQ(result, std::optional<bool>(false));
        drainEvents();
    }
}

TEST_F(AlertTest, SecondCustomAlertIsDroppedWhileTheFirstIsOnScreen)
{
    int firstCalls = 0, secondCalls = 0;
    Alert::shared().showDoneCancelAlert(AlertPresenter::custom, "First", "1", [&](bool) { ++firstCalls; });
    Alert::shared().showDoneCancelAlert(AlertPresenter::custom, "Second", "2", [&](bool) { ++secondCalls; });
    drainEvents();
    AlertMessageViewController* alert = customAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(window.findChildren<AlertMessageViewController*>().size(), 1);
    EXPECT_EQ(alert->messageLabel()->text(), "First");
    QTest::mouseClick(alert->acceptButton(), Qt::LeftButton);
    drainEvents();
    EXPECT_EQ(firstCalls, 1);
    EXPECT_EQ(secondCalls, 0);
    EXPECT_EQ(Alert::shared().presentedCustomAlert(), nullptr);
}

TEST_F(AlertTest, CustomAlertWithoutCompletionCallsNothingAfterOneThatHadOne)
{
    int calls = 0;
    Alert::shared().showDoneAlert(AlertPresenter::custom, AlertStyle::warning, "A", "a", [&](bool) { ++calls; });
    QTest::mouseClick(customAlert()->acceptButton(), Qt::LeftButton);
    drainEvents();
    ASSERT_EQ(calls, 1);
    Alert::shared().showDoneAlert(AlertPresenter::custom, AlertStyle::warning, "B", "b");
    AlertMessageViewController* second = customAlert();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->messageLabel()->text(), "B");
    QTest::mouseClick(second->acceptButton(), Qt::LeftButton);
    drainEvents();
    EXPECT_EQ(calls, 1);
}

TEST(AlertWithoutWindow, CustomAlertNeedsAWindow)
{
    bool called = false;
    Alert::shared().showAlert(AlertPresenter::custom, AlertStyle::warning, "T", "M", [&](bool) { called = true; });
    drainEvents();
    EXPECT_EQ(Alert::shared().presentedCustomAlert(), nullptr);
    EXPECT_FALSE(called);
}

namespace {
struct RecordingWindowDelegate : AlertMessageWindowControllerDelegate {
    int accepts = 0, cancels = 0;
    void acceptBtnTapped() override { ++accepts; }
    void cancelBtnTapped() override { ++cancels; }
};
}

TEST(AlertWindow, RelaysTheAnswerToItsDelegateAndCloses)
{
    RecordingWindowDelegate delegate;
    QPointer<AlertMessageWindowController> window = new AlertMessageWindowController();
    window->delegate = &delegate;
    EXPECT_TRUE(window->windowFlags() & Qt::WindowStaysOnTopHint);
    window->contentViewController()->acceptTitle = "OK";
    window->contentViewController()->cancelTitle = "Cancel";
    window->contentViewController()->present(window, 0.01);
    window->show();
    QTest::mouseClick(window->contentViewController()->cancelButton(), Qt::LeftButton);
    EXPECT_EQ(delegate.cancels, 1);
    EXPECT_EQ(delegate.accepts, 0);
    EXPECT_TRUE(TestEnvironment::waitFor([&] { return window.isNull(); }, 1000));
}
