// The window's views: built once, named after their outlets so tests and styles can find them.
#include "CameraFullScreenVC.h"

#include "FilesSelectionPanel.h"
#include "annotation/AnnotationPanel.h"
#include "cameracontrol/PanZoomPads.h"
#include "livehost/ToolbarItemList.h"
#include "visioncontrol/VisionPanel.h"

#include "USBCameraView.h"
#include "recording/RecordingControl.h"
#include "widgets/DisableScrollView.h"
#include "widgets/IconTable.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QWidget* panel(QWidget* parent, const char* name)
{
    auto* view = new QWidget(parent);
    // The style sheet in buildViews() selects by this name, so a changed name loses its colours
    // and corners without any error.
    view->setObjectName(QLatin1String(name));
    view->setAttribute(Qt::WA_StyledBackground, true);
    return view;
}

QPushButton* button(QWidget* parent, const char* name, const QString& image, const QString& toolTip)
{
    auto* b = new QPushButton(parent);
    b->setObjectName(QLatin1String(name));
    // An empty name makes a button without an icon, for callers that set the picture later or
    // place an image view inside the button.
    if (!image.isEmpty())
        b->setIcon(QIcon(ToolBarImageView::tinted(image, Qt::white, 24)));
    b->setIconSize(QSize(24, 24));
    b->setFlat(true);
    b->setToolTip(toolTip);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

ToolBarImageView* image(QWidget* parent, const char* name, const QString& imageName)
{
    auto* view = new ToolBarImageView(parent);
    view->setObjectName(QLatin1String(name));
    view->setAlignment(Qt::AlignCenter);
    view->setImageName(imageName);
    return view;
}

} // namespace

void CameraFullScreenVC::buildViews()
{
    setObjectName(QStringLiteral("CameraFullScreenVC"));
    // Without this attribute a QWidget subclass does not get its background from the style sheet,
    // and the black behind the picture would be missing.
    setAttribute(Qt::WA_StyledBackground, true);
    setMinimumSize(800, 560);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(12, 8, 12, 8);
    root->setSpacing(6);

    // Top row: battery, settings, close.
    auto* top = new QHBoxLayout;
    batteryBtn = button(this, "batteryBtn", QString(), tr("Battery"));
    // Stays hidden until doneBtnAction() finds a main tile with a Wi-Fi camera.
    batteryBtn->hide();
    profileBtn = button(this, "profileBtn", QStringLiteral("settings_select"), tr("Camera settings"));
    closeBtn = button(this, "closeBtn", QStringLiteral("close"), tr("Close"));
    top->addWidget(batteryBtn);
    // Takes the spare width, which keeps the battery at the left edge and the other two buttons at
    // the right.
    top->addStretch(1);
    top->addWidget(profileBtn);
    top->addWidget(closeBtn);
    root->addLayout(top);
    connect(profileBtn, &QPushButton::clicked, this, [this] { profileBtnAction(); });
    connect(closeBtn, &QPushButton::clicked, this, [this] { closeBtnAction(); });

    // The picture: the tiles' container, with the still view and the zoom scroll view behind it.
    splitscreenContainer = panel(this, "splitscreenContainer");
    auto* stack = new QGridLayout(splitscreenContainer);
    stack->setContentsMargins(0, 0, 0, 0);
    // Neither this view nor the still view is added to the grid below, so the layout does not size
    // them. Being created first, they lie under the other children.
    cameraZoomScrollView = new DisableScrollView(splitscreenContainer);
    cameraZoomScrollView->setObjectName(QStringLiteral("cameraZoomScrollView"));
    cameraZoomScrollView->hide();
    videoViewImgView = new QLabel(splitscreenContainer);
    videoViewImgView->setObjectName(QStringLiteral("videoViewImgView"));
    videoViewImgView->setAlignment(Qt::AlignCenter);
    videoViewImgView->hide();
    cameraView = new USBCameraView(splitscreenContainer);
    cameraView->hide();
    videoView = panel(splitscreenContainer, "videoView");
    shadedView = panel(splitscreenContainer, "shadedView");
    // The three views share one grid cell and therefore fill the same area. Their stacking follows
    // the order of creation: the camera view is lowest and shadedView covers videoView while it is
    // visible.
    stack->addWidget(cameraView, 0, 0);
    stack->addWidget(videoView, 0, 0);
    stack->addWidget(shadedView, 0, 0);
    // The stretch of 1 gives the picture all height that the top and bottom rows do not need.
    root->addWidget(splitscreenContainer, 1);

    // Bottom row: collapse control, toolbar, pan button.
    auto* bottom = new QHBoxLayout;
    expandBtnView = panel(this, "expandBtnView");
    auto* expandLayout = new QHBoxLayout(expandBtnView);
    expandLayout->setContentsMargins(6, 2, 6, 2);
    expandBtn = button(expandBtnView, "expandBtn", QString(), tr("Hide or show the tools"));
    expandImgView = new QLabel(expandBtnView);
    expandImgView->setObjectName(QStringLiteral("expandImgView"));
    // The name is kept as a property beside the icon set below; whoever changes one has to change
    // the other.
    expandImgView->setProperty("imageName", QStringLiteral("QxMinimize"));
    // Holds the image state only; the button shows the picture and takes the clicks.
    expandImgView->hide();
    expandImgView->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    expandBtn->setIcon(QIcon(ToolBarImageView::tinted(QStringLiteral("QxMinimize"), Qt::white, 24)));
    expandLayout->addWidget(expandBtn);
    connect(expandBtn, &QPushButton::clicked, this, [this] { expandBtnAction(); });

    toolbar = panel(this, "toolbar");
    toolbar->setFixedHeight(56);
    // The bar takes no width until updateToolbar() sets it from the number of shown items. The
    // fixed height above is what the cells take as their own.
    toolbar->setFixedWidth(0);

    panBtnView = panel(this, "panBtnView");
    auto* panLayout = new QHBoxLayout(panBtnView);
    panLayout->setContentsMargins(6, 2, 6, 2);
    panBtn = button(panBtnView, "panBtn", QString(), tr("Pan and zoom"));
    panBtn->setMinimumSize(36, 36);
    auto* panInner = new QHBoxLayout(panBtn);
    panInner->setContentsMargins(0, 0, 0, 0);
    panImgView = image(panBtn, "panImgView", QStringLiteral("QxZoom"));
    // The image lies over the button, so it has to let the mouse through for panBtn to receive the
    // click.
    panImgView->setAttribute(Qt::WA_TransparentForMouseEvents);
    panInner->addWidget(panImgView);
    panLayout->addWidget(panBtn);
    connect(panBtn, &QPushButton::clicked, this, [this] { panZoomHideBtnAction(); });

    // The controls beside the toolbar keep their room when hidden, so the toolbar stays centred under the picture.
    for (QWidget* beside : {expandBtnView, panBtnView}) {
        QSizePolicy policy = beside->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        beside->setSizePolicy(policy);
    }
    bottom->addWidget(expandBtnView);
    bottom->addStretch(1);
    bottom->addWidget(toolbar);
    bottom->addStretch(1);
    bottom->addWidget(panBtnView);
    root->addLayout(bottom);

    // Panels that float over the picture, centred on their toolbar cells.
    snippingClickView = panel(this, "snippingClickView");
    screenshotImgView = panel(this, "screenshotImgView");

    filesSelectionView = new FilesSelectionPanel(this);
    connect(filesSelectionView, &FilesSelectionPanel::doneClicked, this, [this] { doneBtnAction(); });
    filesSelectionView->hide();


    // The cast gives both pointers one common type, which the braced list needs.
    for (QWidget* floating : {snippingClickView, static_cast<QWidget*>(filesSelectionView)})
        floating->adjustSize();
    screenshotImgView->setGeometry(rect());

    // Set on the window, the rules also reach descendants created later, which is why they can
    // name views that are not built here, such as the pads and the vision panels.
    setStyleSheet(QStringLiteral(
        "#CameraFullScreenVC { background-color: black; }"
        "#videoView { background-color: white; }"
        "#shadedView { background-color: black; }"
        "#visionClickView, #annotateClickView, #snippingClickView, #recordClickView, #expandBtnView, #panBtnView,"
        " #zoomView, #upView, #downView, #leftView, #rightView, #plusView, #minusView"
        " { background-color: rgb(12, 0, 51); border-radius: 20px; }"
        "#autoFocusClickView { background-color: rgba(12, 0, 51, 220); border-radius: 20px; }"
        "#autoFocusView { background-color: rgb(12, 0, 51); border-radius: 14px; }"
        "#autoFocusLbl, #recorderLbl, #clearLbl, #addCameraCountLabel, #recordTimerText { color: white; }"
        "#panView { background-color: rgba(12, 0, 51, 120); border-radius: 20px; }"
        "#recordTimerView { background-color: rgb(240, 69, 69); border-radius: 14px; }"
        "#visionScopeView { background-color: rgba(26, 26, 26, 166); border-radius: 10px; }"
        "#visionSheetView { background-color: rgba(255, 255, 255, 128); border-radius: 20px; }"
        "#resolutionInfoView, #correctionInfoView { background-color: white; border-radius: 10px; }"
        "#filesSelectionView, #splitscreenCameraCollectionView { background-color: rgb(13, 0, 51); }"
        "#addCameraCountLabelBackground { background-color: rgb(5, 218, 185); border-radius: 9px; }"));
}

void CameraFullScreenVC::positionPanel(QWidget* panelView, int tag)
{
    if (!panelView)
        return;
    // Comes first, because the position below is worked out from the panel's final width and
    // height.
    panelView->adjustSize();
    // The middle of the window is the fallback when no cell is found or the cell is hidden.
    int centreX = width() / 2;
    // The remembered anchor goes before the lookup by tag, which serves only when no anchor is
    // stored.
    QWidget* anchor = m_panelAnchors.value(tag);
    if (!anchor)
        anchor = toolbarCell(tag);
    if (anchor) {
        if (anchor->isVisibleTo(this) || !anchor->isHidden())
            centreX = anchor->mapTo(this, QPoint(anchor->width() / 2, 0)).x();
    }
    // Leaves a gap of 8 above the toolbar: with its top at 700 and a panel 120 high, y is 700 -
    // 120 - 8 = 572. A panel too high for the space starts at 0. Without a toolbar, 64 above the
    // lower edge serves as its top.
    const int y = (toolbar ? toolbar->mapTo(this, QPoint(0, 0)).y() : height() - 64) - panelView->height() - 8;
    // For a cell centred at 400 and a panel 200 wide, the left edge is 300.
    panelView->move(centreX - panelView->width() / 2, std::max(0, y));
    // Each placed panel moves to the top, so where panels overlap, the order of the calls in
    // layoutFloatingPanels() decides which one is seen.
    panelView->raise();
}

void CameraFullScreenVC::layoutFloatingPanels()
{
    // The tools are tested for null because they are created later than the views, and a layout
    // may be asked for before they exist.
    if (m_visionPanel)
        positionPanel(m_visionPanel->panel(), ToolbarItemList::aiFunction);
    if (m_annotation) {
        positionPanel(m_annotation->panel(), ToolbarItemList::annotate);
        // Has to follow positionPanel(), which has just raised the annotation panel.
        m_annotation->raiseDrawing();
    }
    positionPanel(snippingClickView, ToolbarItemList::snipping);
    // Entries whose panel has been destroyed are dropped first, so the list does not collect dead
    // ones.
    m_hostedPanels.removeIf([](const auto& placed) { return placed.first.isNull(); });
    for (const auto& [panel, tag] : std::as_const(m_hostedPanels))
        positionPanel(panel, tag);
    if (m_recording) {
        positionPanel(m_recording->recordClickView(), ToolbarItemList::record);
        QWidget* clock = m_recording->recordTimerView();
        // The size must be settled before the move, which keeps 20 free at the right: a clock 120
        // wide in a window of 1000 goes to x = 860.
        clock->adjustSize();
        clock->move(width() - clock->width() - 20, 50);
    }
    // The pads sit above the pan button.
    if (m_pads)
        m_pads->placeAbove(panBtnView->mapTo(this, QPoint(panBtnView->width(), 0)));
    // Leaves a sixth of the window free on each side: 1200 by 900 gives a panel of 800 by 600 at
    // 200, 150.
    filesSelectionView->setGeometry(width() / 6, height() / 6, width() * 2 / 3, height() * 2 / 3);
    if (m_visionPanel)
        m_visionPanel->placeScope(width());
}
