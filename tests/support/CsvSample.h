#pragma once

#include "library/CategoryItem.h"

#include <QByteArray>
#include <QList>

// Import files for tests and benchmarks.
class CsvSample
{
public:
    // Ten categories, "Category 0" to "Category 9".
    static QList<CategoryItem> existingCategories();

    // A header and rowCount valid rows in a realistic mix: bare domains and full addresses,
    // quoted labels with commas, accented labels when asked, categoryLabels category labels
    // ("Category 0" to "Category 19" by default, half of them not among existingCategories),
    // dates with and without leading zeros; lines end in CR LF.
    static QByteArray file(int rowCount, bool accented = false, int categoryLabels = 20);
};
