/*
 * Turns presses on the pad controls into steps of the camera the host has selected at that moment.
 * zoomBtnAction() and panBtnAction() ask that camera how it is steered, then either send it the
 * step or change the selected tile's resize, transX and transY and redraw it. The digital state
 * lives in the tile, so nothing here has to be reset when the selection changes. The constructor
 * builds both panels hidden; setPadsOpen() shows them and placeAbove() positions them,
 * independently of each other.
 */
#include "PanZoomPads.h"

#include "PanMapping.h"

#include "livehost/PillButton.h"
#include "livehost/ToolBarView.h"

#include "camera/live/LiveCamera.h"
#include "display/SplitView.h"
#include "livehost/LiveToolHost.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QStringList>
#include <QVBoxLayout>

namespace {

constexpr qint64 kMaxZoomStep = 15;

QWidget* padPanel(QWidget* parent, const char* name)
{
    auto* view = new QWidget(parent);
    view->setObjectName(QLatin1String(name));
    view->setAttribute(Qt::WA_StyledBackground, true);
    view->hide();
    return view;
}

void addImage(QWidget* control, const QString& imageName)
{
    auto* layout = new QHBoxLayout(control);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* view = new ToolBarImageView(control);
    view->setAlignment(Qt::AlignCenter);
    view->setImageName(imageName);
    layout->addWidget(view);
}

} // namespace

PanZoomPads::PanZoomPads(LiveToolHost& host, QObject* parent)
    : QObject(parent)
    , m_host(host)
{
    QWidget* place = host.panelParent();
    m_zoomView = padPanel(place, "zoomView");
    auto* column = new QVBoxLayout(m_zoomView);
    column->setContentsMargins(4, 4, 4, 4);
    m_plusView = new PillButton(m_zoomView, "plusView", QStringLiteral("ZoomIn"),
                                [this] { zoomBtnAction(QStringLiteral("ZoomIn")); });
    m_minusView = new PillButton(m_zoomView, "minusView", QStringLiteral("ZoomOut"),
                                 [this] { zoomBtnAction(QStringLiteral("ZoomOut")); });
    addImage(m_plusView, QStringLiteral("QxZoomIn"));
    addImage(m_minusView, QStringLiteral("QxZoomOut"));
    column->addWidget(m_plusView);
    column->addWidget(m_minusView);

    m_panView = padPanel(place, "panView");
    auto* grid = new QGridLayout(m_panView);
    grid->setContentsMargins(4, 4, 4, 4);
    // The press handler outlives the constructor, so it keeps its own copy of identifier.
    auto make = [this](const char* name, const QString& identifier, const QString& imageName) {
        QWidget* control = new PillButton(m_panView, name, identifier, [this, identifier] { panBtnAction(identifier); });
        addImage(control, imageName);
        return control;
    };
    m_upView = make("upView", QStringLiteral("Up"), QStringLiteral("QxPanUp"));
    m_downView = make("downView", QStringLiteral("Down"), QStringLiteral("QxPanDown"));
    m_leftView = make("leftView", QStringLiteral("Left"), QStringLiteral("QxPanLeft"));
    m_rightView = make("rightView", QStringLiteral("Right"), QStringLiteral("QxPanRight"));
    grid->addWidget(m_upView, 0, 1);
    grid->addWidget(m_leftView, 1, 0);
    grid->addWidget(m_rightView, 1, 2);
    grid->addWidget(m_downView, 2, 1);
    m_zoomView->adjustSize();
    m_panView->adjustSize();

    // Each control's tool tip is chosen by the tag it was given, in this order.
    int tag = 0;
    // The tag is stored before the text is asked for, because stringForToolTip() compares with the
    // stored tags. The up control gets 1 and "Pan Up", the minus control 6 and "Zoom Out".
    auto tip = [&](QWidget* control, std::optional<int>& field) {
        field = ++tag;
        control->setToolTip(stringForToolTip(*field));
    };
    tip(m_upView, m_upTag);
    tip(m_downView, m_downTag);
    tip(m_leftView, m_leftTag);
    tip(m_rightView, m_rightTag);
    tip(m_plusView, m_plusTag);
    tip(m_minusView, m_minusTag);
}

QString PanZoomPads::stringForToolTip(int tag) const
{
    // A tag not yet handed out is empty and matches nothing, so the method can be called while the
    // constructor is still filling them. An unknown number falls through to a null string.
    if (m_upTag && tag == *m_upTag)
        return tr("Pan Up");
    if (m_downTag && tag == *m_downTag)
        return tr("Pan Down");
    if (m_leftTag && tag == *m_leftTag)
        return tr("Pan Left");
    if (m_rightTag && tag == *m_rightTag)
        return tr("Pan Right");
    if (m_plusTag && tag == *m_plusTag)
        return tr("Zoom In");
    if (m_minusTag && tag == *m_minusTag)
        return tr("Zoom Out");
    return QString();
}

void PanZoomPads::zoomBtnAction(const QString& identifier)
{
    if (identifier != QLatin1String("ZoomIn") && identifier != QLatin1String("ZoomOut"))
        return;
    const bool zoomIn = identifier == QLatin1String("ZoomIn");
    // The shared pointer keeps the camera alive until the step is done, even if the selection
    // changes meanwhile.
    const std::shared_ptr<LiveCamera> camera = m_host.selectedCamera();
    if (!camera)
        return;
    switch (camera->zoomSteering()) {
    case LiveCamera::Steering::camera:
        camera->zoom(zoomIn);
        break;
    case LiveCamera::Steering::picture:
        zoomIn ? digitalZoomIn() : digitalZoomOut();
        break;
    case LiveCamera::Steering::none:
        break;
    }
}

void PanZoomPads::panBtnAction(const QString& identifier)
{
    static const QStringList directions{QStringLiteral("Left"), QStringLiteral("Right"), QStringLiteral("Up"),
                                        QStringLiteral("Down")};
    if (!directions.contains(identifier))
        return;
    const std::shared_ptr<LiveCamera> camera = m_host.selectedCamera();
    if (!camera)
        return;
    switch (camera->panSteering()) {
    case LiveCamera::Steering::camera: {
        SplitView* tile = m_host.selectedTile();
        // With rotate 1, "Left" is sent as "Up"; with rotate -1, which counts as three turns, it
        // is sent as "Down". Without a tile the direction goes out unchanged.
        camera->pan(PanMapping::cameraDirection(identifier, tile ? tile->rotate : 0));
        break;
    }
    case LiveCamera::Steering::picture:
        // The tile pans after turning the picture, so the pad's own direction is the right one.
        if (identifier == QLatin1String("Left") || identifier == QLatin1String("Right"))
            digitalPanX(identifier == QLatin1String("Left"));
        else
            digitalPanY(identifier == QLatin1String("Up"));
        break;
    case LiveCamera::Steering::none:
        break;
    }
}

void PanZoomPads::digitalZoomIn()
{
    stepDigitalZoom(+1);
}

void PanZoomPads::digitalZoomOut()
{
    stepDigitalZoom(-1);
}

// Both zoom directions share this method so that the limits are kept in one place. From 15 a step
// in gives 16 and is put back to 15; from 1 a step out gives 0 and clears the offsets; from 0 it
// gives -1 and is put back to 0.
void PanZoomPads::stepDigitalZoom(int delta)
{
    SplitView* tile = m_host.selectedTile();
    if (!tile)
        return;
    tile->resize += delta;
    if (tile->resize <= 0) {
        // Back at full view: the picture returns to the centre.
        tile->resize = 0;
        tile->transX = 0;
        tile->transY = 0;
    } else if (tile->resize > kMaxZoomStep) {
        tile->resize = kMaxZoomStep;
    }
    tile->refreshImage();
}

void PanZoomPads::digitalPanX(bool left)
{
    SplitView* tile = m_host.selectedTile();
    if (!tile)
        return;
    tile->transX += left ? 1 : -1;
    // At full view there is nothing to pan over, so the step just taken is undone and both offsets
    // end at 0. digitalPanY() does the same, which keeps the rule that resize 0 means a centred
    // picture.
    if (tile->resize == 0) {
        tile->transX = 0;
        tile->transY = 0;
    }
    tile->refreshImage();
}

void PanZoomPads::digitalPanY(bool up)
{
    SplitView* tile = m_host.selectedTile();
    if (!tile)
        return;
    // The signs differ between the axes: up lowers transY, while left raises transX.
    tile->transY += up ? -1 : 1;
    if (tile->resize == 0) {
        tile->transX = 0;
        tile->transY = 0;
    }
    tile->refreshImage();
}

// Keeps the flag and the visibility of both panels in step; setPanZoomSelected() changes the flag
// alone.
void PanZoomPads::setPadsOpen(bool open)
{
    m_panZoomSelected = open;
    m_panView->setHidden(!open);
    m_zoomView->setHidden(!open);
    if (open) {
        m_panView->raise();
        m_zoomView->raise();
    }
}

void PanZoomPads::placeAbove(const QPoint& corner)
{
    // The sizes must be current before the moves, which subtract them. For a corner at (800, 600),
    // a zoom pad of 40 x 80 goes to (760, 512), and a pan pad of 120 x 120 goes to (632, 472), 8
    // pixels to its left.
    m_zoomView->adjustSize();
    m_panView->adjustSize();
    m_zoomView->move(corner.x() - m_zoomView->width(), corner.y() - m_zoomView->height() - 8);
    // Uses the zoom pad's new x, so the zoom pad has to be moved first.
    m_panView->move(m_zoomView->x() - m_panView->width() - 8, corner.y() - m_panView->height() - 8);
    m_zoomView->raise();
    m_panView->raise();
}
