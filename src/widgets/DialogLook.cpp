/*
 * Turns the style preset colours into style sheet text and sets it, with a few fixed sizes, on one
 * widget per call, replacing the style sheet that widget had. The button functions pass their own
 * colours to pill(), which adds the shared shape and the disabled look, while fieldRules() builds
 * the whole text for a field. The colours are written into the text at that moment, so a later
 * change of a preset needs another call.
 */
#include "DialogLook.h"

#include "core/StylePresets.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
QString hex(const QColor& colour)
{
    return colour.name(QColor::HexRgb);
}

const QColor kCaptionGrey(107, 104, 128);
const QColor kWarningRed(192, 57, 43);

// The rules land inside an open QPushButton block, and the brace after them closes whichever block
// is open last. Callers use that to end the first block themselves and leave a hover block open,
// so their text must lack its final brace. The disabled rule comes last so that it wins over
// hover.
void pill(QPushButton* button, const QString& rules)
{
    button->setFixedHeight(DialogLook::kButtonHeight);
    button->setMinimumWidth(110);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QPushButton { border-radius: %1px; padding: 0 22px; font-weight: 600;"
                                         " font-size: 14px; %2 }")
                              .arg(DialogLook::kButtonHeight / 2)
                              .arg(rules)
                          + QStringLiteral(" QPushButton:disabled { color: #b8b6c4; border-color: #dddbe4;"
                                           " background: #f3f2f6; }"));
}

// Each arg() call fills every place of the lowest marker left, so the calls must follow the order
// of the numbers. The style sheet height leaves out the 1px border: 36 - 2 gives 34, and the
// borders above and below bring the field back to 36.
QString fieldRules(const char* type)
{
    return QStringLiteral("%1 { min-height: %2px; max-height: %2px; padding: 0 10px; border: 1px solid %3;"
                          " border-radius: 8px; background: white; color: %4; font-size: 14px; }"
                          " %1:focus { border-color: %5; }"
                          " %1:disabled, %1[readOnly=\"true\"] { background: %6; color: %7; }")
        .arg(QLatin1String(type))
        .arg(DialogLook::kFieldHeight - 2)
        .arg(hex(StylePresets::paleBorderColour()))
        .arg(hex(StylePresets::darkVioletColour()))
        .arg(hex(StylePresets::brandColour()))
        .arg(hex(StylePresets::cardFillColour()))
        .arg(hex(kCaptionGrey));
}
} // namespace

namespace DialogLook {

void applyCard(QWidget* view)
{
    view->setAttribute(Qt::WA_StyledBackground, true);
    // The selector names the view itself, so its children do not get the border and the round
    // corners too. The object name is read here, so it must be set before this call.
    view->setStyleSheet(QStringLiteral("#%1 { background: white; border: 1px solid %2; border-radius: 14px; }")
                            .arg(view->objectName(), hex(StylePresets::paleBorderColour())));
}

void applyTitle(QLabel* label)
{
    label->setStyleSheet(QStringLiteral("font-size: 20px; font-weight: 700; color: %1;")
                             .arg(hex(StylePresets::darkVioletColour())));
}

void applyCaption(QLabel* label)
{
    label->setMinimumWidth(kCaptionWidth);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setStyleSheet(QStringLiteral("font-size: 13px; font-weight: 600; color: %1;").arg(hex(kCaptionGrey)));
}

void applyNote(QLabel* label)
{
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("font-size: 13px; color: %1;").arg(hex(kCaptionGrey)));
}

void applyWarning(QLabel* label)
{
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("font-size: 13px; font-weight: 600; color: %1;").arg(hex(kWarningRed)));
}

void applyField(QLineEdit* field)
{
    field->setFrame(true);
    field->setStyleSheet(fieldRules("QLineEdit"));
}

void applyPrimaryButton(QPushButton* button)
{
    const QString brand = hex(StylePresets::brandColour());
    pill(button, QStringLiteral("background: %1; border: 1px solid %1; color: white; } QPushButton:hover {"
                                " background: #4d33a8;")
                     .arg(brand));
}

void applySecondaryButton(QPushButton* button)
{
    const QString brand = hex(StylePresets::brandColour());
    pill(button, QStringLiteral("background: white; border: 1px solid %1; color: %1; } QPushButton:hover {"
                                " background: #f4f1fc;")
                     .arg(brand));
}

void applyDestructiveButton(QPushButton* button)
{
    pill(button, QStringLiteral("background: white; border: 1px solid %1; color: %1; } QPushButton:hover {"
                                " background: #fdf0ee;")
                     .arg(hex(kWarningRed)));
}

} // namespace DialogLook
