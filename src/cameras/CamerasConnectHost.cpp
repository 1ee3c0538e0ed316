/*
 * Adapts the camera grid to the interface the connect flow works with, by forwarding calls to the
 * grid. It keeps no state of its own: indexes are handed out as references, so what the flow
 * writes lands in the grid's fields. The grid must outlive this object.
 */
#include "CamerasConnectHost.h"

#include "CamerasVC.h"

CamerasConnectHost::CamerasConnectHost(CamerasVC& grid)
    : m_grid(grid)
{
}

QWidget* CamerasConnectHost::gridView()
{
    return &m_grid;
}

QWidget* CamerasConnectHost::homeView()
{
    // Climbs the parents to the widget named "HomeVC"; a grid placed elsewhere falls back to its
    // top-level window, so the result is never null.
    for (QWidget* w = m_grid.parentWidget(); w; w = w->parentWidget())
        if (w->objectName() == QLatin1String("HomeVC"))
            return w;
    return m_grid.window();
}

const QVariantList& CamerasConnectHost::shownList()
{
    return m_grid.shownList();
}

int& CamerasConnectHost::shownIndex()
{
    // Each list the grid can show keeps the index of its own chosen card.
    if (m_grid.favFilterOpened)
        return m_grid.favFilterCurrentTag;
    if (m_grid.filterFavOpened)
        return m_grid.filterFavCurrentTag;
    if (m_grid.filterClassroomEnabled)
        return m_grid.filterCurrentTag;
    if (m_grid.favouriteOpened)
        return m_grid.favouriteCurrentTag;
    return m_grid.currentTag;
}

// Tests the flags in the same order as shownIndex(), so flag and index speak of the same list. An
// empty result stands for the merged list.
QString CamerasConnectHost::shownListFlag()
{
    if (m_grid.favFilterOpened)
        return QStringLiteral("favFilterOpened");
    if (m_grid.filterFavOpened)
        return QStringLiteral("filterFavOpened");
    if (m_grid.filterClassroomEnabled)
        return QStringLiteral("filterClassroomEnabled");
    if (m_grid.favouriteOpened)
        return QStringLiteral("favouriteOpened");
    return {};
}

bool CamerasConnectHost::favouriteOpened()
{
    return m_grid.favouriteOpened;
}

int& CamerasConnectHost::connectionBtnClicked()
{
    return m_grid.connectionBtnClicked;
}

void CamerasConnectHost::setCameraControlsHidden(bool hidden)
{
    m_grid.setCameraControlsHidden(hidden);
}

void CamerasConnectHost::sortCameraList(QVariantList& list)
{
    CamerasVC::sortCameraList(list);
}

void CamerasConnectHost::performSegue(const QString& identifier)
{
    m_grid.performParentSegue(identifier);
}

void CamerasConnectHost::leaveForAccessPointSetup()
{
    // Runs the grid's leaving steps while its widget may still be visible. The grid notes that it
    // has left, so a real hide event afterwards does not run them twice.
    m_grid.viewWillDisappear();
}

void CamerasConnectHost::returnFromAccessPointSetup()
{
    // Counterpart of leaveForAccessPointSetup(): the grid registers itself again and restarts
    // discovery.
    m_grid.viewWillAppear();
}
