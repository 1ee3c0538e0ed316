/*
 * Builds and dresses the widgets of the forms from WidgetStyle's fonts, colours and button sheets,
 * holding no state; each widget made here belongs to the parent it is given.
 */
#include "FileFormStyle.h"

#include "widgets/WidgetStyle.h"

#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>

namespace FileFormStyle {

void styleForm(QWidget* form)
{
    // A plain QWidget paints a style sheet background only with this attribute; the auto-fill
    // below covers the palette route.
    form->setAttribute(Qt::WA_StyledBackground, true);
    form->setAutoFillBackground(true);
    QPalette palette = form->palette();
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::WindowText, WidgetStyle::navyColor());
    palette.setColor(QPalette::Text, WidgetStyle::navyColor());
    // The palette edited above is a copy, so nothing shows until it is set back.
    form->setPalette(palette);
    form->setFont(WidgetStyle::font(14));
}

QLabel* titleLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setFont(WidgetStyle::font(18, QFont::DemiBold));
    label->setStyleSheet(QStringLiteral("color: rgb(60, 38, 140);"));
    // Titles can be folder names; plain text keeps a name such as "<b>x</b>" from being rendered
    // as markup.
    label->setTextFormat(Qt::PlainText);
    return label;
}

void styleNameField(QLineEdit* field)
{
    field->setFont(WidgetStyle::font(15));
    field->setMinimumHeight(32);
    // The bottom border has to follow "border: none", which would otherwise erase it.
    field->setStyleSheet(QStringLiteral("QLineEdit { border: none; border-bottom: 2px solid rgb(60, 38, 204);"
                                        " background: white; color: rgb(12, 0, 51); padding: 2px 4px; }"));
}

QPushButton* primaryButton(const QString& text, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setStyleSheet(WidgetStyle::primaryPillButtonSheet(kButtonHeight));
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

QPushButton* outlineButton(const QString& text, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setStyleSheet(WidgetStyle::outlinePillButtonSheet(kButtonHeight));
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

QString menuRowSheet()
{
    // A pressed row is hovered too and both rules weigh the same, so the pressed rule must come
    // last to win.
    return QStringLiteral("QPushButton { text-align: left; border: none; border-radius: 6px; padding: 6px 10px;"
                          " background: white; color: rgb(12, 0, 51); font-family: 'Open Sans'; font-size: 14px; }"
                          "QPushButton:hover { background: rgb(236, 233, 248); color: rgb(60, 38, 140); }"
                          "QPushButton:pressed { background: rgb(222, 218, 242); }");
}

}
