#pragma once

#include "library/CategoryItem.h"
#include "library/CsvImport.h"
#include "library/DatabaseQueue.h"
#include "library/LinkAddress.h"
#include "library/LinkItem.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

class CsvFilePicker;
class LinkOpener;

// The shared list of saved links and the operations that change them in the store.
// Failures are printed, never thrown. The list is what a read of every link gives: a read when
// the store has not changed since the last one is skipped, and after a change made here only
// the changed link is read, unless the store was changed by someone else meanwhile.
class LinkViewModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QList<LinkItem> links READ links NOTIFY linksChanged)
    Q_PROPERTY(QString selectedLabel READ selectedLabel WRITE setSelectedLabel NOTIFY selectedLabelChanged)
    Q_PROPERTY(QString selectedURL READ selectedURL WRITE setSelectedURL NOTIFY selectedURLChanged)

public:
    // The queue, the opener and the file picker must outlive this object; openLink needs the
    // opener and the CSV operations the picker (a view model built without them never opens
    // links or files). Reads nothing yet.
    explicit LinkViewModel(DatabaseQueue *dbQueue, LinkOpener *opener = nullptr, CsvFilePicker *filePicker = nullptr,
                           QObject *parent = nullptr);
    ~LinkViewModel() override;

    DatabaseQueue *dbQueue() const { return m_dbQueue; }

    const QList<LinkItem> &links() const { return m_links; }
    QString selectedLabel() const { return m_selectedLabel; }
    void setSelectedLabel(const QString &label);
    QString selectedURL() const { return m_selectedURL; }
    void setSelectedURL(const QString &url);

    void fetchLinks();
    void refreshLinks();
    // The operations that re-read take their arguments by value: a reference into the list, or
    // into a row that shows one of its links, could change under them with the re-read.
    // True when the link was stored (the list has then been re-read).
    bool addLink(QString label, QString url, std::optional<CategoryItem> category);
    void updateLinkCategory(QUuid linkId, QUuid categoryId);
    void removeLink(QUuid linkId);

    // What a write did to the links: inserted one (the last row inserted), or changed or
    // removed the one with this id.
    struct LinkChange
    {
        enum Kind { inserted, updated, removed };
        Kind kind;
        QUuid id;
    };

    // What one linksChanged did to the list when it changed a single link: the row of links()
    // it inserted or replaced, or the row the removed link had.
    struct ListChange
    {
        LinkChange::Kind kind;
        qsizetype row;

        // Whether it can be what turned a list of `before` links into `after`: one more or one
        // fewer, or as many, with the row inside the list it names.
        bool fits(const QList<LinkItem> &before, const QList<LinkItem> &after) const
        {
            switch (kind) {
            case LinkChange::inserted:
                return after.size() == before.size() + 1 && row >= 0 && row <= before.size();
            case LinkChange::removed:
                return after.size() == before.size() - 1 && row >= 0 && row < before.size();
            case LinkChange::updated:
                return after.size() == before.size() && row >= 0 && row < before.size()
                       && after.at(row).id == before.at(row).id;
            }
            return false;
        }
    };
    // Counts the emits of linksChanged.
    quint64 linksRevision() const { return m_linksRevision; }
    // How links() differs from the list of the given revision, when that is the one before the
    // current one and the last emit changed a single link; none otherwise, as for no revision
    // (then compare the lists whole).
    std::optional<ListChange> changeSince(std::optional<quint64> revision) const;

    // Runs step in one write on dbQueue(). A failure is printed as failurePrefix directly
    // followed by the error's description; a success brings the links up to date, reading only
    // the link that change names when the step did nothing else (none: re-reads them all). True
    // when the step was committed (the list is then up to date).
    bool writeAndFetch(const char *failurePrefix, const std::function<void(SQLite::Database &)> &step,
                       const std::optional<LinkChange> &change = std::nullopt);

    // Statement steps, run inside a write on dbQueue(); they throw the database's error.
    static void insertLink(SQLite::Database &db, const std::optional<CategoryItem> &category, const QString &label,
                           const QString &url);
    static void updateLinkLabel(SQLite::Database &db, const QString &label, const QUuid &linkId);
    static void updateLinkURL(SQLite::Database &db, const QString &url, const QUuid &linkId);

    // Addresses.
    bool isValidURL(const QString &text) const;
    ResolvedLink resolveLink(const QString &text) const;
    void openLink(const QString &text);

    // CSV. Both return at once and do their work, dialog included, in a later turn
    // of the main loop; a cancelled dialog ends it silently (no completion is called).
    // The export's completion gets the printed failure line when the file could not be
    // written, none when it was.
    void exportCSV(const QList<LinkItem> &links,
                   std::function<void(const std::optional<QString> &failure)> completion = {});
    static QString csvRow(const LinkItem &link);
    static QStringList parseCSVLine(const QString &line);
    // Stores nothing: the completion gets the links and the working category list, or the error.
    void importCSV(const QList<CategoryItem> &categories, std::function<void(const CsvImportResult &)> completion);

    // The joined read of links with their categories.
    static const char *const joinedQuery;

signals:
    void linksChanged();
    void selectedLabelChanged();
    void selectedURLChanged();

private:
    struct Read;
    // The rows a joined statement gives, as fetchLinks turns them into links.
    static Read readJoined(SQLite::Database &db, SQLite::Statement &row);
    // Inside the change's write: the changed link as a read of every link would now list it, or
    // none when that cannot be told without reading them all.
    struct ChangedLink;
    static std::optional<ChangedLink> readChange(SQLite::Database &db, const LinkChange &change);
    // Patches the list and notes what it did in m_lastChange (none when the list stayed the
    // same); false when the list cannot be patched.
    bool applyChange(const ChangedLink &changed);
    void publishLinks();

    DatabaseQueue *m_dbQueue;
    QList<LinkItem> m_links;
    // The store's data version that m_links shows; none before the first read.
    std::optional<quint32> m_linksVersion;
    // Whether every listed id is stored in its 16-byte form, the only form statements find.
    bool m_idsFindable = true;
    quint64 m_linksRevision = 0;
    // What the last emit of linksChanged did, when it changed a single link.
    std::optional<ListChange> m_lastChange;
    QString m_selectedLabel;
    QString m_selectedURL;
    LinkOpener *const m_opener;
    CsvFilePicker *const m_filePicker;
};
