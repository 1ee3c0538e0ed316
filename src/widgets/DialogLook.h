#pragma once

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

// The house look of the application's dialogs and panels, from the style presets: white card, the dialog's title
// in the brand's dark violet, captions in grey, fields of one height with a pale rounded frame, and pill buttons
// (the main action filled with the brand colour, the others outlined).
namespace DialogLook {

inline constexpr int kFieldHeight = 36;
inline constexpr int kButtonHeight = 36;
inline constexpr int kCaptionWidth = 130;

// White rounded card with a pale border; the dialog's own background stays white.
void applyCard(QWidget* view);
void applyTitle(QLabel* label);
// A caption before a field, right-aligned in a column of one width so the fields line up.
void applyCaption(QLabel* label);
void applyNote(QLabel* label);
void applyWarning(QLabel* label);
// Drop-down lists take the house look from the application's style.
void applyField(QLineEdit* field);
void applyPrimaryButton(QPushButton* button);
void applySecondaryButton(QPushButton* button);
// A button that removes something: outlined, in red.
void applyDestructiveButton(QPushButton* button);

} // namespace DialogLook
