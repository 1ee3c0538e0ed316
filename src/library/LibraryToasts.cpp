/*
 * Shows a passing refusal message over a grid.
 */
#include "LibraryToasts.h"

#include "core/Timing.h"
#include "store/LibraryTexts.h"
#include "widgets/Toast/ToastView.h"
#include "widgets/ViewFadeExtensions.h"

#include <QPointer>
#include <QTimer>

namespace LibraryToasts {

void showMoveRefused(QWidget* view)
{
    auto* toast = new ToastView(LibraryTexts::localized("File to File or Folder to File move is not supported"), view);
    toast->show();
    QPointer<ToastView> guard(toast);
    // With view as context, the timer does nothing once view is destroyed; guard covers a toast
    // deleted sooner.
    QTimer::singleShot(Timing::ms(1.0), view, [guard] {
        if (guard)
            fadeOutToast(guard);
    });
}
}
