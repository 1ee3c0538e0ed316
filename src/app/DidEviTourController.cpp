/*
 * Runs a guided tour as a row of panels of which one is shown at a time: a welcome panel, then the
 * connect, add-camera and hub steps, each step with its own pointer picture. The constructor sets
 * up the form, styles it and picks the opening, which is the welcome panel or, for a tour from the
 * settings hub, the first step. The buttons lead through move() from panel to panel, and finishing
 * or skipping both end in endTour(). From there the tour either reports to its delegate and
 * closes, or closes together with the sheets beneath it.
 */
#include "DidEviTourController.h"

#include "ui_DidEviTourController.h"

#include <QEvent>
#include <QFontMetrics>

#include "DidEviTourControllerDelegate.h"
#include "ImageLayerView.h"
#include "core/StylePresets.h"
#include "widgets/ViewStyleExtensions.h"

namespace {
const QString kTooltip1 = QStringLiteral("Tooltip_1");
const QString kTooltip2 = QStringLiteral("Tooltip_2");
const QString kTooltip3 = QStringLiteral("Tooltip_3");

// The rule names the panel by its object name, so frames inside it do not turn white as well. The
// panel must therefore be a QFrame with a name set.
void styleWhitePanel(QWidget* panel)
{
    panel->setAttribute(Qt::WA_StyledBackground, true);
    panel->setStyleSheet(QStringLiteral("QFrame#%1 { background: white; border-radius: 8px; }").arg(panel->objectName()));
}
}

DidEviTourController::DidEviTourController(QWidget* parent)
    : QWidget(parent)
    , m_ui(std::make_unique<Ui::DidEviTourController>())
{
    m_ui->setupUi(this);
    viewDidLoad();
}

DidEviTourController::~DidEviTourController() = default;

void DidEviTourController::setDelegate(QObject* delegate)
{
    // An object without the delegate interface is stored as null, and endTour() then leaves out
    // the call.
    m_delegate = dynamic_cast<DidEviTourControllerDelegate*>(delegate) ? delegate : nullptr;
}

QString DidEviTourController::toolTipImageName() const
{
    return m_ui->toolTipView->imageName();
}

void DidEviTourController::viewDidLoad()
{
    // CMYK 0.45 / 0.37 / 0.34 / 0.01.
    const QColor backdrop = QColor::fromCmykF(0.45f, 0.37f, 0.34f, 0.01f, 1.0f);
    // A plain QWidget subclass does not paint a style sheet background unless this attribute is
    // set.
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QStringLiteral("DidEviTourController { background: %1; }"
                                 " QLabel[objectName$=\"Title\"] { font-size: 18px; font-weight: 700; color: %2; }"
                                 " QPushButton[objectName^=\"skip\"] { color: %2; border: none; background: transparent; }")
                      .arg(backdrop.name(), StylePresets::brandColour().name()));

    auto* showMe = m_ui->showmeArroundBtn;
    showMe->setEnabled(true);
    showMe->setAttribute(Qt::WA_StyledBackground, true);
    // The button is sized by hand to its text plus 32 pixels: a 100 pixel title gives a width of
    // 132. The radius below is half the height, which makes the ends round.
    const int titleWidth = QFontMetrics(showMe->font()).horizontalAdvance(showMe->text());
    showMe->resize(titleWidth + 32, showMe->height());
    showMe->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border-radius: %2px; }")
                              .arg(StylePresets::brandColour().name())
                              .arg(showMe->height() / 2));
    // The button is positioned by hand, so the row's resizes are watched to keep it centred.
    m_ui->showmeArroundRow->installEventFilter(this);
    placeShowMeAroundButton();

    styleWhitePanel(m_ui->onBoardView);
    // Only one panel is up at a time: step 2 waits hidden in both openings.
    m_ui->addCameraView->hide();
    if (isTourFromSettingsHub) {
        m_ui->onBoardView->hide();
        m_ui->connectCamView->show();
        showToolTip(kTooltip1);
    } else {
        m_ui->onBoardView->show();
        m_ui->connectCamView->hide();
        m_ui->addCameraView->hide();
    }
    styleWhitePanel(m_ui->connectCamView);
    styleWhitePanel(m_ui->addCameraView);
    m_ui->hubView->hide();
    styleWhitePanel(m_ui->hubView);
    // Nothing is pointed at before the first step.
    m_ui->toolTipView->setVisible(isTourFromSettingsHub);

    for (QWidget* next : {static_cast<QWidget*>(m_ui->connectCamNextView), static_cast<QWidget*>(m_ui->addCameraNextView),
                          static_cast<QWidget*>(m_ui->hubNextView)}) {
        applyBrandPillStyle(next);
        // setStyleSheet() replaces the whole sheet, so the white text is added to what the pill
        // style has set. The pill style must be applied first.
        next->setStyleSheet(next->styleSheet() + QStringLiteral(" QPushButton { color: white; }"));
    }
    for (QWidget* back : {static_cast<QWidget*>(m_ui->connectCamBackView), static_cast<QWidget*>(m_ui->addCameraBackView),
                          static_cast<QWidget*>(m_ui->hubBackView)})
        applyPaleOutlinePillStyle(back);
    // Step 1 has nowhere to go back to.
    m_ui->connectCamBackView->setEnabled(false);

    // connectCamBackView gets no connection, as it is disabled just above.
    connect(m_ui->showmeArroundBtn, &QPushButton::clicked, this, &DidEviTourController::showOnBoardAction);
    connect(m_ui->connectCamNextView, &QPushButton::clicked, this, &DidEviTourController::connectCamNextBtnAction);
    connect(m_ui->addCameraNextView, &QPushButton::clicked, this, &DidEviTourController::addCamNextBtnAction);
    connect(m_ui->hubBackView, &QPushButton::clicked, this, &DidEviTourController::hubBackBtnAction);
    connect(m_ui->addCameraBackView, &QPushButton::clicked, this, &DidEviTourController::addCamBackBtnAction);
    connect(m_ui->hubNextView, &QPushButton::clicked, this, &DidEviTourController::hubNextBtnAction);
    for (QPushButton* skip : {m_ui->skipOnBoardBtn, m_ui->skipConnectCamBtn, m_ui->skipAddCameraBtn, m_ui->skipHubBtn})
        connect(skip, &QPushButton::clicked, this, &DidEviTourController::skipAction);
}

bool DidEviTourController::eventFilter(QObject* watched, QEvent* event)
{
    // The row already has its new width when the resize event arrives. The event is only observed
    // and still goes on to the row.
    if (watched == m_ui->showmeArroundRow && event->type() == QEvent::Resize)
        placeShowMeAroundButton();
    return QWidget::eventFilter(watched, event);
}

void DidEviTourController::placeShowMeAroundButton()
{
    QWidget* button = m_ui->showmeArroundBtn;
    // Centres the button and keeps its height position: a row of 400 and a button of 132 give 200
    // - 66 = 134.
    const int x = m_ui->showmeArroundRow->width() / 2 - button->width() / 2;
    button->move(x, button->y());
}

void DidEviTourController::showToolTip(const QString& image)
{
    m_ui->toolTipView->show();
    m_ui->toolTipView->setImageNamed(image);
}

// Shares its name with QWidget::move() but swaps panels instead of moving this widget.
void DidEviTourController::move(QWidget* leave, QWidget* show, const QString& image)
{
    // A repeated click finds its panel already hidden.
    if (leave->isHidden())
        return;
    leave->hide();
    show->show();
    showToolTip(image);
}

void DidEviTourController::showOnBoardAction()
{
    move(m_ui->onBoardView, m_ui->connectCamView, kTooltip1);
}

void DidEviTourController::connectCamNextBtnAction()
{
    move(m_ui->connectCamView, m_ui->addCameraView, kTooltip2);
}

void DidEviTourController::addCamNextBtnAction()
{
    move(m_ui->addCameraView, m_ui->hubView, kTooltip3);
}

void DidEviTourController::hubBackBtnAction()
{
    move(m_ui->hubView, m_ui->addCameraView, kTooltip2);
}

void DidEviTourController::addCamBackBtnAction()
{
    // Sets the panels directly, so running it twice ends in the same state.
    m_ui->addCameraView->hide();
    m_ui->connectCamView->show();
    showToolTip(kTooltip1);
}

void DidEviTourController::hubNextBtnAction()
{
    endTour();
}

void DidEviTourController::skipAction()
{
    endTour();
}

void DidEviTourController::endTour()
{
    // A tour from the settings hub tells its delegate before closing and leaves the windows
    // beneath it open.
    if (isTourFromSettingsHub) {
        if (auto* delegate = dynamic_cast<DidEviTourControllerDelegate*>(m_delegate.data()))
            delegate->enableViewFromDidEviTour();
        close();
        return;
    }
    performSegue(QStringLiteral("HomeView"));
}

void DidEviTourController::performSegue(const QString& identifier)
{
    if (identifier != QLatin1String("HomeView"))
        return;
    // The sheets under the tour (the help guide that led into it) are part of the way back.
    QList<QPointer<QWidget>> sheets;
    // Collected before anything closes, walking up from the tour and stopping at the first window
    // that is not a sheet. The whole mask is compared because Qt::Sheet contains the Qt::Window
    // bit, which an ordinary window has too. For a tour over a help sheet over the main window,
    // the list holds just the help sheet.
    for (QWidget* w = parentWidget() ? parentWidget()->window() : nullptr; w && (w->windowFlags() & Qt::Sheet) == Qt::Sheet;
         w = w->parentWidget() ? w->parentWidget()->window() : nullptr)
        sheets.append(w);
    close();
    // Closing one sheet may destroy another, so each guarded pointer is checked before use. Only
    // the local list is touched after the tour itself has closed.
    for (const QPointer<QWidget>& sheet : sheets)
        if (sheet)
            sheet->close();
}
