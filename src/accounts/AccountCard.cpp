#include "AccountCard.h"

#include <QVBoxLayout>
#include <QWidget>

#include "widgets/DialogLook.h"

namespace AccountCard {

QVBoxLayout* makeForm(QWidget* screen, const QString& cardName)
{
    screen->setAttribute(Qt::WA_StyledBackground, true);
    screen->setStyleSheet(QStringLiteral("#%1 { background: white; }").arg(screen->objectName()));
    auto* outer = new QVBoxLayout(screen);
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

} // namespace AccountCard
