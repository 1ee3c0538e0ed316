#pragma once

#include "livehost/ToolBarView.h"

#include <QList>
#include <QWidget>

#include <algorithm>

// What the user sees of the live window: its views, found by the names they carry, and the toolbar's cells from
// left to right.
template <class T = QWidget>
T* viewOf(QWidget& window, const char* name)
{
    return window.findChild<T*>(QLatin1String(name));
}

inline QList<ToolBarView*> toolbarCells(QWidget& window)
{
    QWidget* toolbar = viewOf(window, "toolbar");
    if (!toolbar)
        return {};
    QList<ToolBarView*> cells = toolbar->findChildren<ToolBarView*>(Qt::FindDirectChildrenOnly);
    std::sort(cells.begin(), cells.end(), [](const ToolBarView* a, const ToolBarView* b) { return a->x() < b->x(); });
    return cells;
}
