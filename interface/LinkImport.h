#pragma once

#include "interface/Environment.h"
#include "library/CsvImport.h"

#include <QString>

#include <optional>

class DatabaseQueue;

// The settings screen's CSV import: the file dialog and the checks (LinkViewModel::importCSV),
// then the completion, on the main thread and in one go. An error is printed ("Error:  " and its
// description) and shown as an error toast; nothing is stored. On success the categories that
// the import created are added under their own ids (CategoryViewModel::addCategories), then every
// link is stored on its own (a link the store refuses is skipped alone), committed in batches. The
// categories and the links are each re-read once, after their last write: nothing can look at
// them in between, and a re-read after every write would make an import take time in the square
// of its size. The toast then says "Links imported successfully", or, when a category or a link
// could not be stored, how many links (and new categories) did not make it. A store whose write
// lock another program holds ends the import at the first write it refuses.
class LinkImport
{
public:
    // Asks for the file and imports it against the categories as they are now; the completion
    // runs in a later turn of the event loop, and not at all when the dialog is cancelled.
    static void start(const Environment &environment);
    static void complete(const Environment &environment, const CsvImportResult &result);

    static constexpr const char *successMessage = "Links imported successfully";
    // The error toast after a partly failed import.
    static QString failureMessage(qsizetype linkCount, qsizetype failedLinks, qsizetype failedCategories,
                                  qsizetype linksUnderDefault);

private:
    static void store(const Environment &environment, const CsvImportSuccess &imported);
    struct Stored
    {
        // Links not stored, those not tried included.
        qsizetype failed = 0;
        bool any = false;
    };
    // Stores each link under its category (none: "Default"), in batches; stops at the first
    // write refused because another program holds the store's write lock.
    static Stored storeLinks(DatabaseQueue *queue, const QList<LinkItem> &links,
                             const QList<std::optional<CategoryItem>> &linkCategories);
};
