/*
 * Supplies the default presenter and the switch to an installed one. shared() chooses anew on each
 * call, so setShared takes effect from the next call.
 */
#include "UtilizePresenter.h"

#include "core/Singleton.h"

void UtilizePresenter::showYesNoQuestion(const QString& title, const QString& message,
                                         std::function<void(bool)> completion)
{
    VLOG_WARNING(QStringLiteral("No question can be shown: ") + title + QStringLiteral(" / ") + message);
    if (completion)
        completion(false);
}

QObject* UtilizePresenter::makeToast(QObject* /*containerView*/, const QString& message)
{
    VLOG_WARNING(QStringLiteral("No toast can be shown: ") + message);
    return nullptr;
}

void UtilizePresenter::fadeOut(QObject* /*view*/)
{
}

namespace {
// Returns a reference to the one static pointer, so shared() reads the same slot that setShared()
// writes.
UtilizePresenter*& installed()
{
    static UtilizePresenter* presenter = nullptr;
    return presenter;
}
}

UtilizePresenter& UtilizePresenter::shared()
{
    static UtilizePresenter fallback;
    return installed() ? *installed() : fallback;
}

void UtilizePresenter::setShared(UtilizePresenter* presenter)
{
    // The installed presenter must outlive its use here, or be reset first.
    installed() = presenter;
}
