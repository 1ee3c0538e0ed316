// The vision views, made into the places the window keeps for them: the mode menu, the area-selection bar, the
// sheet with its four choices and the two help panels.
#include "VisionControl.h"

#include "VisionButton.h"
#include "VisionWindow.h"

#include "livehost/LiveToolHost.h"
#include "widgets/WidgetStyle.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int kMenuButtonSide = 40;
// Twice the 14 px corner radius of styleVisionChoiceView(), which makes each choice's background a
// circle.
constexpr int kChoiceSide = 28;
// Four choices of 28, three gaps of 8 and a margin of 8 at each side: 112 + 24 + 16 = 152. A
// change here must go with the places in choiceLayoutOf().
constexpr int kSheetWidth = 152;
// The choices' row starts at 80 and is 28 high, which leaves 8 below it.
constexpr int kSheetHeight = 116;
constexpr int kHelpWidth = 380;
}

// Fills the window's empty containers and leaves them in the state of no mode, with menu, bar and
// sheet hidden. Meant to run once: a widget takes one layout, and a second run would add a second
// set of children.
void VisionControl::buildViews()
{
    buildMenu();
    buildScopeBar();
    buildSheet();
    buildHelpPanel(m_window.resolutionInfoView(), tr("Super resolution"),
                   tr("Super resolution enlarges the selected area of the picture four times and sharpens it while "
                      "the page lies still. While the picture moves it is only enlarged.\n\nChoose Area select to "
                      "pick another part of the page, Exit to return to the live picture."));
    buildHelpPanel(m_window.correctionInfoView(), tr("Curve-flatten"),
                   tr("Curve-flatten finds the page in the picture and shows it flat and straight, as if scanned.\n\n"
                      "Lock keeps the page's shape as last found, so hands over the page do not disturb it. Area "
                      "select picks the part of the picture to search, Exit returns to the live picture."));
    m_window.visionClickView()->hide();
    m_window.visionScopeView()->hide();
    m_window.setVisionSheetHidden(true);
    // "ResetImage" is no mode key, so neither mode is passed as the selected one.
    updateVisionButtonImages(QStringLiteral("ResetImage"));
}

// Builds the two mode buttons. Their identifiers are the mode keys that the rest of the control
// compares with, so they must stay the same strings and untranslated; the tooltips carry the
// translated names.
void VisionControl::buildMenu()
{
    QWidget* menu = m_window.visionClickView();
    auto* row = new QHBoxLayout(menu);
    row->setContentsMargins(10, 6, 10, 6);
    row->setSpacing(8);
    // Captures by reference, which is fine because it runs only inside this method. The hover
    // handler outlives the call and therefore copies its image names.
    auto add = [&](const QString& identifier, const QString& toolTip, const QString& image, const QString& hover) {
        auto* button = new VisionButton(menu, identifier, kMenuButtonSide);
        button->setToolTip(toolTip);
        button->setAccessibleName(toolTip);
        // For the button alone: a rule without a selector would also make its tooltip transparent, and unreadable.
        button->setStyleSheet(QStringLiteral("VisionButton { background: transparent; }"));
        button->setClicked([this](VisionButton* sender) { didSelectClickTrig(sender); });
        // Hover shows the selected image whatever mode runs.
        QPointer<VisionButton> guard(button);
        // Leaving the button puts back the plain image, not one that depends on the running mode.
        button->installHoverArea([guard, image, hover](bool inside) {
            if (guard)
                guard->setImageName(inside ? hover : image);
        });
        row->addWidget(button);
        return button;
    };
    m_resolutionView = add(QStringLiteral("Resolution"), tr("Super resolution"), QStringLiteral("super_resolution"),
                           QStringLiteral("super_resolution_dw"));
    m_correctionView = add(QStringLiteral("Correction"), tr("Curve-flatten"), QStringLiteral("auto_rotate"),
                           QStringLiteral("auto_rotate_dw"));
    m_resolutionView->setObjectName(QStringLiteral("resolutionView"));
    m_correctionView->setObjectName(QStringLiteral("correctionView"));
    // Sized after both buttons are in the row, so the menu fits them.
    menu->adjustSize();
}

// Builds the bar that confirms or drops an area. Both buttons lead to didSelectScopeTrig(), which
// tells them apart by comparing the sender with the two members, so these must point to the very
// buttons shown here.
void VisionControl::buildScopeBar()
{
    QWidget* bar = m_window.visionScopeView();
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(16, 8, 10, 8);
    row->setSpacing(10);
    m_visionScopeLbl = new QLabel(tr("Confirm super resolution area."), bar);
    m_visionScopeLbl->setObjectName(QStringLiteral("visionScopeLbl"));
    m_visionScopeLbl->setFont(WidgetStyle::font(14));
    m_visionScopeLbl->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    m_selectRectDoneBtn = new QPushButton(tr("Done"), bar);
    m_selectRectDoneBtn->setObjectName(QStringLiteral("selectRectDoneBtn"));
    m_selectRectDoneBtn->setStyleSheet(WidgetStyle::primaryPillButtonSheet(30));
    m_selectRectExitBtn = new QPushButton(tr("Exit"), bar);
    m_selectRectExitBtn->setObjectName(QStringLiteral("selectRectExitBtn"));
    m_selectRectExitBtn->setStyleSheet(WidgetStyle::outlinePillButtonSheet(30));
    for (QPushButton* button : {m_selectRectDoneBtn.data(), m_selectRectExitBtn.data()}) {
        button->setCursor(Qt::PointingHandCursor);
        // The button is captured by value because the loop variable is gone when the click comes;
        // with this control as context, the connection ends with either object.
        connect(button, &QPushButton::clicked, this, [this, button] { didSelectScopeTrig(button); });
    }
    row->addWidget(m_visionScopeLbl);
    row->addSpacing(6);
    row->addWidget(m_selectRectDoneBtn);
    row->addWidget(m_selectRectExitBtn);
    bar->adjustSize();
}

// One round choice of the sheet. The identifier serves twice: didSelectSheetTrig() chooses the
// action by it, and it is the name of the first image.
VisionButton* VisionControl::makeChoice(const QString& identifier, const QString& toolTip)
{
    auto* choice = new VisionButton(m_window.visionSheetView(), identifier, kChoiceSide);
    choice->setToolTip(toolTip);
    choice->setAccessibleName(toolTip);
    choice->setImageName(identifier);
    choice->setClicked([this](VisionButton* sender) { didSelectSheetTrig(sender); });
    // The lock alone gets the highlighted colour. buildSheet() repeats the styling once the final
    // object names are set.
    styleVisionChoiceView(choice, identifier == QLatin1String("AILock"));
    return choice;
}

// Makes the four choices and prepares the picture. The choices are children of the sheet and move
// with it; the picture has to be moved by layoutSheet().
void VisionControl::buildSheet()
{
    QWidget* sheet = m_window.visionSheetView();
    sheet->setFixedSize(kSheetWidth, kSheetHeight);
    // Nearly opaque, so the picture under it does not tint the mode's picture and choices.
    sheet->setStyleSheet(QStringLiteral("#visionSheetView { background-color: rgba(255, 255, 255, 222); border-radius: 20px; }"));
    m_chooseLockView = makeChoice(QStringLiteral("AILock"), tr("Lock curve-flatten"));
    // Replaces the image makeChoice() took from the identifier, to match the unlocked state that
    // updateVisionLock(false) also sets.
    m_chooseLockView->setImageName(QStringLiteral("unlock"));
    m_chooseCropView = makeChoice(QStringLiteral("AICrop"), tr("Area select"));
    m_chooseInfoView = makeChoice(QStringLiteral("AIInfo"), tr("Help"));
    m_chooseHaltView = makeChoice(QStringLiteral("AIHalt"), tr("Exit"));
    m_chooseLockView->setObjectName(QStringLiteral("chooseLockView"));
    m_chooseCropView->setObjectName(QStringLiteral("chooseCropView"));
    m_chooseInfoView->setObjectName(QStringLiteral("chooseInfoView"));
    m_chooseHaltView->setObjectName(QStringLiteral("chooseHaltView"));
    // Needed after the renaming above: the style rule selects by object name, so the one from
    // makeChoice() would no longer match.
    for (VisionButton* choice : {m_chooseLockView.data(), m_chooseCropView.data(), m_chooseInfoView.data(),
                                 m_chooseHaltView.data()})
        styleVisionChoiceView(choice, choice == m_chooseLockView);
    QLabel* picture = m_window.visionSheetImgView();
    picture->setAlignment(Qt::AlignCenter);
    // The picture is raised above the sheet, so it lets mouse events through to what lies under
    // it.
    picture->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    // As wide as the sheet, so centring the pixmap in the label centres it in the sheet.
    picture->setFixedSize(kSheetWidth, 72);
    // Before a mode is chosen the sheet offers just help and exit; choosing a mode needs a new
    // layout with its key.
    layoutVisionSheetChoices(QStringLiteral("AreaSelect"));
}

// Fills one help panel and leaves it hidden for showVisionHelp(). The panel owns its labels and
// button as children.
QWidget* VisionControl::buildHelpPanel(QWidget* panel, const QString& title, const QString& text)
{
    panel->setFixedWidth(kHelpWidth);
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(22, 18, 22, 18);
    column->setSpacing(12);
    auto* heading = new QLabel(title, panel);
    heading->setFont(WidgetStyle::font(18, QFont::DemiBold));
    heading->setStyleSheet(QStringLiteral("color: rgb(12, 0, 51); background: transparent;"));
    auto* body = new QLabel(text, panel);
    body->setWordWrap(true);
    body->setFont(WidgetStyle::font(13));
    body->setStyleSheet(QStringLiteral("color: rgb(60, 60, 70); background: transparent;"));
    // 44 is the left and right margin of 22 each, so the text wraps at 380 - 44 = 336 and gets the
    // height for that width.
    WidgetStyle::fitWrappedLabel(body, kHelpWidth - 44);
    auto* close = new QPushButton(tr("Close"), panel);
    // Both panels use this same name, so a search for the button must start from its panel, not
    // from the window.
    close->setObjectName(QStringLiteral("visionHelpClose"));
    close->setStyleSheet(WidgetStyle::primaryPillButtonSheet(32));
    close->setCursor(Qt::PointingHandCursor);
    connect(close, &QPushButton::clicked, this, [this] { didSelectAboutTrig(); });
    column->addWidget(heading);
    column->addWidget(body);
    column->addWidget(close, 0, Qt::AlignRight);
    panel->adjustSize();
    panel->hide();
    return panel;
}

// Places the sheet, its picture and both help panels in the window. It shows nothing, but it
// raises the sheet, so a caller that wants a help panel on top raises that afterwards.
void VisionControl::layoutSheet()
{
    QWidget* window = m_host.panelParent();
    QWidget* sheet = m_window.visionSheetView();
    // Top right, below the window's settings and close buttons.
    const QPoint origin(window->width() - kSheetWidth - 24, 56);
    sheet->move(origin);
    sheet->raise();
    // Moved and raised after the sheet, or the sheet's nearly opaque background would cover it.
    QLabel* picture = m_window.visionSheetImgView();
    picture->move(origin + QPoint(0, 6));
    picture->raise();
    for (QWidget* help : {m_window.resolutionInfoView(), m_window.correctionInfoView()}) {
        // Size first, as the centring uses it: a panel 380 wide in a window of 1280 goes to x =
        // 450.
        help->adjustSize();
        help->move((window->width() - help->width()) / 2, (window->height() - help->height()) / 2);
    }
}

// Keeps the sheet at the right edge when the window is resized. While the sheet is hidden nothing
// is moved, so whoever shows it again must call layoutSheet().
bool VisionControl::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_host.panelParent() && event->type() == QEvent::Resize && !m_window.visionSheetView()->isHidden())
        layoutSheet();
    // The base class answers false, so the resize still reaches the window itself.
    return QObject::eventFilter(watched, event);
}
