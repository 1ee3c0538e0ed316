/*
 * Shows a toast over a given widget and fades it out after a delay; the two screenshot notes are
 * fixed messages sent through the same show().
 */
#include "CaptureToast.h"

#include "core/TextEnumerations.h"
#include "core/Timing.h"
#include "widgets/Toast/ToastView.h"
#include "widgets/ViewFadeExtensions.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

void CaptureToast::show(QWidget* over, const QString& message, double seconds)
{
    if (!over)
        return;
    auto* toast = new ToastView(message, over);
    toast->show();
    QPointer<QWidget> guard(toast);
    // The toast is the timer's context object, so if it is destroyed along with its parent before
    // the delay ends, the callback never runs.
    QTimer::singleShot(Timing::ms(seconds), toast, [guard] {
        if (guard)
            fadeOutToast(guard);
    });
}

void CaptureToast::showSaved(QWidget* over)
{
    show(over, localized(StatusMessage::screenshotSavedToScreenCapture));
}

void CaptureToast::showNotSaved(QWidget* over)
{
    show(over, QCoreApplication::translate("Localizable", "Your screenshot could not be saved"));
}
