/*
 * Draws the password strength as a coloured dot, a word, a partly filled bar and the rule text.
 * passwordStrengthStatus takes the look from PasswordStrength and stores the bar's empty share;
 * placeBar turns that share into pixels, both then and whenever the meter is resized.
 */
#include "PasswordStrengthMeter.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QVBoxLayout>

#include "PasswordStrength.h"
#include "widgets/ViewStyleExtensions.h"

namespace {
QPixmap dot(const QColor& colour)
{
    QPixmap pixmap(12, 12);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    // The circle stays one pixel inside the 12 by 12 pixmap, which leaves room for its smoothed
    // edge.
    painter.drawEllipse(1, 1, 10, 10);
    return pixmap;
}
} // namespace

PasswordStrengthMeter::PasswordStrengthMeter(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("passwordStrengthView"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 4, 0, 4);
    layout->setSpacing(4);
    auto* row = new QHBoxLayout;
    m_image = new QLabel(this);
    m_image->setObjectName(QStringLiteral("passwordStrengthImg"));
    m_strength = new QLabel(this);
    m_strength->setObjectName(QStringLiteral("passwordStrengthlabel"));
    row->addWidget(m_image);
    row->addWidget(m_strength, 1);
    layout->addLayout(row);
    m_track = new QWidget(this);
    m_track->setObjectName(QStringLiteral("strengthTrack"));
    m_track->setFixedHeight(6);
    applyGreyRoundedStyle(m_track);
    // The bar is a child of the track but in no layout, so its geometry comes from placeBar alone.
    m_bar = new QWidget(m_track);
    m_bar->setObjectName(QStringLiteral("progressView"));
    m_bar->setAttribute(Qt::WA_StyledBackground, true);
    layout->addWidget(m_track);
    m_acceptance = new QLabel(this);
    m_acceptance->setObjectName(QStringLiteral("passwordAcceptanceLbl"));
    m_acceptance->setWordWrap(true);
    layout->addWidget(m_acceptance);
    m_bar->setStyleSheet(QStringLiteral("background: rgb(71,199,150); border-radius: 3px;"));
    hide();
}

QString PasswordStrengthMeter::strengthText() const
{
    return m_strength->text();
}

void PasswordStrengthMeter::passwordStrengthStatus(int length, const QString& value)
{
    const std::optional<PasswordStrength> look = PasswordStrength::forPassword(length, value);
    // From 16 characters on there is no look, so text, colours and bar all keep their last state.
    if (!look)
        return;
    m_acceptance->setText(QCoreApplication::translate(
        "AccountValidation",
        "A password must be at least 6 characters long. A password should contain characters from uppercase letters "
        "(A-Z), lowercase letters (a-z), numbers (0-9), and symbols (!, $, #, %)."));
    m_acceptance->setStyleSheet(QStringLiteral("color: %1;").arg(look->acceptanceColour.name()));
    // The English word is the translation key, so strengthText returns the translated word while
    // imageName stays English. The temporary UTF-8 bytes live until the end of the statement, long
    // enough for translate.
    m_strength->setText(QCoreApplication::translate("AccountValidation", look->text.toUtf8().constData()));
    m_strength->setStyleSheet(QStringLiteral("color: %1; font-weight: 600;").arg(look->textColour.name()));
    m_imageName = look->imageName;
    m_image->setPixmap(dot(look->barColour));
    m_bar->setStyleSheet(QStringLiteral("background: %1; border-radius: 3px;").arg(look->barColour.name()));
    // An absent share keeps the earlier one: a rejected password of 7 characters turns the bar red
    // without changing its width.
    if (look->trailingShare)
        m_trailingShare = *look->trailingShare;
    placeBar();
}

void PasswordStrengthMeter::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The bar's width is in pixels, so it has to be worked out again when the track gets wider or
    // narrower.
    placeBar();
}

void PasswordStrengthMeter::placeBar()
{
    const int width = m_track->width();
    // A share of 1.0, the starting value, gives an empty bar and 0.0 a full one. With a track 270
    // pixels wide and a share of 1 / 1.35 the bar is 70 pixels wide.
    m_bar->setGeometry(0, 0, qRound(width * (1.0 - m_trailingShare)), m_track->height());
}
