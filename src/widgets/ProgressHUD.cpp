/*
 * Dims a view and fades a spinner box in and out above it. One opacity effect drives both: the
 * animation changes the effect on the box, and each change repaints the cover, whose alpha is
 * computed from the same value. Showing and hiding share m_animation and stop a running fade
 * before starting from the opacity it reached. Hiding ends in finishHiding, which may schedule the
 * overlay's deletion, so a plain pointer to it can dangle afterwards.
 */
#include "ProgressHUD.h"

#include "NLSpinner.h"
#include "WidgetStyle.h"
#include "core/Timing.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPainter>
#include <QPropertyAnimation>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace {
constexpr double kFadeSeconds = 0.3;
}

ProgressHUD* ProgressHUD::showHUDAddedTo(QWidget* view, bool animated)
{
    if (!view)
        return nullptr;
    auto* hud = new ProgressHUD(view);
    hud->showAnimated(animated);
    return hud;
}

ProgressHUD::ProgressHUD(QWidget* view) : CoverOverlay(view)
{
    setObjectName(QStringLiteral("progressHUD"));
    // The cover is modal: it takes the clicks meant for the view below.
    setAttribute(Qt::WA_NoMousePropagation);
    setFocusPolicy(Qt::StrongFocus);

    m_box = new QWidget(this);
    m_box->setObjectName(QStringLiteral("hudBox"));
    m_box->setAttribute(Qt::WA_StyledBackground);
    // The id selector keeps the border and background off the label and spinner inside the box.
    m_box->setStyleSheet(QStringLiteral("#hudBox { background: rgba(255, 255, 255, 245); border: 1px solid rgb(173, 189, 204);"
                                        " border-radius: 12px; }"));
    m_box->setMinimumWidth(150);
    m_box->setMaximumWidth(320);
    auto* layout = new QVBoxLayout(m_box);
    layout->setContentsMargins(24, 22, 24, 18);
    layout->setSpacing(12);
    m_spinner = new NLSpinner(m_box);
    m_spinner->setFixedSize(44, 44);
    m_spinner->setForegroundColor(WidgetStyle::primaryColor());
    layout->addWidget(m_spinner, 0, Qt::AlignHCenter);
    m_label = new QLabel(m_box);
    m_label->setTextFormat(Qt::PlainText);
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setWordWrap(true);
    m_label->setFont(WidgetStyle::font(15, QFont::DemiBold));
    m_label->setStyleSheet(QStringLiteral("color: rgb(12, 0, 51); background: transparent;"));
    layout->addWidget(m_label);

    auto* outer = new QVBoxLayout(this);
    outer->addStretch(1);
    outer->addWidget(m_box, 0, Qt::AlignCenter);
    outer->addStretch(1);

    // The box fades through an effect of its own; the dim behind it fades with its alpha. An effect on the whole
    // cover would draw the cover into a picture of its size on every frame of the fade and of the spinner.
    m_opacity = new QGraphicsOpacityEffect(m_box);
    m_opacity->setOpacity(0.0);
    m_box->setGraphicsEffect(m_opacity);
    // The effect belongs to the box alone, so the cover must be told to redraw its dim.
    connect(m_opacity, &QGraphicsOpacityEffect::opacityChanged, this, qOverload<>(&QWidget::update));
    hide();
}

void ProgressHUD::setLabelText(const QString& text)
{
    m_label->setText(text);
    // Hiding an empty label also takes it out of the layout, so the box closes up around the
    // spinner.
    m_label->setVisible(!text.isEmpty());
}

QString ProgressHUD::labelText() const
{
    return m_label->text();
}

void ProgressHUD::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The alpha is 40 of 255 at full opacity and 20 at half.
    painter.fillRect(rect(), QColor(0, 0, 0, static_cast<int>(std::lround(40 * m_opacity->opacity()))));
}

void ProgressHUD::showAnimated(bool animated)
{
    m_hiding = false;
    // Stopping midway does not emit finished, so an interrupted fade-out does not reach
    // finishHiding. If it had got down to 0.4, an animated show goes on from 0.4 to 1.0.
    if (m_animation)
        m_animation->stop();
    raise();
    show();
    setFocus();
    m_spinner->startAnimation();
    if (!animated) {
        m_opacity->setOpacity(1.0);
        return;
    }
    m_animation = new QPropertyAnimation(m_opacity, "opacity", this);
    m_animation->setDuration(Timing::ms(kFadeSeconds));
    m_animation->setStartValue(m_opacity->opacity());
    m_animation->setEndValue(1.0);
    m_animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void ProgressHUD::hideAnimated(bool animated)
{
    m_hiding = true;
    if (m_animation)
        m_animation->stop();
    if (!animated) {
        finishHiding();
        return;
    }
    m_animation = new QPropertyAnimation(m_opacity, "opacity", this);
    m_animation->setDuration(Timing::ms(kFadeSeconds));
    m_animation->setStartValue(m_opacity->opacity());
    m_animation->setEndValue(0.0);
    connect(m_animation, &QPropertyAnimation::finished, this, &ProgressHUD::finishHiding);
    m_animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void ProgressHUD::hideAnimatedAfterDelay(bool animated, double delaySeconds)
{
    // Set before the delay, so isHiding() is already true while the timer runs. The overlay is the
    // timer's context, so nothing happens if it is destroyed first.
    m_hiding = true;
    QTimer::singleShot(Timing::ms(delaySeconds), this, [this, animated] { hideAnimated(animated); });
}

void ProgressHUD::finishHiding()
{
    m_spinner->stopAnimation();
    hide();
    if (m_removeFromSuperViewOnHide) {
        setParent(nullptr);
        // Deferred because this may run inside the finished signal of an animation that the
        // overlay owns.
        deleteLater();
    }
}
