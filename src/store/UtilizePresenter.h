#pragma once

#include <QObject>
#include <QString>

#include <functional>

// What the utilities need of the interface widgets: the yes/no question, and the toast with its fade. The widget
// layer installs its implementation at start-up. Until then the question logs and answers NO (nothing is
// deleted on a guess) and no toast is shown.
class UtilizePresenter {
public:
    virtual ~UtilizePresenter() = default;

    // Asks on the main thread; completion gets true for "YES".
    virtual void showYesNoQuestion(const QString& title, const QString& message, std::function<void(bool)> completion);
    // Adds a toast with the text to the container view and returns it; nullptr when none could be made.
    virtual QObject* makeToast(QObject* containerView, const QString& message);
    // Fades the view out and removes it at the end of the fade.
    virtual void fadeOut(QObject* view);

    static UtilizePresenter& shared();
    // Not owned; nullptr restores the default.
    static void setShared(UtilizePresenter* presenter);
};
