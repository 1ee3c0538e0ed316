/*
 * Builds the sign-in card and fills it from the top down. makeForm comes first, because addTitle
 * and addField find the card through the parent widget of the layout it returns.
 */
#include "AccountCard.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QWidget>

#include "widgets/DialogLook.h"

namespace AccountCard {

QVBoxLayout* makeForm(QWidget* screen, const QString& cardName)
{
    screen->setAttribute(Qt::WA_StyledBackground, true);
    // The id selector keeps the white background from spreading to the card and its fields.
    screen->setStyleSheet(QStringLiteral("#%1 { background: white; }").arg(screen->objectName()));
    auto* outer = new QVBoxLayout(screen);
    // Equal stretches above and below keep the card vertically centred at any window height.
    outer->addStretch();
    auto* card = new QWidget(screen);
    card->setObjectName(cardName);
    card->setFixedWidth(420);
    DialogLook::applyCard(card);
    auto* form = new QVBoxLayout(card);
    form->setContentsMargins(32, 28, 32, 28);
    form->setSpacing(8);
    outer->addWidget(card, 0, Qt::AlignHCenter);
    outer->addStretch();
    return form;
}

QLabel* addTitle(QVBoxLayout* form, const QString& text)
{
    auto* title = new QLabel(text, form->parentWidget());
    DialogLook::applyTitle(title);
    form->addWidget(title);
    return title;
}

QLineEdit* addField(QVBoxLayout* form, const QString& objectName, const QString& placeholder)
{
    auto* field = new QLineEdit(form->parentWidget());
    field->setObjectName(objectName);
    field->setPlaceholderText(placeholder);
    DialogLook::applyField(field);
    form->addWidget(field);
    return field;
}

} // namespace AccountCard
