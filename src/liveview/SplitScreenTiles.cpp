/*
 * Flattens both tile lists into raw pointers, skipping the null QPointers that destroyed tiles
 * leave.
 */
#include "SplitScreenTiles.h"

#include "display/SplitView.h"

QList<SplitView*> SplitScreenTiles::allTiles() const
{
    QList<SplitView*> tiles;
    for (const auto* list : {&m_cameraTiles, &m_fileTiles})
        for (const auto& tile : *list)
            if (tile)
                tiles << tile.data();
    return tiles;
}
