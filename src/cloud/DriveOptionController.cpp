/*
 * Builds two rows, each with a radio picture, a flat button and a default marker, and fills them
 * from the session when the widget is first shown. A click moves the radio, tells the delegate and
 * then posts the closing notification, in that order. The radio shows the drive in view and the
 * marker the default drive, so they can sit on different rows.
 */
#include "DriveOptionController.h"

#include "DriveOptionControllerDelegate.h"
#include "core/NotificationCenter.h"
#include "core/PreferenceKeys.h"
#include "core/Preferences.h"
#include "store/GlobalObjects.h"
#include "store/LibraryTexts.h"
#include "widgets/IconTable.h"
#include "widgets/ViewStyleExtensions.h"
#include "widgets/WidgetStyle.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

const QString DriveOptionController::kPopoverWillClose = QStringLiteral("NSPopoverWillCloseNotification");

namespace {
constexpr int kRadioSize = 18;

// Picture and property change together, because the property is what the checked queries read
// back; a pixmap alone could not tell them the state.
void setRadio(QLabel* box, bool on)
{
    box->setPixmap(IconTable::icon(on ? QStringLiteral("Radio - On") : QStringLiteral("Radio - Off"))
                       .pixmap(kRadioSize, kRadioSize));
    box->setProperty("radioOn", on);
}
}

DriveOptionController::DriveOptionController(GlobalObjects& objects, QWidget* parent)
    : QWidget(parent)
    , m_objects(objects)
{
    setObjectName(QStringLiteral("DriveOptionController"));
    setAttribute(Qt::WA_StyledBackground);
    // Builds one row and hands its radio label and marker back through the two pointers. The name
    // serves both as the row's object name and as the key of the localized button text, and the
    // button's object name is derived from it.
    auto makeRow = [this](const QString& name, QLabel** box, QPushButton** marker, auto action) {
        auto* row = new QFrame(this);
        row->setObjectName(name);
        *box = new QLabel(row);
        (*box)->setFixedSize(kRadioSize, kRadioSize);
        auto* choose = new QPushButton(LibraryTexts::localized(name.toUtf8().constData()), row);
        choose->setObjectName(name + QStringLiteral(" choice"));
        choose->setFlat(true);
        choose->setCursor(Qt::PointingHandCursor);
        choose->setFont(WidgetStyle::font(14));
        choose->setStyleSheet(QStringLiteral("background: transparent; border: none; text-align: left;"));
        connect(choose, &QPushButton::clicked, this, action);
        // The marker of the default drive.
        *marker = new QPushButton(LibraryTexts::localized("Default"), row);
        (*marker)->setEnabled(false);
        (*marker)->setFixedHeight(22);
        (*marker)->setFont(WidgetStyle::font(11, QFont::DemiBold));
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(12, 6, 12, 6);
        layout->addWidget(*box);
        layout->addWidget(choose, 1);
        layout->addWidget(*marker);
        return row;
    };
    m_myDriveView = makeRow(LibraryTexts::kMyDrive, &m_myDriveCheckBox, &m_myDriveBtn, [this] { myDriveCheckBoxAction(); });
    m_gDriveView = makeRow(LibraryTexts::kGoogleDrive, &m_gDriveCheckBox, &m_gDriveBtn, [this] { gDriveCheckBoxAction(); });
    // As designed: My Drive picked, its marker shown.
    setRadio(m_myDriveCheckBox, true);
    setRadio(m_gDriveCheckBox, false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(m_myDriveView);
    layout->addWidget(m_gDriveView);
    setMinimumWidth(220);
}

void DriveOptionController::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The session is read on the first show only; later shows keep the radio as the last click
    // left it.
    if (!m_loaded) {
        m_loaded = true;
        viewDidLoad();
    }
    for (QPushButton* marker : {m_myDriveBtn, m_gDriveBtn}) {
        applyLayerPreset(marker, LayerStylePreset{QColor(60, 38, 140), {}, {}, {}, true});
        marker->setStyleSheet(marker->styleSheet() + QStringLiteral(" QPushButton { color: white; padding: 0 10px; }"));
    }
}

void DriveOptionController::viewDidLoad()
{
    applyLayerPreset(this, LayerStylePreset{QColor(Qt::white), {}, {}, {}});
    const GlobalObjects& objects = m_objects;
    const int loginType = Preferences::shared().integerForKey(QString::fromLatin1(PreferenceKeys::kLoginType));
    // Hidden before the login check, so that an early return leaves the constructor's picture: My
    // Drive picked and only its marker showing.
    m_gDriveBtn->hide();
    // Session values count only after a skipped sign-in or with login type 1, 2 or 3. Type 0
    // without a skip, for example, stops here.
    if (!objects.isSkipButtonClicked && loginType != 1 && loginType != 2 && loginType != 3)
        return;
    // The two comparisons fall back differently: a shown drive other than My Drive picks the
    // Google row, while a default other than Google Drive marks the My Drive row. With Google
    // Drive shown and My Drive as default, the radio is on the second row and the marker on the
    // first.
    setChecked(objects.userSelectedDrive == LibraryTexts::kMyDrive);
    const bool defaultIsGoogle = objects.defaultSelectedDrive == LibraryTexts::kGoogleDrive;
    m_myDriveBtn->setVisible(!defaultIsGoogle);
    m_gDriveBtn->setVisible(defaultIsGoogle);
}

void DriveOptionController::setChecked(bool myDrive)
{
    setRadio(m_myDriveCheckBox, myDrive);
    setRadio(m_gDriveCheckBox, !myDrive);
}

void DriveOptionController::myDriveCheckBoxAction()
{
    // The radio moves before the delegate is told, so a delegate that asks for the checked state
    // gets the new choice. The notification goes out even without a delegate.
    setChecked(true);
    if (m_delegate)
        m_delegate->myDriveSelectionTapped();
    NotificationCenter::shared().post(kPopoverWillClose);
}

void DriveOptionController::gDriveCheckBoxAction()
{
    setChecked(false);
    if (m_delegate)
        m_delegate->gDriveSelectionTapped();
    NotificationCenter::shared().post(kPopoverWillClose);
}

bool DriveOptionController::isMyDriveChecked() const
{
    return m_myDriveCheckBox->property("radioOn").toBool();
}

bool DriveOptionController::isGDriveChecked() const
{
    return m_gDriveCheckBox->property("radioOn").toBool();
}

bool DriveOptionController::isMyDriveMarkerShown() const
{
    // Asks for the marker's own hidden flag, since isVisible would also turn false whenever the
    // popover itself is closed.
    return !m_myDriveBtn->isHidden();
}

bool DriveOptionController::isGDriveMarkerShown() const
{
    return !m_gDriveBtn->isHidden();
}
