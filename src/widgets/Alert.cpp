/*
 * Puts questions and notices to the user by one of two routes. The system route packs texts and
 * buttons into a Request, and present() hands its panel to AlertDisplay; the answer comes back as
 * a button number that is translated for the caller. The custom route, presentCustom(), lays an
 * AlertMessageViewController over hostWindow() and keeps the caller's completion in the shared
 * member complete until acceptBtnTapped() or cancelBtnTapped() uses it. Both routes go through
 * onMain(), so widgets and complete are handled there whichever thread asked.
 */
#include "Alert.h"

#include "AlertMessageViewController.h"
#include "core/MainThread.h"
#include "core/Singleton.h"

#include <QApplication>
#include <QMainWindow>
#include <QWidget>

namespace {
// The custom alert fades in while its box slides down.
constexpr double kPresentSeconds = 0.3;
}

Alert& Alert::shared()
{
    static Alert alert;
    return alert;
}

void Alert::resetShared()
{
    Alert& alert = shared();
    // The completion is dropped without being called, so its caller gets no answer.
    alert.complete = {};
    if (AlertMessageViewController* onScreen = alert.presentedCustomAlert()) {
        // Cleared before the removal, so the alert cannot call back into this object on its way
        // out.
        onScreen->delegate = nullptr;
        onScreen->removeAndDelete();
    }
}

// Prefers the active window, then a shown main window, then the first other shown window or dialog
// in Qt's list; null when there is none.
QWidget* Alert::hostWindow()
{
    // The window the user works in (the live view over the main window, say) carries the alert.
    if (QWidget* active = QApplication::activeWindow();
        active && active->isVisible() && active->windowType() != Qt::Popup && active->windowType() != Qt::ToolTip)
        return active;
    QWidget* fallback = nullptr;
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget* window : windows) {
        // Popups and tooltips are passed over because they vanish by themselves and would take an
        // alert inside them along.
        if (!window->isVisible() || window->windowType() == Qt::Popup || window->windowType() == Qt::ToolTip)
            continue;
        if (qobject_cast<QMainWindow*>(window))
            return window;
        // Only remembered, since a main window may come later in the list: with a dialog listed
        // first and a main window second, the main window is returned.
        if (!fallback && (window->windowType() == Qt::Window || window->windowType() == Qt::Dialog))
            fallback = window;
    }
    return fallback;
}

// Looks only among the direct children of the window hostWindow() picks at this moment.
AlertMessageViewController* Alert::presentedCustomAlert() const
{
    QWidget* host = hostWindow();
    return host ? host->findChild<AlertMessageViewController*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

std::function<void(int)> Alert::firstButtonIsTrue(Completion completion)
{
    // Wrapping an empty completion would give a function that looks callable but throws when the
    // answer arrives, so empty stays empty.
    if (!completion)
        return {};
    // Any response other than the first button counts as false, so the button that confirms has to
    // come first in the panel.
    return [completion](int response) { completion(response == AlertDisplay::kFirstButtonReturn); };
}

void Alert::present(Request request)
{
    // The request is captured by value, because the caller's arguments may be gone by the time
    // this runs.
    onMain([this, request] {
        switch (request.type) {
        case AlertPresenter::system:
            if (request.asSheet) {
                // sheetView is a QPointer, so a view deleted while the request was waiting reads
                // as null here.
                QWidget* window = request.sheetView ? request.sheetView->window() : nullptr;
                // Without a shown window the request is dropped and its completion is never
                // called.
                if (!window || !window->isVisible())
                    return;
                AlertDisplay::shared().beginSheet(request.panel, window, request.answered);
            } else {
                AlertDisplay::shared().runModal(request.panel, request.answered);
            }
            return;
        case AlertPresenter::custom:
            // The custom alert never reaches here: the operations route it through presentCustom().
            return;
        }
    });
}

void Alert::presentCustom(const QString& title, const QString& message, const QString& acceptTitle,
                          const QString& cancelTitle, Completion completion)
{
    onMain([this, title, message, acceptTitle, cancelTitle, completion] {
        // A further hop, so a custom alert follows whatever the current main-thread work still queues.
        onMain([this, title, message, acceptTitle, cancelTitle, completion] {
            // Looked up only now, so the alert lands on the window in use when it appears, not
            // when it was asked for.
            QWidget* host = hostWindow();
            if (!host)
                return;
            // A request that finds a custom alert on this window is dropped, not queued, and its
            // completion never runs. Going on would overwrite complete and lose the answer to the
            // alert already showing.
            if (presentedCustomAlert())
                return;
            auto* content = new AlertMessageViewController();
            content->messageText = title;
            content->informative = message;
            content->acceptTitle = acceptTitle;
            content->cancelTitle = cancelTitle;
            content->delegate = this;
            // Stored after the checks above, so a dropped request leaves it untouched, and before
            // present(), so the answer finds it in place.
            complete = completion;
            content->present(host, kPresentSeconds);
        });
    });
}

namespace {
AlertPanel panel(AlertStyle style, const QString& title, const QString& message, QStringList buttons)
{
    return AlertPanel{style, title, message, std::move(buttons)};
}
}

void Alert::showAlert(AlertPresenter type, AlertStyle style, const QString& title, const QString& message)
{
    showAlert(type, style, title, message, Completion{});
}

void Alert::showAlert(AlertPresenter type, AlertStyle style, const QString& title, const QString& message,
                      Completion completion)
{
    // The custom alert has no use for the style. Its completion is passed unwrapped because its
    // buttons already answer true or false, while a panel's button number needs
    // firstButtonIsTrue().
    if (type == AlertPresenter::custom)
        return presentCustom(title, message, tr("OK"), QString(), completion);
    present({type, panel(style, title, message, {tr("OK")}), nullptr, false, firstButtonIsTrue(completion)});
}

void Alert::showDoneAlert(AlertPresenter type, AlertStyle style, const QString& title, const QString& message,
                          Completion completion)
{
    if (type == AlertPresenter::custom)
        return presentCustom(title, message, tr("Done"), QString(), completion);
    present({type, panel(style, title, message, {tr("Done")}), nullptr, false, firstButtonIsTrue(completion)});
}

void Alert::showDoneCancelAlert(AlertPresenter type, const QString& title, const QString& message, Completion completion)
{
    if (type == AlertPresenter::custom)
        return presentCustom(title, message, tr("Done"), tr("Cancel"), completion);
    // The order of the titles carries the meaning: Done is first and answers true, Cancel answers
    // false.
    present({type, panel(AlertStyle::warning, title, message, {tr("Done"), tr("Cancel")}), nullptr, false,
             firstButtonIsTrue(completion)});
}

void Alert::showClearAllAlert(AlertPresenter type, const QString& title, const QString& message, Completion completion)
{
    if (type == AlertPresenter::custom)
        return presentCustom(title, message, tr("Clear all"), tr("Cancel"), completion);
    present({type, panel(AlertStyle::informational, title, message, {tr("Clear all"), tr("Cancel")}), nullptr, false,
             firstButtonIsTrue(completion)});
}

void Alert::showYesCancelSheet(AlertPresenter type, QWidget* view, const QString& title, const QString& message,
                               Completion completion)
{
    // The custom alert ignores view and appears over hostWindow().
    if (type == AlertPresenter::custom)
        return presentCustom(title, message, tr("YES"), tr("Cancel"), completion);
    // The QPointer notices if view is deleted before the main thread gets to the request; a plain
    // pointer would dangle.
    present({type, panel(AlertStyle::warning, title, message, {tr("YES"), tr("Cancel")}), QPointer<QWidget>(view), true,
             firstButtonIsTrue(completion)});
}

void Alert::showInformation(const QString& message)
{
    present({AlertPresenter::system, panel(AlertStyle::warning, QString(), message, {tr("OK")}), nullptr, false, {}});
}

void Alert::showCancelWarning(const QString& message, Completion completion)
{
    present({AlertPresenter::system, panel(AlertStyle::informational, QString(), message, {tr("OK"), tr("Cancel")}),
             nullptr, false, firstButtonIsTrue(completion)});
}

void Alert::showYesNoQuestion(const QString& title, const QString& message, Completion completion)
{
    // YES stands first and gives true; NO gives false.
    present({AlertPresenter::system, panel(AlertStyle::informational, title, message, {tr("YES"), tr("NO")}), nullptr,
             false, firstButtonIsTrue(completion)});
}

void Alert::showSendCancelQuestion(const QString& title, const QString& message, Completion completion)
{
    present({AlertPresenter::system, panel(AlertStyle::informational, title, message, {tr("Send"), tr("Cancel")}),
             nullptr, false, firstButtonIsTrue(completion)});
}

void Alert::chooseConnectionMode(const QString& message, std::function<void(int)> completion)
{
    // Stays empty when no completion was given, so the panel is still shown but its answer goes
    // nowhere.
    std::function<void(int)> answered;
    if (completion) {
        answered = [completion](int response) {
            // Button numbers count up from kFirstButtonReturn, so the difference is the button's
            // position. The second button gives 1 and completes with 2; Cancel gives 2, falls to
            // the default and completes with 0, as does any unexpected response.
            switch (response - AlertDisplay::kFirstButtonReturn) {
            case 0:
                return completion(1);
            case 1:
                return completion(2);
            default:
                return completion(0);
            }
        };
    }
    present({AlertPresenter::system,
             panel(AlertStyle::informational, QString(), message, {tr("AP Mode"), tr("Stationary Mode"), tr("Cancel")}),
             nullptr, false, answered});
}

void Alert::acceptBtnTapped()
{
    VLOG_INFO(QStringLiteral("acceptBtnTapped"));
    if (Completion done = complete) {
        // Cleared before the call: a second tap then finds nothing to run, and a completion that
        // leads to another custom alert does not have its newly stored one wiped afterwards.
        complete = {};
        done(true);
    }
}

void Alert::cancelBtnTapped()
{
    VLOG_INFO(QStringLiteral("cancelBtnTapped"));
    // Takes and clears the completion in the same order as acceptBtnTapped(), so one alert gives
    // one answer whichever button comes first.
    if (Completion done = complete) {
        complete = {};
        done(false);
    }
}
