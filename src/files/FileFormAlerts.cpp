/*
 * Wraps the shared alert and the drive-host ping, so that a form passes only its texts and what
 * should happen next.
 */
#include "FileFormAlerts.h"

#include "store/LibraryTexts.h"
#include "store/Utilize.h"
#include "widgets/Alert.h"
#include "widgets/LoaderView.h"

#include <QCoreApplication>
#include <QPointer>

namespace FileFormAlerts {

void showNoInternetConnection(std::function<void()> afterOk)
{
    Alert::shared().showAlert(AlertPresenter::system, AlertStyle::warning,
                              QCoreApplication::translate("FileForms", "No Internet Connection"),
                              QCoreApplication::translate("FileForms", "Please check your internet connection"),
                              [afterOk = std::move(afterOk)](bool) {
                                  // The loader goes first, so afterOk can put up a new one without
                                  // losing it again.
                                  LoaderView::shared().hideLoader();
                                  if (afterOk)
                                      afterOk();
                              });
}

void showFailure(const QString& title, const QString& message)
{
    Alert::shared().showAlert(AlertPresenter::system, AlertStyle::warning, title, message);
}

void checkDriveHost(const QString& drive, const QObject* context, std::function<void(bool)> done)
{
    if (drive == LibraryTexts::kMyDrive) {
        done(true);
        return;
    }
    QPointer<const QObject> guard(context);
    // Only a weak pointer to context crosses the wait; with a null context the answer is dropped.
    // done is called unchecked, so it must not be empty.
    Utilize::shared().pingDriveHost([guard, done = std::move(done)](bool reachable) {
        if (guard)
            done(reachable);
    });
}

}
