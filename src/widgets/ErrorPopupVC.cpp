/*
 * Darkens its own area with half-transparent black and centres a white box on it that holds an
 * icon, two texts, a try button and a close button. A click on the close button runs
 * closeBtnAction, which clears the shared popup flag, tells the delegate and then removes the
 * popup. The try button gets no handler here; whoever shows the popup reaches it through tryBtn().
 * The flags object is held by reference, so it must outlive the popup.
 */
#include "ErrorPopupVC.h"

#include "ErrorPopupVCDelegate.h"
#include "IconTable.h"
#include "WidgetStyle.h"
#include "core/InterfaceFlags.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
constexpr int kTryButtonHeight = 38;
constexpr int kBoxWidth = 400;
// The texts keep clear of the close button's column on the right.
constexpr int kTextRightInset = 14;
}

ErrorPopupVC::ErrorPopupVC(InterfaceFlags& flags, QWidget* parent)
    : CoverOverlay(parent),
      m_flags(flags),
      m_errorView(new QWidget(this)),
      m_closeBtn(new QToolButton(m_errorView)),
      m_iconLabel(new QLabel(m_errorView)),
      m_titleLabel(new QLabel(tr("Camera not found"), m_errorView)),
      m_messageLabel(new QLabel(tr("The USB camera is no longer connected. Connect it again and try once more."),
                                m_errorView)),
      m_tryBtn(new QPushButton(tr("Try Again"), m_errorView))
{
    setObjectName(QStringLiteral("ErrorPopup"));
    // A press on the dimmed area stops here instead of travelling up to the parent widget.
    setAttribute(Qt::WA_NoMousePropagation);
    m_errorView->setObjectName(QStringLiteral("errorView"));
    m_errorView->setAttribute(Qt::WA_StyledBackground);
    // The #errorView selector limits the rule to the box itself; without it the labels and buttons
    // inside would take the white background and rounded corners too.
    m_errorView->setStyleSheet(QStringLiteral("#errorView { background: white; border-radius: 5px; }"));
    m_errorView->setFixedWidth(kBoxWidth);

    m_closeBtn->setIcon(IconTable::icon(QStringLiteral("close")));
    m_closeBtn->setIconSize({16, 16});
    m_closeBtn->setFixedSize(28, 28);
    m_closeBtn->setToolTip(tr("Close"));
    m_closeBtn->setStyleSheet(WidgetStyle::flatIconButtonSheet());
    m_iconLabel->setPixmap(IconTable::icon(QStringLiteral("error")).pixmap(48, 48));
    m_iconLabel->setAlignment(Qt::AlignCenter);
    for (QLabel* label : {m_titleLabel, m_messageLabel}) {
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignCenter);
    }
    m_titleLabel->setFont(WidgetStyle::font(18, QFont::Bold));
    m_titleLabel->setStyleSheet(QStringLiteral("color: rgb(12, 0, 51);"));
    m_messageLabel->setFont(WidgetStyle::font(14));
    m_messageLabel->setStyleSheet(QStringLiteral("color: rgb(70, 70, 90);"));
    m_tryBtn->setFixedHeight(kTryButtonHeight);
    m_tryBtn->setMinimumWidth(140);
    m_tryBtn->setCursor(Qt::PointingHandCursor);

    auto* closeRow = new QHBoxLayout();
    closeRow->addStretch(1);
    closeRow->addWidget(m_closeBtn);
    auto* box = new QVBoxLayout(m_errorView);
    // The right margin is smaller than the left so that the close button sits near the corner. The
    // content below adds its own inset, and 10 + 14 = 24 matches the left margin, which keeps the
    // texts centred in the box.
    box->setContentsMargins(24, 10, 10, 24);
    box->setSpacing(10);
    box->addLayout(closeRow);
    auto* content = new QVBoxLayout();
    content->setContentsMargins(0, 0, kTextRightInset, 0);
    content->setSpacing(10);
    content->addWidget(m_iconLabel);
    content->addWidget(m_titleLabel);
    content->addWidget(m_messageLabel);
    content->addSpacing(8);
    content->addWidget(m_tryBtn, 0, Qt::AlignHCenter);
    box->addLayout(content);
    // 400 - 24 - 10 - 14 = 352 pixels for the wrapped texts. It is read back from the margins, so
    // changing those keeps the label fitting right.
    const int textWidth = kBoxWidth - box->contentsMargins().left() - box->contentsMargins().right() - kTextRightInset;
    WidgetStyle::fitWrappedLabel(m_titleLabel, textWidth);
    WidgetStyle::fitWrappedLabel(m_messageLabel, textWidth);
    auto* outer = new QVBoxLayout(this);
    outer->addStretch(1);
    outer->addWidget(m_errorView, 0, Qt::AlignCenter);
    outer->addStretch(1);

    connect(m_closeBtn, &QToolButton::clicked, this, &ErrorPopupVC::closeBtnAction);
}

void ErrorPopupVC::resizeEvent(QResizeEvent* event)
{
    CoverOverlay::resizeEvent(event);
    // A pill: the corner radius is half the button's height.
    m_tryBtn->setStyleSheet(WidgetStyle::primaryPillButtonSheet(m_tryBtn->height()));
}

void ErrorPopupVC::closeBtnAction()
{
    // A second call, such as another click before the popup is gone, must not notify the delegate
    // twice.
    if (m_closed)
        return;
    m_closed = true;
    m_flags.isPopupShown = false;
    // The flag is already cleared here, so a delegate that looks at it sees no popup shown.
    // Removal comes last because the members are still needed until then.
    if (delegate)
        delegate->dismissErrorPopup();
    removeAndDelete();
}

void ErrorPopupVC::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgbF(0, 0, 0, 0.5f));
}
