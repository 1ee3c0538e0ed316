/*
 * Builds the parts of the wizard's steps so that sizes, margins and colours are set in one place.
 * A step calls addPanel first, which gives the panel its vertical layout; the other functions
 * append to that layout, so the order of calls is the order on screen. Buttons go into the row
 * that addButtonRow returns. The widgets belong to their Qt parents, and callers keep the returned
 * pointers without deleting them.
 */
#include "APWizardLook.h"

#include "core/StylePresets.h"
#include "widgets/DialogLook.h"
#include "widgets/IconTable.h"
#include "widgets/NLSpinner.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int kPanelWidth = 560;
constexpr int kSpinnerSize = 44;
constexpr int kPictureSize = 96;

// Finds the panel only after the row has been added to the panel's layout; before that
// parentWidget is null and the button would be made without a parent.
QFrame* panelOf(QBoxLayout* row)
{
    return qobject_cast<QFrame*>(row->parentWidget());
}
}

namespace APWizardLook {

void applyStepBackground(QWidget* step, const QString& selector)
{
    // A plain QWidget subclass does not paint a style sheet background without this attribute. The
    // selector limits the rule to the step's class, so the panels inside keep their own look.
    step->setAttribute(Qt::WA_StyledBackground, true);
    step->setStyleSheet(QStringLiteral("%1 { background: %2; }")
                            .arg(selector, StylePresets::cardFillColour().name(QColor::HexRgb)));
}

QFrame* addPanel(QWidget* step, QBoxLayout* stepLayout, const QString& objectName)
{
    auto* panel = new QFrame(step);
    panel->setObjectName(objectName);
    DialogLook::applyCard(panel);
    panel->setFixedWidth(kPanelWidth);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(32, 28, 32, 24);
    layout->setSpacing(16);
    // The alignment keeps the panel at its fixed width in the middle of the step instead of in a
    // stretched cell.
    stepLayout->addWidget(panel, 0, Qt::AlignCenter);
    return panel;
}

QLabel* addTitle(QFrame* panel, const QString& text, const QString& objectName)
{
    auto* label = new QLabel(panel);
    label->setObjectName(objectName);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setAlignment(Qt::AlignHCenter);
    DialogLook::applyTitle(label);
    panel->layout()->addWidget(label);
    return label;
}

QLabel* addMessage(QFrame* panel, const QString& text, const QString& objectName)
{
    auto* label = new QLabel(panel);
    label->setObjectName(objectName);
    // Messages carry network and camera names.
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setAlignment(Qt::AlignHCenter);
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("font-size: 15px; color: %1; line-height: 150%;")
                             .arg(StylePresets::darkVioletColour().name(QColor::HexRgb)));
    panel->layout()->addWidget(label);
    return label;
}

NLSpinner* addSpinner(QFrame* panel)
{
    auto* spinner = new NLSpinner(panel);
    spinner->setObjectName(QStringLiteral("progressIndicator"));
    spinner->setFixedSize(kSpinnerSize, kSpinnerSize);
    spinner->setForegroundColor(StylePresets::brandColour());
    // The cast is needed because QLayout's addWidget takes no alignment. It holds for panels made
    // by addPanel, which have a QVBoxLayout.
    static_cast<QVBoxLayout*>(panel->layout())->addWidget(spinner, 0, Qt::AlignHCenter);
    return spinner;
}

void addFieldRow(QFrame* panel, const QString& caption, const QString& objectName, QWidget* field)
{
    auto* rowView = new QFrame(panel);
    rowView->setObjectName(objectName);
    auto* row = new QHBoxLayout(rowView);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(14);
    auto* label = new QLabel(caption, rowView);
    DialogLook::applyCaption(label);
    row->addWidget(label);
    // The field may arrive without a parent, as the network combo box does; from here on the row
    // owns it and deletes it. The stretch of 1 gives it the width the caption leaves.
    field->setParent(rowView);
    row->addWidget(field, 1);
    panel->layout()->addWidget(rowView);
}

QLabel* addPicture(QFrame* panel, const QString& imageName, const QString& objectName)
{
    auto* picture = new QLabel(panel);
    picture->setObjectName(objectName);
    picture->setPixmap(IconTable::icon(imageName).pixmap(kPictureSize, kPictureSize));
    picture->setAlignment(Qt::AlignHCenter);
    panel->layout()->addWidget(picture);
    return picture;
}

QBoxLayout* addButtonRow(QFrame* panel)
{
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    // The stretch comes first and pushes the buttons to the end of the row. They then stand in the
    // order they were added, so a caller adds Cancel before Connect.
    row->addStretch();
    static_cast<QVBoxLayout*>(panel->layout())->addLayout(row);
    return row;
}

QPushButton* addPrimaryButton(QBoxLayout* row, const QString& text, const QString& objectName)
{
    auto* button = new QPushButton(text, panelOf(row));
    button->setObjectName(objectName);
    DialogLook::applyPrimaryButton(button);
    row->addWidget(button);
    return button;
}

QPushButton* addSecondaryButton(QBoxLayout* row, const QString& text, const QString& objectName)
{
    auto* button = new QPushButton(text, panelOf(row));
    button->setObjectName(objectName);
    DialogLook::applySecondaryButton(button);
    row->addWidget(button);
    return button;
}

void setControlsEnabled(QWidget* view, bool enabled)
{
    // The search goes through nested rows too, while labels and spinners keep their state.
    // Enabling does not restore what was set before: the eye of an APSecretRow switched off by
    // setEditable(false) is switched on again, so a caller that needs it off must set that
    // afterwards.
    for (QWidget* child : view->findChildren<QWidget*>()) {
        if (qobject_cast<QAbstractButton*>(child) || qobject_cast<QLineEdit*>(child)
            || qobject_cast<QComboBox*>(child))
            child->setEnabled(enabled);
    }
}

} // namespace APWizardLook
