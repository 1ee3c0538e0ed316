/*
 * Supplies fixed colours, a font and style sheet texts that callers set on their own widgets, plus
 * two helpers for label heights and tool tips. The functions hold no state. The button sheets
 * spell the colours out as numbers, so a changed colour function must be matched there by hand.
 */
#include "WidgetStyle.h"

#include <QLabel>
#include <QTextDocument>

namespace WidgetStyle {

QColor primaryColor()
{
    return QColor(60, 38, 140);
}

QColor navyColor()
{
    return QColor(12, 0, 51);
}

QColor outlineColor()
{
    return QColor(173, 189, 204);
}

// The size is in pixels, so it does not follow the point size scaling of the platform.
QFont font(int pixelSize, QFont::Weight weight)
{
    QFont f(QStringLiteral("Open Sans"));
    f.setPixelSize(pixelSize);
    f.setWeight(weight);
    return f;
}

// Sheet heights exclude the border, so the two 1px edges are taken off: height 40 gives 38 of
// content plus 2 of border, with radius 20. Both uses of %2 are filled by one arg().
QString primaryPillButtonSheet(int height)
{
    return QStringLiteral("QPushButton { background: rgb(60, 38, 140); color: white; border: 1px solid rgb(60, 38, 140);"
                          " border-radius: %1px; padding: 0 22px; min-height: %2px; max-height: %2px;"
                          " font-family: 'Open Sans'; font-size: 14px; font-weight: 600; }"
                          "QPushButton:hover { background: rgb(78, 54, 166); }"
                          "QPushButton:pressed { background: rgb(45, 27, 110); }"
                          "QPushButton:disabled { background: rgb(160, 150, 200); border-color: rgb(160, 150, 200); }")
        .arg(height / 2)
        .arg(height - 2);
}

QString outlinePillButtonSheet(int height)
{
    return QStringLiteral("QPushButton { background: white; color: rgb(60, 38, 140); border: 1px solid rgb(173, 189, 204);"
                          " border-radius: %1px; padding: 0 22px; min-height: %2px; max-height: %2px;"
                          " font-family: 'Open Sans'; font-size: 14px; font-weight: 600; }"
                          "QPushButton:hover { background: rgb(244, 243, 250); }"
                          "QPushButton:pressed { background: rgb(232, 230, 244); }"
                          "QPushButton:disabled { color: rgb(160, 160, 170); }")
        .arg(height / 2)
        .arg(height - 2);
}

void fitWrappedLabel(QLabel* label, int width)
{
    // The height is fixed for the present text and font, so the call has to be repeated when
    // either or the width changes. An empty label keeps its height.
    if (label && !label->text().isEmpty())
        label->setFixedHeight(label->heightForWidth(width));
}

QString plainToolTip(const QString& text)
{
    // Tool tips render text that looks like markup. Converting it escapes the tags, so a file
    // called <b>a</b> shows its brackets, and normal white space lets a long name wrap.
    return Qt::mightBeRichText(text) ? Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal) : text;
}

QString flatIconButtonSheet()
{
    return QStringLiteral("QToolButton { border: none; background: transparent; border-radius: 4px; }"
                          "QToolButton:hover { background: rgba(0, 0, 0, 20); }");
}

}
