#pragma once

#include "ProgressHUD.h"

#include <QPointer>
#include <QString>

class QWidget;

// The application's one loading overlay. Callers on any thread ask for it; every request hops to the main thread,
// even from there, and takes effect in call order. Only one overlay is tracked at a time.
class LoaderView {
public:
    virtual ~LoaderView() = default;

    static LoaderView& shared();
    // Tests install a recording fake (not owned); nullptr returns to the real one.
    static void setShared(LoaderView* loader);
    // Tests: forget the tracked overlay of the real instance and drop an installed fake.
    static void resetShared();

    virtual void showLoader(QWidget* view, const QString& title);
    virtual void hideLoader();
    virtual void hideLoaderAfterDelay();

    // The overlay currently tracked (main thread only).
    ProgressHUD* progressHUD() const { return m_progressHUD; }

private:
    void hide(bool afterDelay);

    // A weak pointer: an overlay that went away with its view must not block every later one.
    QPointer<ProgressHUD> m_progressHUD;
};
