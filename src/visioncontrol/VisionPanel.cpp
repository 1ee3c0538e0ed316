/*
 * Builds the vision views as children of the host's panel parent, so Qt's parent ownership deletes
 * them and this object keeps plain pointers. Once built, the sheet is switched through
 * setSheetHidden() and the scope bar placed through placeScope(). The LiveTool overrides give the
 * toolbar item and the panels to put away, and pass a request to close on as a signal.
 */
#include "VisionPanel.h"

#include "livehost/ToolbarItemList.h"

#include "livehost/LiveToolHost.h"

#include <QLabel>
#include <QWidget>

namespace {
QWidget* floatingView(QWidget* parent, const char* name)
{
    auto* view = new QWidget(parent);
    view->setObjectName(QLatin1String(name));
    view->setAttribute(Qt::WA_StyledBackground, true);
    view->adjustSize();
    return view;
}
}

VisionPanel::VisionPanel(LiveToolHost& host, QObject* parent)
    : QObject(parent)
    , LiveTool(host)
    , m_clickView(floatingView(host.panelParent(), "visionClickView"))
    , m_scopeView(floatingView(host.panelParent(), "visionScopeView"))
    , m_sheetView(floatingView(host.panelParent(), "visionSheetView"))
    , m_sheetImgView(new QLabel(host.panelParent()))
    , m_resolutionInfoView(floatingView(host.panelParent(), "resolutionInfoView"))
    , m_correctionInfoView(floatingView(host.panelParent(), "correctionInfoView"))
{
    m_sheetImgView->setObjectName(QStringLiteral("visionSheetImgView"));
    m_sheetImgView->adjustSize();
}

VisionPanel::~VisionPanel() = default;

void VisionPanel::setSheetHidden(bool hidden)
{
    m_sheetImgView->setHidden(hidden);
    m_sheetView->setHidden(hidden);
    m_resolutionInfoView->hide();
    m_correctionInfoView->hide();
}

void VisionPanel::placeScope(int width)
{
    m_scopeView->adjustSize();
    // Follows adjustSize() because the centring needs the final width: a bar 400 wide in a window
    // of 1000 lands at x = 300.
    m_scopeView->move((width - m_scopeView->width()) / 2, 50);
}

int VisionPanel::toolbarTag() const
{
    return ToolbarItemList::aiFunction;
}

QList<int> VisionPanel::putsAway() const
{
    using namespace ToolbarItemList;
    return {annotate, record, snipping, focus, splitscreen};
}

void VisionPanel::putAway()
{
    emit putAwayAsked();
}
