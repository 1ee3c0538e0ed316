#include "CameraAlertPresenter.h"

#include "core/Singleton.h"

namespace {
CameraAlertPresenter*& installed()
{
    static CameraAlertPresenter* presenter = nullptr;
    return presenter;
}
}

void CameraAlertPresenter::showWarningAlert(const QString& title, const QString& message)
{
    VLOG_WARNING(QStringLiteral("%1: %2").arg(title, message));
}

CameraAlertPresenter& CameraAlertPresenter::shared()
{
    static CameraAlertPresenter fallback;
    return installed() ? *installed() : fallback;
}

void CameraAlertPresenter::setShared(CameraAlertPresenter* presenter)
{
    installed() = presenter;
}
