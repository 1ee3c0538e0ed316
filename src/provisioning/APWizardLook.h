#pragma once

#include <QString>

class NLSpinner;
class QBoxLayout;
class QFrame;
class QLabel;
class QPushButton;
class QWidget;

// The look the wizard's steps share, from the style presets: a pale background with one white card in the middle
// at a time, the card's message, its spinner and its pill buttons.
namespace APWizardLook {

// The step's own background.
void applyStepBackground(QWidget* step, const QString& selector);
// A white card centred in the step's layout, with a vertical layout of its own.
QFrame* addPanel(QWidget* step, QBoxLayout* stepLayout, const QString& objectName);
QLabel* addTitle(QFrame* panel, const QString& text, const QString& objectName);
QLabel* addMessage(QFrame* panel, const QString& text, const QString& objectName);
NLSpinner* addSpinner(QFrame* panel);
// A caption and a field in a row of the card, the caption in the column the captions share.
void addFieldRow(QFrame* panel, const QString& caption, const QString& objectName, QWidget* field);
// The success picture.
QLabel* addPicture(QFrame* panel, const QString& imageName, const QString& objectName);
// A row of pill buttons at the foot of the card, right-aligned.
QBoxLayout* addButtonRow(QFrame* panel);
QPushButton* addPrimaryButton(QBoxLayout* row, const QString& text, const QString& objectName);
QPushButton* addSecondaryButton(QBoxLayout* row, const QString& text, const QString& objectName);
// Enables or disables every control under view, at any depth.
void setControlsEnabled(QWidget* view, bool enabled);

} // namespace APWizardLook
