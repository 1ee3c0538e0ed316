/*
 * Builds an alert cover that reports its answer through a delegate, without blocking the caller.
 * The public fields are filled in first; present() then applies them to the widgets through
 * viewDidLoad(), lays the cover over the host and animates it in. The three buttons and the
 * Return, Enter and Escape keys lead to one of two handlers, which tell the delegate, if there is
 * one, and then call dismiss(). Both handlers check m_dismissed, so a press that comes after
 * dismissal is ignored.
 */
#include "AlertMessageViewController.h"

#include "AlertMessageViewControllerDelegate.h"
#include "IconTable.h"
#include "WidgetStyle.h"
#include "core/Timing.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
constexpr int kButtonHeight = 38;
constexpr int kSlideDistance = 24;
// The texts and buttons keep clear of the close button's column on the right.
constexpr int kTextRightInset = 18;
}

AlertMessageViewController::AlertMessageViewController(QWidget* parent)
    : CoverOverlay(parent),
      m_backgroundView(new QWidget(this)),
      m_closeButton(new QToolButton(m_backgroundView)),
      m_messageLabel(new QLabel(m_backgroundView)),
      m_informativeLabel(new QLabel(m_backgroundView)),
      m_acceptButton(new QPushButton(m_backgroundView)),
      m_cancelButton(new QPushButton(m_backgroundView))
{
    setObjectName(QStringLiteral("AlertMessage"));
    // Mouse events the cover leaves unhandled stop here instead of travelling on to the parent
    // widget.
    setAttribute(Qt::WA_NoMousePropagation);
    setFocusPolicy(Qt::StrongFocus);

    m_backgroundView->setObjectName(QStringLiteral("alertBackground"));
    m_backgroundView->setAttribute(Qt::WA_StyledBackground);
    // The #alertBackground selector keeps the border and rounded corners on the box itself; an
    // unscoped rule would apply to the labels and buttons inside it too.
    m_backgroundView->setStyleSheet(QStringLiteral("#alertBackground { background: white; border: 2px solid rgb(173, 189, 204);"
                                                   " border-radius: 15px; }"));
    m_backgroundView->setFixedWidth(kBoxWidth);

    m_closeButton->setIcon(IconTable::icon(QStringLiteral("alert_close")));
    m_closeButton->setIconSize({16, 16});
    m_closeButton->setFixedSize(28, 28);
    m_closeButton->setCursor(Qt::PointingHandCursor);
    m_closeButton->setStyleSheet(WidgetStyle::flatIconButtonSheet());

    for (QLabel* label : {m_messageLabel, m_informativeLabel}) {
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        label->setStyleSheet(QStringLiteral("background: transparent;"));
    }
    m_messageLabel->setFont(WidgetStyle::font(18, QFont::Bold));
    // This replaces the sheet set in the loop rather than adding to it, so the transparent
    // background has to be repeated.
    m_messageLabel->setStyleSheet(QStringLiteral("color: rgb(12, 0, 51); background: transparent;"));
    m_informativeLabel->setFont(WidgetStyle::font(14));
    m_informativeLabel->setStyleSheet(QStringLiteral("color: rgb(70, 70, 90); background: transparent;"));
    m_informativeLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);

    m_acceptButton->setStyleSheet(WidgetStyle::primaryPillButtonSheet(kButtonHeight));
    m_cancelButton->setStyleSheet(WidgetStyle::outlinePillButtonSheet(kButtonHeight));
    for (QPushButton* button : {m_acceptButton, m_cancelButton}) {
        button->setMinimumWidth(120);
        button->setCursor(Qt::PointingHandCursor);
    }
    // The scene's state: the cancel button shows only for two-button alerts.
    m_cancelButton->hide();

    auto* closeRow = new QHBoxLayout();
    closeRow->addStretch(1);
    closeRow->addWidget(m_closeButton);
    auto* buttonRow = new QHBoxLayout();
    buttonRow->setSpacing(14);
    buttonRow->addStretch(1);
    buttonRow->addWidget(m_cancelButton);
    buttonRow->addWidget(m_acceptButton);
    buttonRow->addStretch(1);
    auto* boxLayout = new QVBoxLayout(m_backgroundView);
    boxLayout->setContentsMargins(28, 10, 10, 26);
    boxLayout->setSpacing(10);
    boxLayout->addLayout(closeRow);
    auto* texts = new QVBoxLayout();
    // The inset of 18 plus the box's right margin of 10 equals its left margin of 28, so centred
    // text sits in the middle of the box.
    texts->setContentsMargins(0, 0, kTextRightInset, 0);
    texts->setSpacing(10);
    texts->addWidget(m_messageLabel);
    texts->addWidget(m_informativeLabel);
    boxLayout->addLayout(texts);
    boxLayout->addSpacing(12);
    auto* buttons = new QVBoxLayout();
    buttons->setContentsMargins(0, 0, kTextRightInset, 0);
    buttons->addLayout(buttonRow);
    boxLayout->addLayout(buttons);

    auto* outer = new QVBoxLayout(this);
    outer->addStretch(1);
    outer->addWidget(m_backgroundView, 0, Qt::AlignHCenter);
    outer->addStretch(1);

    connect(m_acceptButton, &QPushButton::clicked, this, &AlertMessageViewController::doneBtnIBAction);
    connect(m_cancelButton, &QPushButton::clicked, this, &AlertMessageViewController::cancelBtnIBAction);
    // Closing the box answers it as its cancel button does, so the caller always hears back.
    connect(m_closeButton, &QToolButton::clicked, this, &AlertMessageViewController::cancelBtnIBAction);
    // A child that is not explicitly hidden appears along with its parent, so this keeps the cover
    // out of sight when the parent is shown first.
    hide();
}

// Runs once per present(), so fields changed after that do not reach the widgets. An empty text or
// title leaves its widget hidden and takes no room in the layout.
void AlertMessageViewController::viewDidLoad()
{
    m_closeButton->setToolTip(tr("Close"));
    m_messageLabel->setText(messageText);
    m_messageLabel->setVisible(!messageText.isEmpty());
    m_informativeLabel->setText(informative);
    m_informativeLabel->setVisible(!informative.isEmpty());
    m_acceptButton->setText(acceptTitle);
    m_acceptButton->setVisible(!acceptTitle.isEmpty());
    if (!cancelTitle.isEmpty()) {
        m_cancelButton->setText(cancelTitle);
        m_cancelButton->show();
    }
    const QMargins box = m_backgroundView->layout()->contentsMargins();
    // 440 - 28 - 10 - 18 leaves 384 pixels. The margins are read back from the layout, so a change
    // to them carries through to the wrapping.
    const int textWidth = kBoxWidth - box.left() - box.right() - kTextRightInset;
    WidgetStyle::fitWrappedLabel(m_messageLabel, textWidth);
    WidgetStyle::fitWrappedLabel(m_informativeLabel, textWidth);
}

void AlertMessageViewController::present(QWidget* host, double durationSeconds)
{
    viewDidLoad();
    presentOver(host);
    m_acceptButton->setDefault(true);
    m_acceptButton->setFocus();

    m_opacity = new QGraphicsOpacityEffect(this);
    m_opacity->setOpacity(0.0);
    setGraphicsEffect(m_opacity);
    auto* group = new QParallelAnimationGroup(this);
    auto* fade = new QPropertyAnimation(m_opacity, "opacity", group);
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    fade->setDuration(Timing::ms(durationSeconds));
    group->addAnimation(fade);
    // Forces the layout to place the box now, so that pos() is its final place; otherwise the
    // slide could end at a position from before the layout ran.
    layout()->activate();
    const QPoint resting = m_backgroundView->pos();
    auto* slide = new QPropertyAnimation(m_backgroundView, "pos", group);
    // The box starts 24 pixels higher: one that rests at y = 200 begins at y = 176.
    slide->setStartValue(resting - QPoint(0, kSlideDistance));
    slide->setEndValue(resting);
    slide->setDuration(Timing::ms(durationSeconds));
    slide->setEasingCurve(QEasingCurve::OutCubic);
    group->addAnimation(slide);
    connect(group, &QAbstractAnimation::finished, this, [this] {
        // The effect only serves the fade; without it the box renders crisp and the layout owns its place again.
        setGraphicsEffect(nullptr);
        // Removing the effect also deleted it, so the pointer is cleared rather than left
        // dangling.
        m_opacity = nullptr;
        layout()->invalidate();
    });
    group->start(QAbstractAnimation::DeleteWhenStopped);
}

void AlertMessageViewController::doneBtnIBAction()
{
    if (m_dismissed)
        return;
    // The delegate is not owned and may be null, in which case the alert is just dismissed. It is
    // told before the cover is removed.
    if (delegate)
        delegate->acceptBtnTapped();
    dismiss();
}

void AlertMessageViewController::cancelBtnIBAction()
{
    if (m_dismissed)
        return;
    if (delegate)
        delegate->cancelBtnTapped();
    dismiss();
}

void AlertMessageViewController::dismiss()
{
    m_dismissed = true;
    removeAndDelete();
}

void AlertMessageViewController::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The grey covers 60 percent, so 40 percent of what lies below shows through: white comes out
    // at about 0.8 and black at about 0.4.
    painter.fillRect(rect(), QColor::fromRgbF(0.667f, 0.667f, 0.667f, 0.6f));
}

void AlertMessageViewController::keyPressEvent(QKeyEvent* event)
{
    // Escape counts as cancel only while the cancel button shows; in a one-button alert it goes on
    // to the base class, though the close button still cancels.
    if (event->key() == Qt::Key_Escape && m_cancelButton->isVisible()) {
        cancelBtnIBAction();
        return;
    }
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && m_acceptButton->isVisible()) {
        doneBtnIBAction();
        return;
    }
    CoverOverlay::keyPressEvent(event);
}
