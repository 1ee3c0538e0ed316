/*
 * Shows three radio-like rows and an Apply button, and holds the picked drive back until Apply is
 * pressed. A click on a row reaches myDriveAction, which redraws the rows through showSelected and
 * sets m_selectedDrive; applyBtnAction then passes that value to DefaultDriveChoice. Each time the
 * page is shown, showEvent reloads the pick from m_objects, so a pick that was not applied is
 * dropped. The drawn selection and m_selectedDrive are set separately, so a change to one has to
 * consider the other.
 */
#include "ManageDrivesVC.h"

#include "DefaultDriveChoice.h"
#include "store/GlobalObjects.h"
#include "store/LibraryTexts.h"
#include "widgets/Alert.h"
#include "widgets/IconTable.h"
#include "widgets/ViewStyleExtensions.h"
#include "widgets/WidgetStyle.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int kRowHeight = 48;
constexpr int kRadioSize = 20;
const QColor kBrand(60, 38, 140);

// The radioOn property records the state beside the picture, because the pixmap itself does not
// tell on from off.
void setRadio(QLabel* image, const QIcon& icon, bool on)
{
    image->setPixmap(icon.pixmap(kRadioSize, kRadioSize));
    image->setProperty("radioOn", on);
}
}

ManageDrivesVC::ManageDrivesVC(GlobalObjects& objects, QWidget* parent)
    : QWidget(parent)
    , m_objects(objects)
    , m_blankCheckBox(IconTable::icon(QStringLiteral("Radio - Off")))
    , m_checkBox(IconTable::icon(QStringLiteral("Radio - On")))
    , m_selectedDrive(LibraryTexts::localized("My Drive"))
{
    setObjectName(QStringLiteral("ManageDrivesVC"));
    auto* title = new QLabel(LibraryTexts::localized("Manage Drives"), this);
    title->setFont(WidgetStyle::font(20, QFont::DemiBold));
    // Tag 1 has no constant: myDriveAction handles it in its default branch. A new row needs a tag
    // other than 1, 2 and 3, and its own case there.
    m_myDriveView = makeRow(LibraryTexts::kMyDrive, 1, &m_myDriveImgView, &m_myDriveBtn);
    m_googleDriveView = makeRow(LibraryTexts::kGoogleDrive, kGoogleDriveTag, &m_googleDriveImgView, &m_googleDriveBtn);
    m_oneDriveView = makeRow(LibraryTexts::kOneDrive, kOneDriveTag, &m_oneDriveImgView, &m_oneDriveBtn);

    m_applyView = new QFrame(this);
    m_applyView->setObjectName(QStringLiteral("applyView"));
    m_applyView->setFixedSize(160, 40);
    m_applyLbl = new QLabel(LibraryTexts::localized("Apply"), m_applyView);
    m_applyLbl->setAlignment(Qt::AlignCenter);
    m_applyLbl->setFont(WidgetStyle::font(15, QFont::DemiBold));
    m_applyLbl->setStyleSheet(QStringLiteral("color: white; background: transparent; border: none;"));
    m_applyBtn = new QPushButton(m_applyView);
    m_applyBtn->setObjectName(QStringLiteral("applyBtn"));
    m_applyBtn->setFlat(true);
    m_applyBtn->setCursor(Qt::PointingHandCursor);
    m_applyBtn->setStyleSheet(QStringLiteral("background: transparent; border: none;"));
    // The button sits outside the layout and covers the label with the frame's fixed size, so the
    // whole area takes clicks. Changing the 160 by 40 of the frame means changing it here too.
    m_applyBtn->setGeometry(0, 0, 160, 40);
    auto* applyLayout = new QHBoxLayout(m_applyView);
    applyLayout->setContentsMargins(0, 0, 0, 0);
    applyLayout->addWidget(m_applyLbl);
    m_applyBtn->raise();
    connect(m_applyBtn, &QPushButton::clicked, this, [this] { applyBtnAction(); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(32, 24, 32, 24);
    layout->setSpacing(14);
    layout->addWidget(title);
    layout->addWidget(m_myDriveView);
    layout->addWidget(m_googleDriveView);
    layout->addWidget(m_oneDriveView);
    layout->addSpacing(10);
    layout->addWidget(m_applyView, 0, Qt::AlignLeft);
    layout->addStretch(1);

    applyLayerPreset(m_applyView, LayerStylePreset{kBrand, {}, {}, {}, true});
    m_applyView->setAttribute(Qt::WA_StyledBackground);
    for (QFrame* row : {m_googleDriveView, m_oneDriveView})
        applyLightGreyFramedStyle(row);
    // Comes last because showSelected uses all three rows and their images, and its presets are to
    // be applied after the grey framed style.
    showSelected(m_myDriveView);
}

// Returns the row and hands its image and button back through the two pointers, which must not be
// null. The untranslated name becomes the object name, and its translation the button text.
QFrame* ManageDrivesVC::makeRow(const QString& name, int tag, QLabel** image, QPushButton** button)
{
    auto* row = new QFrame(this);
    row->setObjectName(name);
    row->setFixedHeight(kRowHeight);
    row->setMinimumWidth(320);
    *image = new QLabel(row);
    (*image)->setFixedSize(kRadioSize, kRadioSize);
    (*image)->setStyleSheet(QStringLiteral("background: transparent; border: none;"));
    *button = new QPushButton(LibraryTexts::localized(name.toUtf8().constData()), row);
    (*button)->setFlat(true);
    (*button)->setProperty("tag", tag);
    (*button)->setCursor(Qt::PointingHandCursor);
    (*button)->setFont(WidgetStyle::font(15));
    (*button)->setStyleSheet(QStringLiteral("background: transparent; border: none; text-align: left;"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(18, 0, 18, 0);
    layout->addWidget(*image);
    // The stretch gives the button the width left beside the radio image, so a click to the right
    // of the text also picks the row. The image and the side margins do not react.
    layout->addWidget(*button, 1);
    connect(*button, &QPushButton::clicked, this, [this, tag] { myDriveAction(tag); });
    return row;
}

// Restyles every row on each call, so no earlier selection has to be remembered. Rows are compared
// by pointer; a pointer to none of them would leave all radios off.
void ManageDrivesVC::showSelected(QFrame* row)
{
    const struct {
        QFrame* row;
        QLabel* image;
    } rows[] = {{m_myDriveView, m_myDriveImgView},
                {m_googleDriveView, m_googleDriveImgView},
                {m_oneDriveView, m_oneDriveImgView}};
    for (const auto& r : rows) {
        const bool selected = r.row == row;
        if (selected)
            applyLayerPreset(r.row, LayerStylePreset{QColor(248, 248, 249), kBrand, 1.5, {}, true});
        else
            applyLayerPreset(r.row, LayerStylePreset{{}, QColor(Qt::black), 1.5, {}, true});
        setRadio(r.image, selected ? m_checkBox : m_blankCheckBox, selected);
    }
}

void ManageDrivesVC::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_selectedDrive = m_objects.defaultSelectedDrive;
    // Any stored value other than Google Drive is drawn as My Drive. A One Drive pick hands over
    // My Drive, so it does not come back as One Drive when the page is shown again.
    showSelected(m_selectedDrive == LibraryTexts::kGoogleDrive ? m_googleDriveView : m_myDriveView);
}

void ManageDrivesVC::myDriveAction(int tag)
{
    switch (tag) {
    case kOneDriveTag:
        // One Drive has a row but no content: it is shown picked and stores the local drive.
        showSelected(m_oneDriveView);
        m_selectedDrive = LibraryTexts::kMyDrive;
        break;
    case kGoogleDriveTag:
        showSelected(m_googleDriveView);
        m_selectedDrive = LibraryTexts::kGoogleDrive;
        break;
    // Takes tag 1 and any unknown tag, so the pick always has a value.
    default:
        showSelected(m_myDriveView);
        m_selectedDrive = LibraryTexts::kMyDrive;
    }
}

// Without a new click, this hands over the value that showEvent read.
void ManageDrivesVC::applyBtnAction()
{
    DefaultDriveChoice::apply(m_objects, m_selectedDrive);
    Alert::shared().showAlert(AlertPresenter::system, AlertStyle::informational,
                              LibraryTexts::localized("Successfully changed Drive Selection"), QString());
}
