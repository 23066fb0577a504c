/*
 * Builds import fixtures: ten categories with fresh ids, and a UTF-8 CSV text whose rows cycle
 * through label, URL and date forms by row index, with CR LF line endings.
 */
#include "CsvSample.h"

#include <QString>
#include <QUuid>

QList<CategoryItem> CsvSample::existingCategories()
{
    QList<CategoryItem> categories;
    for (int i = 0; i < 10; ++i)
        categories.append({QUuid::createUuid(), QStringLiteral("Category %1").arg(i), QStringLiteral("#007AFF")});
    return categories;
}

QByteArray CsvSample::file(int rowCount, bool accented, int categoryLabels)
{
    QString text = QStringLiteral("Label,URL,Category,CreatedAt");
    for (int i = 0; i < rowCount; ++i) {
        // Every third row, from row 0, gets a quoted label that contains a comma.
        const QString label = i % 3 == 0 ? QStringLiteral("\"Link %1, saved\"").arg(i)
                                         : (accented ? QStringLiteral("Café n°%1 – résumé").arg(i)
                                                     : QStringLiteral("Link %1").arg(i));
        // Even rows get a bare domain with a query, odd rows a full https address.
        const QString url = i % 2 == 0 ? QStringLiteral("example%1.com/page?id=%1").arg(i)
                                       : QStringLiteral("https://www.example.org/articles/%1/index.html").arg(i);
        // Even rows give an unpadded date in 2024, odd rows a zero-padded date in 2023. For
        // example, row 1 gives "02/02/2023" and row 30 gives "3/7/2024".
        const QString date = i % 2 == 0 ? QStringLiteral("%1/%2/2024").arg(i % 28 + 1).arg(i % 12 + 1)
                                         : QStringLiteral("%1/%2/2023")
                                               .arg(i % 28 + 1, 2, 10, QLatin1Char('0'))
                                               .arg(i % 12 + 1, 2, 10, QLatin1Char('0'));
        // The URL is always quoted. The category number wraps at categoryLabels, so with the
        // default of 20, row 25 gets "Category 5".
        text += QStringLiteral("\r\n%1,\"%2\",Category %3,%4").arg(label, url).arg(i % categoryLabels).arg(date);
    }
    return text.toUtf8();
}
