#pragma once

#include "interface/CategoryList.h"
#include "interface/CategoryTile.h"

#include <QString>
#include <QtGlobal>

// The sidebar's row that shows the label; a test without one stops there.
inline CategoryTile *tileLabelled(const CategoryList *list, const QString &label)
{
    for (CategoryTile *tile : list->tiles()) {
        if (tile->label() == label)
            return tile;
    }
    qFatal("no sidebar row %s", qPrintable(label));
}
