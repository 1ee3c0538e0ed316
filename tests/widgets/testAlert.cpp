/*
 * Checks how the application asks questions and how the answers get back to the caller. Requests
 * go through the shared Alert, are shown later on the main thread, and end in a completion; tests
 * therefore ask first and run the event loop before they look. The first group puts a fake display
 * in place of the panels to see what is requested, and covers the custom alert drawn inside the
 * window. The second group uses the real dialogs over a sample screen and answers them by click,
 * key or closing. Display, alert and time scale are shared state, which the fixtures reset after
 * each test.
 */
#include "FakeAlertDisplay.h"
#include "SampleScreen.h"
#include "widgets/Alert.h"
#include "widgets/AlertDialog.h"
#include "widgets/AlertDialogDisplay.h"
#include "widgets/AlertMessageViewController.h"
#include "widgets/AlertMessageWindowController.h"
#include "widgets/AlertMessageWindowControllerDelegate.h"
#include "widgets/ApplicationStyle.h"
#include "core/Timing.h"

#include "support/SavedScreens.h"
#include "support/TestEnvironment.h"

#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QFrame>
#include <QIcon>
#include <QKeyEvent>
#include <QToolButton>

#include <gtest/gtest.h>

#include <optional>

namespace {
// Runs several passes, because handling one event can queue another that a single pass might leave
// behind. It does not wait for timers that are not yet due; TestEnvironment::waitFor is used for
// those.
void drainEvents()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

// Fixture for requests that go to the fake display or to the custom alert in the window. The
// window has to be shown, since a custom alert without one is dropped.
class AlertTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Shortens the application's timed steps to a hundredth, so that fades do not hold up the
        // tests. The scale is global and goes back to 1 in TearDown.
        Timing::setScale(0.01);
        AlertDisplay::setShared(&display);
        window.resize(900, 600);
        window.show();
    }
    void TearDown() override
    {
        // The order matters. The alert goes first, then the pointer to the fake, which is a member
        // of this fixture and is about to be destroyed. Events left over run while the window
        // still exists.
        Alert::resetShared();
        AlertDisplay::resetShared();
        drainEvents();
        Timing::setScale(1.0);
    }
    // The alert appears only after events have run, so this waits up to a second for it. On a
    // timeout it returns null, which is why the callers check the pointer before using it.
    AlertMessageViewController* customAlert()
    {
        TestEnvironment::waitFor([] { return Alert::shared().presentedCustomAlert() != nullptr; }, 1000);
        return Alert::shared().presentedCustomAlert();
    }

    FakeAlertDisplay display;
    QMainWindow window;
};
}

// One request and the panel it must lead to. The call gets a completion and passes it on with
// fixed texts, so that the same loop can drive every kind of question.
struct SystemCase {
    const char* name;
    // Starts the request. The bool handed to the completion is what the test compares.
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
        // Each button of each question is pressed once, in a fresh request.
        for (int button = 0; button < c.buttons.size(); ++button) {
            // The fake keeps its record between requests, so it is cleared for the count below to
            // be 1.
            display.shown.clear();
            // The answer is queued beforehand: the fake then presses this button as soon as the
            // panel is requested, and the completion runs inside drainEvents.
            display.script({button});
            // An empty value tells a completion that never ran from one that answered false.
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
            // Only the first button means yes. For YES and NO, index 0 gives true and index 1
            // gives false; a lone OK always gives true.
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
    // Nothing was scripted, so the panel is still waiting. answer returns false when none is, so
    // this also shows that the panel was really pending.
    EXPECT_TRUE(display.answer(0));
}

TEST_F(AlertTest, ChooseConnectionModeMapsEachButtonToItsMode)
{
    // Indexed by button: AP Mode answers 1, Stationary Mode 2 and Cancel 0. The number is not the
    // button's position, so a change in the order of the buttons must keep this mapping.
    const int expected[] = {1, 2, 0};
    for (int button = 0; button < 3; ++button) {
        display.shown.clear();
        display.script({button});
        // -1 is none of the modes, so it would show that the completion did not run.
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
    // A child deep in the window is enough to name it: the sheet is attached to the window that
    // holds the widget, not to the widget.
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

    // A window that was never shown and a null widget are both turned away. No panel is requested
    // and the completion stays silent, so a caller must not count on hearing back.
    QWidget hidden;
    bool called = false;
    Alert::shared().showYesCancelSheet(AlertPresenter::system, &hidden, "T", "M", [&](bool) { called = true; });
    Alert::shared().showYesCancelSheet(AlertPresenter::system, nullptr, "T", "M", [&](bool) { called = true; });
    drainEvents();
    // Still the one sheet from the first half of the test.
    EXPECT_EQ(display.shown.size(), 1);
    EXPECT_FALSE(called);
}

TEST_F(AlertTest, UnknownPresenterShowsNothingAndNeverCompletes)
{
    bool called = false;
    // The cast makes a value that is neither of the two presenters used elsewhere here. Such a
    // request is ignored on both routes, and the caller gets no answer at all.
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
    // This blocks the main thread without running events. If the request waited for the panel,
    // both threads would wait for each other for ever; that the worker ends shows the call returns
    // at once.
    worker->wait();
    delete worker;
    // The request is only queued so far, because the main thread has not handled any events since.
    EXPECT_TRUE(display.shown.isEmpty());
    drainEvents();
    EXPECT_EQ(result, std::optional<bool>(true));
    // The completion runs on the main thread although the question came from the worker, so it can
    // touch widgets but must not assume the caller's thread.
    EXPECT_EQ(completionThread, QThread::currentThreadId());
}

TEST_F(AlertTest, CustomAlertWithOneButtonShowsOnlyAcceptAndCompletesTrue)
{
    std::optional<bool> result;
    // The markup in the text is deliberate: it has to be shown as typed, which the plain text
    // format checked below ensures.
    Alert::shared().showAlert(AlertPresenter::custom, AlertStyle::warning, "Camera", "Connected <b>now</b>",
                              [&](bool ok) { result = ok; });
    AlertMessageViewController* alert = customAlert();
    ASSERT_NE(alert, nullptr);
    // The custom alert is a child that covers the whole window rather than a window of its own, so
    // it also keeps clicks from what lies beneath.
    EXPECT_EQ(alert->parentWidget(), &window);
    EXPECT_EQ(alert->geometry(), window.rect());
    EXPECT_TRUE(alert->acceptButton()->isVisible());
    EXPECT_EQ(alert->acceptButton()->text(), "OK");
    EXPECT_FALSE(alert->cancelButton()->isVisible());
    EXPECT_EQ(alert->messageLabel()->text(), "Camera");
    EXPECT_EQ(alert->informativeLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(alert->closeButton()->toolTip(), "Close");
    QTest::mouseClick(alert->acceptButton(), Qt::LeftButton);
    // The result is there straight after the click, before any events are run; only the removal of
    // the alert needs them.
    EXPECT_EQ(result, std::optional<bool>(true));
    drainEvents();
    EXPECT_EQ(Alert::shared().presentedCustomAlert(), nullptr);
    // The custom route does not go through the display, so the fake has seen nothing.
    EXPECT_TRUE(display.shown.isEmpty());
}

TEST_F(AlertTest, CustomAlertWithEmptyTitleShowsOnlyTheInformativeText)
{
    // The completion is an empty function here; it is allowed, as the caller may not care about
    // the answer.
    Alert::shared().showDoneCancelAlert(AlertPresenter::custom, "", "Discard changes?", {});
    AlertMessageViewController* alert = customAlert();
    ASSERT_NE(alert, nullptr);
    // The title's label is hidden rather than left blank, so it takes no room above the text.
    EXPECT_FALSE(alert->messageLabel()->isVisible());
    EXPECT_TRUE(alert->informativeLabel()->isVisible());
    EXPECT_EQ(alert->informativeLabel()->text(), "Discard changes?");
    EXPECT_TRUE(alert->cancelButton()->isVisible());
    EXPECT_EQ(alert->cancelButton()->text(), "Cancel");
    EXPECT_EQ(alert->acceptButton()->text(), "Done");
}

TEST_F(AlertTest, CustomCancelAndCloseCompleteFalse)
{
    // The cancel button and the close button are two ways to the same answer, tried on a fresh
    // alert each time.
    for (bool viaClose : {false, true}) {
        std::optional<bool> result;
        Alert::shared().showClearAllAlert(AlertPresenter::custom, "Clear", "All of it?", [&](bool ok) { result = ok; });
        AlertMessageViewController* alert = customAlert();
        ASSERT_NE(alert, nullptr);
        // The cast gives both branches of the conditional a common pointer type.
        QTest::mouseClick(viaClose ? static_cast<QWidget*>(alert->closeButton()) : alert->cancelButton(), Qt::LeftButton);
        EXPECT_EQ(result, std::optional<bool>(false));
        // Lets the answered alert leave the window. Otherwise the second round's request would be
        // dropped, since one is still on screen.
        drainEvents();
    }
}

TEST_F(AlertTest, SecondCustomAlertIsDroppedWhileTheFirstIsOnScreen)
{
    int firstCalls = 0, secondCalls = 0;
    Alert::shared().showDoneCancelAlert(AlertPresenter::custom, "First", "1", [&](bool) { ++firstCalls; });
    // Both requests are queued before any event runs, so the second is handled when the first is
    // already up.
    Alert::shared().showDoneCancelAlert(AlertPresenter::custom, "Second", "2", [&](bool) { ++secondCalls; });
    drainEvents();
    AlertMessageViewController* alert = customAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(window.findChildren<AlertMessageViewController*>().size(), 1);
    EXPECT_EQ(alert->messageLabel()->text(), "First");
    QTest::mouseClick(alert->acceptButton(), Qt::LeftButton);
    drainEvents();
    EXPECT_EQ(firstCalls, 1);
    // The second request is dropped, not kept for later, and its completion never runs. System
    // panels behave differently: they wait their turn, as the house alert tests show.
    EXPECT_EQ(secondCalls, 0);
    EXPECT_EQ(Alert::shared().presentedCustomAlert(), nullptr);
}

TEST_F(AlertTest, CustomAlertWithoutCompletionCallsNothingAfterOneThatHadOne)
{
    int calls = 0;
    Alert::shared().showDoneAlert(AlertPresenter::custom, AlertStyle::warning, "A", "a", [&](bool) { ++calls; });
    QTest::mouseClick(customAlert()->acceptButton(), Qt::LeftButton);
    // The first alert has to be gone before the next request, or that one would be dropped.
    drainEvents();
    ASSERT_EQ(calls, 1);
    Alert::shared().showDoneAlert(AlertPresenter::custom, AlertStyle::warning, "B", "b");
    AlertMessageViewController* second = customAlert();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->messageLabel()->text(), "B");
    QTest::mouseClick(second->acceptButton(), Qt::LeftButton);
    drainEvents();
    // The count stays at 1: the completion of the first alert must not be kept and called for a
    // later one that brought none.
    EXPECT_EQ(calls, 1);
}

// Uses no fixture, so there is no shown window to hold the alert. The request then ends without an
// alert and without an answer.
TEST(AlertWithoutWindow, CustomAlertNeedsAWindow)
{
    bool called = false;
    Alert::shared().showAlert(AlertPresenter::custom, AlertStyle::warning, "T", "M", [&](bool) { called = true; });
    drainEvents();
    EXPECT_EQ(Alert::shared().presentedCustomAlert(), nullptr);
    EXPECT_FALSE(called);
}

namespace {
// Counts the two answers separately, so a test can see both that the right one came and that the
// other did not.
struct RecordingWindowDelegate : AlertMessageWindowControllerDelegate {
    int accepts = 0, cancels = 0;
    void acceptBtnTapped() override { ++accepts; }
    void cancelBtnTapped() override { ++cancels; }
};
}

TEST(AlertWindow, RelaysTheAnswerToItsDelegateAndCloses)
{
    RecordingWindowDelegate delegate;
    // The guarded pointer turns null when the window is deleted, which is how the test sees below
    // that the window disposes of itself after the answer.
    QPointer<AlertMessageWindowController> window = new AlertMessageWindowController();
    // The delegate is a plain pointer to a local; it stays valid because the window is gone before
    // the test ends.
    window->delegate = &delegate;
    EXPECT_TRUE(window->windowFlags() & Qt::WindowStaysOnTopHint);
    // The titles are set before present is called.
    window->contentViewController()->acceptTitle = "OK";
    window->contentViewController()->cancelTitle = "Cancel";
    window->contentViewController()->present(window, 0.01);
    window->show();
    QTest::mouseClick(window->contentViewController()->cancelButton(), Qt::LeftButton);
    EXPECT_EQ(delegate.cancels, 1);
    EXPECT_EQ(delegate.accepts, 0);
    // The window goes away a little after the click, so its deletion is waited for.
    EXPECT_TRUE(TestEnvironment::waitFor([&] { return window.isNull(); }, 1000));
}

// The application's own panels: house-look dialogs opened over the window the user works in, answered through the
// completion while the application goes on.
namespace {
// Fixture for the real dialogs. It sets up style, icons and an active window roughly as the
// application does, so that the saved pictures and the choice of the parent window match.
class HouseAlerts : public ::testing::Test {
protected:
    void SetUp() override
    {
        Timing::setScale(0.01);
        // As the application starts: its style, and the icon theme its icons come from.
        ApplicationStyle::install(*qApp);
        QIcon::setFallbackThemeName(QStringLiteral("breeze"));
        // Drops any display put in place earlier, so that the next use gives the application's own
        // dialogs. display() below depends on that.
        AlertDisplay::resetShared();
        window.setWindowTitle("Velmo");
        window.setCentralWidget(makeSampleScreen());
        window.resize(1000, 640);
        window.show();
        // Questions that name no window open over the active one, so this decides the parent
        // checked in the tests.
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    void TearDown() override
    {
        // Closes what a test left open. It is a loop because another panel may take the place of
        // the one just closed.
        while (AlertDialog* dialog = display().current())
            dialog->reject();
        Alert::resetShared();
        drainEvents();
        Timing::setScale(1.0);
    }
    // The cast to a reference throws when another kind of display is installed, so a wrong set-up
    // fails at once instead of passing unnoticed.
    static AlertDialogDisplay& display() { return dynamic_cast<AlertDialogDisplay&>(AlertDisplay::shared()); }
    // Waits up to two seconds for a dialog to open and returns null if none does. While a dialog
    // is still open it returns that one, so the previous question must be over first.
    static AlertDialog* shownDialog()
    {
        TestEnvironment::waitFor([] { return display().current() != nullptr; }, 2000);
        return display().current();
    }
    static QStringList titles(const AlertDialog* dialog)
    {
        QStringList out;
        for (const QPushButton* button : dialog->buttons())
            out << button->text();
        return out;
    }

    QMainWindow window;
};

// One question, what its dialog must show, and the number its first button must give. The screen
// name also names the saved picture.
struct HouseCase {
    const char* screen;
    // Asks; the answer is the completion's value as a number (Bool: 1 for true).
    std::function<void(std::function<void(int)>)> ask;
    QString headline;
    QString informative;
    QStringList buttons;
    QString badge;
    // What the completion gives for the first button: 1 for yes, or the mode number for the
    // connection question.
    int firstButtonAnswer;
};

// Lets a question with a yes or no answer share the table with the one that answers with a number.
// The function is captured by copy, because the answer comes long after this call has returned.
std::function<void(bool)> asNumber(std::function<void(int)> answer)
{
    return [answer](bool value) { answer(value ? 1 : 0); };
}
}

TEST_F(HouseAlerts, EveryKindOpensWindowModalInTheHouseLookAndAnswersThroughItsCompletion)
{
    QWidget* screen = window.centralWidget();
    // The information panel takes no completion, so its entry reports 1 itself right after asking.
    // The loop therefore skips the check that nothing has been answered yet for that entry.
    const QList<HouseCase> cases{
        {"alert-information", [](auto a) { Alert::shared().showInformation("Password changed successfully"); a(1); },
         "", "Password changed successfully", {"OK"}, "note", 1},
        {"alert-warning",
         [](auto a) {
             Alert::shared().showAlert(AlertPresenter::system, AlertStyle::warning, "No Internet Connection",
                                       "Please check your internet connection", asNumber(a));
         },
         "No Internet Connection", "Please check your internet connection", {"OK"}, "note", 1},
        {"alert-critical",
         [](auto a) {
             Alert::shared().showAlert(AlertPresenter::system, AlertStyle::critical,
                                       "The library database could not be opened",
                                       "The file Kestrel3.sqlite is not a database.", asNumber(a));
         },
         "The library database could not be opened", "The file Kestrel3.sqlite is not a database.", {"OK"},
         "critical", 1},
        {"alert-yes-cancel",
         [screen](auto a) {
             Alert::shared().showYesCancelSheet(AlertPresenter::system, screen, "Delete Files",
                                                "Do you want to delete \"p14.png\"? It is removed from the library.",
                                                asNumber(a));
         },
         "Delete Files", "Do you want to delete \"p14.png\"? It is removed from the library.", {"YES", "Cancel"},
         "note", 1},
        {"alert-clear-all",
         [](auto a) {
             Alert::shared().showClearAllAlert(
                 AlertPresenter::system, "Are you sure?",
                 "Do you really want to clear all of your annotations? This cannot be undone", asNumber(a));
         },
         "Are you sure?", "Do you really want to clear all of your annotations? This cannot be undone",
         {"Clear all", "Cancel"}, "note", 1},
        {"alert-done-cancel",
         [](auto a) {
             Alert::shared().showDoneCancelAlert(AlertPresenter::system, "Exit the super resolution mode",
                                                 "You will leave this mode and return to the live picture.",
                                                 asNumber(a));
         },
         "Exit the super resolution mode", "You will leave this mode and return to the live picture.",
         {"Done", "Cancel"}, "note", 1},
        {"alert-connection-mode",
         [](auto a) { Alert::shared().chooseConnectionMode("How does this camera join the network?", a); }, "",
         "How does this camera join the network?", {"AP Mode", "Stationary Mode", "Cancel"}, "note", 1},
        {"alert-yes-no",
         [](auto a) {
             Alert::shared().showYesNoQuestion("Upload to drive is Success",
                                               "Do you want to delete files from local drive?", asNumber(a));
         },
         "Upload to drive is Success", "Do you want to delete files from local drive?", {"YES", "NO"}, "note", 1},
        {"alert-cancel-warning",
         [](auto a) { Alert::shared().showCancelWarning("Do you want to delete camera", asNumber(a)); }, "",
         "Do you want to delete camera", {"OK", "Cancel"}, "note", 1},
    };
    for (const HouseCase& c : cases) {
        SCOPED_TRACE(c.screen);
        std::optional<int> answer;
        c.ask([&](int value) { answer = value; });
        AlertDialog* dialog = shownDialog();
        ASSERT_NE(dialog, nullptr);
        // Shown over the window without a loop of its own: this test goes on while it is open.
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(dialog->parentWidget(), &window);
        // Blocks the window beneath but not the application's other windows.
        EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
        // An empty headline must be hidden, not shown as a blank line.
        EXPECT_EQ(dialog->messageLabel()->isVisible(), !c.headline.isEmpty());
        EXPECT_EQ(dialog->messageLabel()->text(), c.headline);
        EXPECT_EQ(dialog->informativeLabel()->text(), c.informative);
        // File names and other outside text appear in these messages, so markup in them must stay
        // text.
        EXPECT_EQ(dialog->informativeLabel()->textFormat(), Qt::PlainText);
        EXPECT_EQ(titles(dialog), c.buttons);
        // The default button is the one that Return presses, here the first and affirmative one.
        EXPECT_TRUE(dialog->buttons().first()->isDefault());
        EXPECT_EQ(dialog->badge()->property("badge").toString(), c.badge);
        // Every button and text fits the dialog.
        for (QPushButton* button : dialog->buttons())
            EXPECT_GE(button->width(), button->sizeHint().width()) << button->text().toStdString();
        EXPECT_TRUE(SavedScreens::saveOver(&window, dialog, QString::fromLatin1(c.screen)));
        // The pointer comparison is avoided by going through QLatin1String, which compares the
        // characters.
        if (c.screen != QLatin1String("alert-information")) {
            EXPECT_FALSE(answer.has_value());
        }
        QTest::mouseClick(dialog->buttons().first(), Qt::LeftButton);
        EXPECT_EQ(answer, c.firstButtonAnswer);
        // The dialog must be gone before the next round, otherwise shownDialog would return this
        // one again.
        EXPECT_TRUE(TestEnvironment::waitFor([] { return display().current() == nullptr; }, 1000));
    }
}

// Dismissing a dialog must still answer, and with the last button, which is the harmless choice
// when there are several.
TEST_F(HouseAlerts, EscapeAndTheWindowsCloseButtonAnswerWithTheLastButton)
{
    for (const bool viaClose : {false, true}) {
        // The last button is Cancel, which gives mode 0. Starting from -1 tells that answer from
        // no answer.
        int mode = -1;
        Alert::shared().chooseConnectionMode("How?", [&](int m) { mode = m; });
        AlertDialog* dialog = shownDialog();
        ASSERT_NE(dialog, nullptr);
        if (viaClose) {
            dialog->close();
        } else {
            // The key is sent straight to the dialog, so the test does not depend on which widget
            // has the keyboard focus.
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(dialog, &escape);
        }
        EXPECT_EQ(mode, 0) << (viaClose ? "close" : "escape");
        drainEvents();
    }
    // A single button is the answer to Escape as well.
    std::optional<bool> ok;
    Alert::shared().showAlert(AlertPresenter::system, AlertStyle::warning, "T", "M", [&](bool value) { ok = value; });
    AlertDialog* dialog = shownDialog();
    ASSERT_NE(dialog, nullptr);
    // With one button the last is also the first, so dismissing the dialog answers true. A caller
    // cannot tell it from a click on OK.
    dialog->reject();
    EXPECT_EQ(ok, std::optional<bool>(true));
}

TEST_F(HouseAlerts, PanelsFollowOneAnotherAndAGoneWindowStillAnswers)
{
    // Each question adds its own number, times ten for a no to the second or third, so the list
    // shows who answered, what, and in which order.
    QList<int> answers;
    Alert::shared().showYesNoQuestion("First", "1", [&](bool yes) { answers << (yes ? 1 : 0); });
    Alert::shared().showYesNoQuestion("Second", "2", [&](bool yes) { answers << (yes ? 2 : 20); });
    AlertDialog* first = shownDialog();
    ASSERT_NE(first, nullptr);
    drainEvents();
    EXPECT_EQ(display().current(), first);
    // The count leaves out the open dialog: two questions were asked, one is up and one waits.
    EXPECT_EQ(display().waitingCount(), 1);
    EXPECT_EQ(first->messageLabel()->text(), "First");
    QTest::mouseClick(first->buttons().first(), Qt::LeftButton);
    // The next question opens by itself once the first is answered; its own answer is still
    // missing from the list.
    AlertDialog* second = shownDialog();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->messageLabel()->text(), "Second");
    EXPECT_EQ(answers, (QList<int>{1}));

    // Its window goes while it is open: the caller hears "NO".
    auto* other = new QWidget();
    other->show();
    // The new window becomes the active one, so the third question opens over it. The second
    // dialog is already open and keeps its window.
    QApplication::setActiveWindow(other);
    // The second button is NO, which adds 20.
    QTest::mouseClick(second->buttons().at(1), Qt::LeftButton);
    EXPECT_EQ(answers, (QList<int>{1, 20}));
    Alert::shared().showYesNoQuestion("Third", "3", [&](bool yes) { answers << (yes ? 3 : 30); });
    AlertDialog* third = shownDialog();
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->parentWidget(), other);
    // The dialog is a child of this window and is deleted with it, so the pointer to it must not
    // be used afterwards. The answer has to arrive during the deletion: no events run before the
    // check, and 30 is the value for NO.
    delete other;
    EXPECT_EQ(answers, (QList<int>{1, 20, 30}));
    EXPECT_EQ(display().current(), nullptr);
}

TEST_F(HouseAlerts, TheCustomAlertWindowIsKeptAsAScreen)
{
    Alert::shared().showDoneCancelAlert(AlertPresenter::custom, "Remove camera",
                                        "Do you want to remove \"Classroom 3\" from your camera list?", [](bool) {});
    // The assertion also protects the wait below, which uses the alert without testing it for
    // null.
    ASSERT_TRUE(TestEnvironment::waitFor([] { return Alert::shared().presentedCustomAlert() != nullptr; }));
    // The fade has ended once its effect is gone.
    TestEnvironment::waitFor([] { return Alert::shared().presentedCustomAlert()->graphicsEffect() == nullptr; }, 1000);
    EXPECT_TRUE(SavedScreens::save(&window, QStringLiteral("alert-custom-window")));
}

// A question asked from a popup menu outlives the menu, which closes as the question opens.
TEST_F(HouseAlerts, ASheetAskedFromAPopupGoesOverItsWindowAndOutlivesIt)
{
    // A popup is a window of its own even though it has a parent, so the widget inside it belongs
    // to the popup first. The question must look past it to the main window.
    auto* popup = new QFrame(&window, Qt::Popup);
    auto* inside = new QWidget(popup);
    popup->show();
    std::optional<bool> yes;
    Alert::shared().showYesCancelSheet(AlertPresenter::system, inside, "Delete Files", "Sure?",
                                       [&](bool value) { yes = value; });
    AlertDialog* dialog = shownDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->parentWidget(), &window);
    // A dialog parented to the popup would be deleted here along with it, and the question would
    // be lost.
    delete popup;
    drainEvents();
    // Makes sure the dialog is still the open one before the click goes through its pointer.
    ASSERT_EQ(display().current(), dialog);
    QTest::mouseClick(dialog->buttons().first(), Qt::LeftButton);
    EXPECT_EQ(yes, std::optional<bool>(true));
}
