/*
 * Fades widgets by animating a graphics opacity effect, for toasts and for the activity overlay.
 * Both directions go through opacityAnimation, which first discards a fade found on the view, and
 * the animation's object name records its direction. A fade-out ends with its delegate removing
 * the view; a completed fade-in ends with its delegate making the view opaque. The animations are
 * children of the view and are destroyed with it.
 */
#include "ViewFadeExtensions.h"

#include "Toast/ActivityView.h"
#include "Toast/HideAnimationDelegate.h"
#include "Toast/IndicatorStyle.h"
#include "Toast/ShowAnimationDelegate.h"
#include "core/Timing.h"

#include <QGraphicsOpacityEffect>
#include <QPointer>
#include <QPropertyAnimation>
#include <QTimer>
#include <QWidget>

namespace {
const char* const kHideAnimation = "hide animation";
const char* const kShowAnimation = "show animation";

QGraphicsOpacityEffect* opacityEffect(QWidget* view)
{
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(view->graphicsEffect());
    if (!effect) {
        effect = new QGraphicsOpacityEffect(view);
        // The view takes ownership and deletes an effect of another kind that it had.
        view->setGraphicsEffect(effect);
    }
    return effect;
}

// A new animation under key replaces a running one, as a layer animation under the same key does.
QPropertyAnimation* opacityAnimation(QWidget* view, const char* key, double from, double to, double seconds,
                                     QEasingCurve::Type curve)
{
    for (const char* name : {kHideAnimation, kShowAnimation}) {
        if (auto* running = view->findChild<QPropertyAnimation*>(QLatin1String(name), Qt::FindDirectChildrenOnly)) {
            // Replaced, not finished: its end handling must not run.
            running->disconnect();
            // The disconnect has to come first: stop() emits stateChanged at once, and a
            // fade-out's delegate would then remove the view.
            running->stop();
            running->deleteLater();
        }
    }
    QGraphicsOpacityEffect* effect = opacityEffect(view);
    auto* animation = new QPropertyAnimation(effect, "opacity", view);
    animation->setObjectName(QLatin1String(key));
    animation->setStartValue(from);
    animation->setEndValue(to);
    animation->setDuration(Timing::ms(seconds));
    animation->setEasingCurve(curve);
    // Applied at once, so a fade-in waiting for its delay does not first show the view at full
    // opacity.
    effect->setOpacity(from);
    return animation;
}

void fadeOut(QWidget* view, double seconds)
{
    if (!view)
        return;
    QPropertyAnimation* animation = opacityAnimation(view, kHideAnimation, 0.8, 0.0, seconds, QEasingCurve::OutCubic);
    auto* delegate = new HideAnimationDelegate(view, animation);
    // Stopped early (its view's owner stopping it) or run to the end, the view goes.
    QObject::connect(animation, &QAbstractAnimation::stateChanged, delegate,
                     [delegate](QAbstractAnimation::State state) {
                         if (state == QAbstractAnimation::Stopped)
                             delegate->animationDidStop();
                     });
    animation->start();
}
}

void fadeOutAndRemove(QWidget* view)
{
    fadeOut(view, 1.0);
}

void fadeOutToast(QWidget* view)
{
    fadeOutAndRemove(view);
}

void fadeInActivity(QWidget* view, const IndicatorStyle& style)
{
    if (!view)
        return;
    QPropertyAnimation* animation =
        opacityAnimation(view, kShowAnimation, 0.0, 0.8, style.fadeInOutDuration(), QEasingCurve::Linear);
    auto* delegate = new ShowAnimationDelegate(view, animation);
    // Unlike the fade-out, this listens to finished, so an interrupted fade-in does not jump to
    // 1.0.
    QObject::connect(animation, &QAbstractAnimation::finished, delegate, &ShowAnimationDelegate::animationDidStop);
    QPointer<QPropertyAnimation> guard(animation);
    // The animation is the timer's context, so deleting it during the delay cancels the start.
    // Even a zero delay goes through the event loop.
    QTimer::singleShot(Timing::ms(style.fadeInOutDelay()), animation, [guard] {
        if (guard)
            guard->start();
    });
}

void fadeOutActivity(QWidget* view, const IndicatorStyle& style)
{
    fadeOut(view, style.fadeInOutDuration());
}

void showActivityOverlay(QWidget* view)
{
    if (!view)
        return;
    // Each call adds another overlay, owned by the view; hideActivityOverlay handles all that are
    // its direct children.
    auto* activity = new ActivityView(view);
    fadeInActivity(activity, defaultIndicatorStyle());
}

void hideActivityOverlay(QWidget* view)
{
    if (!view)
        return;
    const auto overlays = view->findChildren<ActivityView*>(QString(), Qt::FindDirectChildrenOnly);
    for (ActivityView* activity : overlays) {
        // An overlay already fading out is left alone, since a new fade would start again at 0.8.
        if (!activity->findChild<QPropertyAnimation*>(QLatin1String(kHideAnimation), Qt::FindDirectChildrenOnly))
            fadeOutActivity(activity, defaultIndicatorStyle());
    }
}
