/*
 * Fills a store with generated categories and links in a single write on the queue. Categories go
 * in first, so their ids can be handed to the links, which all share one prepared statement.
 */
#include "SampleLibrary.h"

#include "library/DatabaseQueue.h"
#include "library/RecordAccess.h"
#include "library/StoredValue.h"

#include <QDateTime>
#include <QList>
#include <QUuid>

void SampleLibrary::write(DatabaseQueue *queue, int linkCount, int categoryCount)
{
    // Link 12 lands one hour after this start, since 12 × 300 seconds is 3600.
    const QDateTime start = QDateTime::currentDateTimeUtc().addDays(-365);
    queue->write([&](SQLite::Database &db) {
        QList<QUuid> categories;
        for (int c = 0; c < categoryCount; ++c) {
            const CategoryItem category{QUuid::createUuid(), QStringLiteral("Category %1").arg(c),
                                        QString::fromLatin1(CategoryItem::newColor)};
            RecordAccess::insert(db, category);
            categories.append(category.id);
        }
        SQLite::Statement insert(db,
                                 "INSERT INTO linkItem (id, label, url, categoryId, createdAt) VALUES (?, ?, ?, ?, ?)");
        for (int i = 0; i < linkCount; ++i) {
            // The modulo deals links out in turn: with 3 categories, links 0, 1, 2 and 3 go to
            // categories 0, 1, 2 and 0.
            StoredValue::bindAll(insert, {QUuid::createUuid(), QStringLiteral("Saved link number %1").arg(i),
                                          QStringLiteral("https://www.example.com/articles/%1/read").arg(i),
                                          categories.at(i % categoryCount), start.addSecs(i * 300)});
            insert.exec();
            // Reset lets the same statement run again with the next row's bindings.
            insert.reset();
        }
    });
}
