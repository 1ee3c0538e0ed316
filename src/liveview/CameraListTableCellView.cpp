/*
 * Settles and paints the look of one row in the camera picker. The owner sets texts and flags,
 * then calls draw(), which picks the selected or unselected style and clears the one-shot flags.
 * applyStyle() updates the radio image, the border colour and, unless the camera is occupied, the
 * status text and colour. paintEvent() paints the rounded box behind the child labels, using the
 * stored border colour.
 */
#include "CameraListTableCellView.h"

#include "display/SplitIcons.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace {
// The image names double as the row's state: draw() compares m_checkImageName with them to find
// out which way to flip.
const QString kRadioOn = QStringLiteral("Radio - On");
const QString kRadioOff = QStringLiteral("Radio - Off");
const QColor kStatusGrey(79, 79, 79);
const QColor kSelectedBorder(78, 56, 155);
const QColor kUnselectedBorder(175, 191, 205);
const QColor kRowBackground(249, 249, 250);
constexpr int kCornerRadius = 25;
}

CameraListTableCellView::CameraListTableCellView(QWidget* parent) : QWidget(parent)
{
    checkBtnImageView = new QLabel(this);
    checkBtnImageView->setFixedSize(22, 22);
    cameraNameTextField = new QLabel(this);
    cameraNameTextField->setTextFormat(Qt::PlainText);
    cameraStatusTextField = new QLabel(this);
    cameraStatusTextField->setTextFormat(Qt::PlainText);
    cameraStatusTextField->hide();
    occupiedLabel = new QLabel(this);
    occupiedLabel->setTextFormat(Qt::PlainText);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 6, 16, 6);
    layout->addWidget(checkBtnImageView);
    layout->addWidget(cameraNameTextField, 1);
    layout->addWidget(cameraStatusTextField);
    layout->addWidget(occupiedLabel);
    setMinimumHeight(50);
}

void CameraListTableCellView::draw()
{
    // A flip goes by what the row shows now: with "Radio - On" in place it turns to unselected,
    // and isSelected is ignored.
    if (selectionDidChange) {
        if (m_checkImageName == kRadioOff)
            applySelectedStyle();
        else if (m_checkImageName == kRadioOn)
            applyUnselectedStyle();
    } else if (isSelected) {
        applySelectedStyle();
    } else {
        applyUnselectedStyle();
    }
    selectionDidChange = false;
    isSelected = false;
    occupiedLabel->show();
    update();
}

void CameraListTableCellView::applySelectedStyle() { applyStyle(true); }

void CameraListTableCellView::applyUnselectedStyle() { applyStyle(false); }

void CameraListTableCellView::applyStyle(bool selected)
{
    setCheckImage(selected ? kRadioOn : kRadioOff);
    m_borderColor = selected ? kSelectedBorder : kUnselectedBorder;
    // An occupied row keeps the text and colour set beforehand, while its radio image and border
    // still follow the selection.
    if (!isOccupied) {
        occupiedLabel->setText(selected ? tr("Split mode used") : tr("Unused"));
        setOccupiedColor(kStatusGrey);
    }
    update();
}

void CameraListTableCellView::setCheckImage(const QString& name)
{
    m_checkImageName = name;
    checkBtnImageView->setPixmap(SplitIcons::pixmap(name, 20));
}

void CameraListTableCellView::setOccupiedColor(const QColor& color)
{
    m_occupiedColor = color;
    occupiedLabel->setStyleSheet(QStringLiteral("color: %1;").arg(color.name()));
}

void CameraListTableCellView::setAlphaValue(double alpha)
{
    m_alpha = alpha;
    if (alpha >= 1.0) {
        // setGraphicsEffect() deletes the effect installed earlier, so nullptr restores full
        // opacity and repeated calls pile up no effects.
        setGraphicsEffect(nullptr);
        return;
    }
    auto* effect = new QGraphicsOpacityEffect(this);
    effect->setOpacity(alpha);
    setGraphicsEffect(effect);
}

void CameraListTableCellView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // The half-pixel inset keeps the one-pixel outline inside the widget. A row 50 pixels high
    // gives a 49 pixel box and a radius of 24.5; from 51 pixels up the limit of 25 applies.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const double radius = std::min<double>(kCornerRadius, box.height() / 2);
    path.addRoundedRect(box, radius, radius);
    painter.fillPath(path, kRowBackground);
    if (m_borderColor.isValid()) {
        painter.setPen(QPen(m_borderColor, 1));
        painter.drawPath(path);
    }
}
