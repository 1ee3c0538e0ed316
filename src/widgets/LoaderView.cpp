/*
 * Tracks one progress overlay through a weak pointer. Showing does nothing while an overlay is
 * tracked; both ways of hiding go through hide(), which starts the overlay's own hiding and
 * forgets it. shared() prefers an installed loader, which must stay alive until it is replaced or
 * reset.
 */
#include "LoaderView.h"

#include "ProgressHUD.h"
#include "core/MainThread.h"
#include "core/Singleton.h"

#include <QWidget>

namespace {
constexpr double kHideDelaySeconds = 0.5;
LoaderView* g_installed = nullptr;

LoaderView& realLoader()
{
    static LoaderView loader;
    return loader;
}
}

LoaderView& LoaderView::shared()
{
    return g_installed ? *g_installed : realLoader();
}

void LoaderView::setShared(LoaderView* loader)
{
    g_installed = loader;
}

void LoaderView::resetShared()
{
    g_installed = nullptr;
    realLoader().m_progressHUD = nullptr;
}

void LoaderView::showLoader(QWidget* view, const QString& title)
{
    // The view may be destroyed before the closure runs; the weak pointer then reads null and no
    // overlay is made.
    QPointer<QWidget> target(view);
    onMain([this, target, title] {
        if (m_progressHUD)
            return;
        VLOG_INFO(QStringLiteral("Loader Title ") + title);
        if (!target)
            return;
        ProgressHUD* hud = ProgressHUD::showHUDAddedTo(target, true);
        if (hud) {
            hud->setLabelText(title.isEmpty() ? QObject::tr("Loading") : title);
            hud->showAnimated(true);
            hud->setRemoveFromSuperViewOnHide(true);
        }
        m_progressHUD = hud;
    });
}

void LoaderView::hideLoader()
{
    hide(false);
}

void LoaderView::hideLoaderAfterDelay()
{
    hide(true);
}

void LoaderView::hide(bool afterDelay)
{
    onMain([this, afterDelay] {
        if (!m_progressHUD)
            return;
        if (afterDelay)
            m_progressHUD->hideAnimatedAfterDelay(true, kHideDelaySeconds);
        else
            m_progressHUD->hideAnimated(true);
        m_progressHUD->setRemoveFromSuperViewOnHide(true);
        // Forgotten at once, even when the hiding waits 0.5 s, so a new loader can be shown
        // meanwhile and a second hide does nothing.
        m_progressHUD = nullptr;
    });
}
