#include "AlertDialog.h"

#include "DialogLook.h"
#include "WidgetStyle.h"

#include "core/StylePresets.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {
constexpr int kBadgeSide = 40;
constexpr int kMargin = 24;
constexpr int kBadgeGap = 16;
}

QString AlertDialog::badgeName(AlertStyle style)
{
    // As the platform the alerts come from draws them: the warning and informational styles carry the
    // application's neutral mark, only the critical style a caution sign. A success told in the default (warning)
    // style therefore never looks like a failure.
    return style == AlertStyle::critical ? QStringLiteral("critical") : QStringLiteral("note");
}

AlertDialog::AlertDialog(const AlertPanel& panel, QWidget* parent)
    : QDialog(parent)
    , m_panel(panel)
    , m_badge(new QLabel(this))
    , m_messageLabel(new QLabel(this))
    , m_informativeLabel(new QLabel(this))
{
    setObjectName(QStringLiteral("AlertDialog"));
    setWindowTitle(QApplication::applicationDisplayName());
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QStringLiteral("#AlertDialog { background: white; }"));

    m_badge->setObjectName(QStringLiteral("alertBadge"));
    m_badge->setFixedSize(kBadgeSide, kBadgeSide);
    m_badge->setPixmap(QIcon(QStringLiteral(":/widgets/alert-%1.svg").arg(badgeName(panel.style)))
                           .pixmap(QSize(kBadgeSide, kBadgeSide), devicePixelRatioF()));
    m_badge->setProperty("badge", badgeName(panel.style));

    // Titles and messages carry camera, network and file names: never read as markup.
    for (QLabel* label : {m_messageLabel, m_informativeLabel}) {
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    }
    m_messageLabel->setObjectName(QStringLiteral("alertMessage"));
    m_messageLabel->setFont(WidgetStyle::font(17, QFont::Bold));
    m_messageLabel->setStyleSheet(
        QStringLiteral("color: %1;").arg(StylePresets::darkVioletColour().name(QColor::HexRgb)));
    m_informativeLabel->setObjectName(QStringLiteral("alertInformative"));
    m_informativeLabel->setFont(WidgetStyle::font(14));
    m_informativeLabel->setStyleSheet(QStringLiteral("color: #46465a;"));
    const bool headline = !panel.messageText.isEmpty();
    m_messageLabel->setText(panel.messageText);
    m_messageLabel->setVisible(headline);
    m_informativeLabel->setText(panel.informativeText);
    m_informativeLabel->setVisible(!panel.informativeText.isEmpty());
    if (!headline) {
        // Alone, the message takes the headline's ink and sits level with the badge.
        m_informativeLabel->setFont(WidgetStyle::font(15));
        m_informativeLabel->setStyleSheet(
            QStringLiteral("color: %1;").arg(StylePresets::darkVioletColour().name(QColor::HexRgb)));
        m_informativeLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    }

    auto* texts = new QVBoxLayout;
    texts->setSpacing(8);
    texts->addWidget(m_messageLabel);
    texts->addWidget(m_informativeLabel);
    texts->addStretch(1);
    auto* top = new QHBoxLayout;
    top->setSpacing(kBadgeGap);
    top->addWidget(m_badge, 0, Qt::AlignTop);
    top->addLayout(texts, 1);

    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    row->addStretch(1);
    const QStringList titles = panel.buttons.isEmpty() ? QStringList{tr("OK")} : panel.buttons;
    // Laid out right to left: the first button, the default, sits at the right end.
    for (int i = int(titles.size()) - 1; i >= 0; --i) {
        auto* button = new QPushButton(titles.at(i), this);
        button->setObjectName(QStringLiteral("alertButton%1").arg(i));
        if (i == 0)
            DialogLook::applyPrimaryButton(button);
        else
            DialogLook::applySecondaryButton(button);
        button->setAutoDefault(i == 0);
        button->setDefault(i == 0);
        const int response = AlertDisplay::kFirstButtonReturn + i;
        connect(button, &QPushButton::clicked, this, [this, response] { done(response); });
        row->addWidget(button);
        m_buttons.prepend(button);
    }

    // Wide enough for the buttons in one row (three on the connection-mode question).
    const int width = std::max(kWidth, row->sizeHint().width() + 2 * kMargin);
    setFixedWidth(width);
    const int textWidth = width - 2 * kMargin - kBadgeSide - kBadgeGap;
    WidgetStyle::fitWrappedLabel(m_messageLabel, textWidth);
    WidgetStyle::fitWrappedLabel(m_informativeLabel, textWidth);
    if (!headline)
        m_informativeLabel->setFixedHeight(std::max(m_informativeLabel->minimumHeight(), kBadgeSide));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kMargin, kMargin, kMargin, 20);
    column->setSpacing(22);
    column->addLayout(top);
    column->addLayout(row);
    m_buttons.first()->setFocus();
}

void AlertDialog::reject()
{
    done(AlertDisplay::kFirstButtonReturn + int(m_buttons.size()) - 1);
}
