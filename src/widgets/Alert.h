#pragma once

#include "AlertDisplay.h"
#include "AlertMessageViewControllerDelegate.h"
#include "AlertMessageWindowControllerDelegate.h"

#include <QCoreApplication>
#include <QPointer>
#include <QString>

#include <functional>

class AlertMessageViewController;
class QWidget;

// Who shows an alert: the system panel or the application's own alert window (one at a time). Any other value
// shows nothing and never completes.
enum class AlertPresenter : int {
    system = 0,
    custom = 1,
};

// The one place where screens ask or tell the user something modally. Every operation may be called from any
// thread: it copies its arguments and runs on the main thread later, in call order. Answers arrive through the
// completion, on the main thread.
//
// Tests answer alerts without a person: system panels go to AlertDisplay::shared(), so a test installs a fake
// display with AlertDisplay::setShared() and answers each recorded panel; a custom alert is an ordinary child
// widget of the first window, reachable through presentedCustomAlert(), whose buttons a test clicks.
class Alert : public AlertMessageViewControllerDelegate, public AlertMessageWindowControllerDelegate {
    Q_DECLARE_TR_FUNCTIONS(Alert)
public:
    using Completion = std::function<void(bool)>;

    static Alert& shared();
    // Tests: drop a stored completion and close a custom alert on screen.
    static void resetShared();

    void showAlert(AlertPresenter type, AlertStyle style, const QString& title, const QString& message);
    void showAlert(AlertPresenter type, AlertStyle style, const QString& title, const QString& message,
                   Completion completion);
    void showDoneAlert(AlertPresenter type, AlertStyle style, const QString& title, const QString& message,
                       Completion completion = {});
    void showDoneCancelAlert(AlertPresenter type, const QString& title, const QString& message, Completion completion);
    void showClearAllAlert(AlertPresenter type, const QString& title, const QString& message, Completion completion);
    // With the system presenter the panel is a sheet on view's window; a view in no shown window gets nothing.
    void showYesCancelSheet(AlertPresenter type, QWidget* view, const QString& title, const QString& message,
                            Completion completion);
    void showInformation(const QString& message);
    void showCancelWarning(const QString& message, Completion completion);
    void showYesNoQuestion(const QString& title, const QString& message, Completion completion);
    void showSendCancelQuestion(const QString& title, const QString& message, Completion completion);
    // 1 for "AP Mode", 2 for "Stationary Mode", 0 for "Cancel".
    void chooseConnectionMode(const QString& message, std::function<void(int)> completion);

    void acceptBtnTapped() override;
    void cancelBtnTapped() override;

    // The custom alert on screen, if any.
    AlertMessageViewController* presentedCustomAlert() const;
    // The window a custom alert appears over: the first shown window of the application.
    static QWidget* hostWindow();

    // The completion of the custom alert on screen.
    Completion complete;

private:
    struct Request {
        AlertPresenter type;
        AlertPanel panel;
        QPointer<QWidget> sheetView;
        bool asSheet = false;
        std::function<void(int)> answered;
    };
    void present(Request request);
    void presentCustom(const QString& title, const QString& message, const QString& acceptTitle,
                       const QString& cancelTitle, Completion completion);
    static std::function<void(int)> firstButtonIsTrue(Completion completion);
};
