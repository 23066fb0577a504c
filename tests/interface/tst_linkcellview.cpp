/*
 * Tests the rows of the link list against a test store, as a user edits, copies, opens, deletes
 * and re-files links through each row's widgets. ListFixture builds real link and category view
 * models, a LinkTableView and a toast centre. It refills the table whenever
 * LinkViewModel::linksChanged fires, so a test acts on a row and then checks the stored record,
 * the toast, any captured output and the number of re-reads. Free helpers find a row's buttons by
 * object name, wait for the popup menu the pill opens, and click its entries. Further tests check
 * how addresses and dates are shown, and measure the rendered pill and row against light and dark
 * palettes.
 */
#include "RecordingOpener.h"
#include "TestPalettes.h"
#include "TestStore.h"
#include "WidgetGrab.h"
#include "interface/CategoryColors.h"
#include "interface/LinkCategoryPill.h"
#include "interface/LinkCellView.h"
#include "interface/LinkTableView.h"
#include "interface/SystemColors.h"
#include "interface/ToastCenter.h"
#include "library/CategoryViewModel.h"
#include "library/LinkViewModel.h"
#include "platform/LinkOpener.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// A store with the categories "Work" (green) and "R&D" (indigo) and the list over all links,
// re-read into the list on every change as the popover does.
class ListFixture
{
public:
    // Members are built in declaration order, so the store, the models, the toast centre and the
    // window all exist before the view receives pointers to them. The view is parented to the
    // window, so the window deletes it.
    ListFixture()
        : links(store.queue(), &opener)
        , categories(store.queue(), store.settings())
        , view(new LinkTableView(Environment{&links, &categories, nullptr, &toasts}, &window))
    {
        categories.addCategory(QStringLiteral("Work"));
        categories.addCategory(QStringLiteral("R&D"));
        work = category(QStringLiteral("Work"));
        research = category(QStringLiteral("R&D"));
        categories.updateCategoryColor(work.id, QStringLiteral("#34C759"));
        categories.updateCategoryColor(research.id, QStringLiteral("#5856D6"));
        // Both items are read again so that work and research carry the colours just set, not the
        // colours they had when first read.
        work = category(QStringLiteral("Work"));
        research = category(QStringLiteral("R&D"));

        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(view);
        window.resize(500, 400);
        // Every linksChanged replaces the table's rows with the model's current list, so the table
        // only reflects a change after the model has re-read.
        QObject::connect(&links, &LinkViewModel::linksChanged, view, [this] { view->setLinks(links.links()); });
    }

    CategoryItem category(const QString &label) const
    {
        for (const CategoryItem &item : categories.categories()) {
            if (item.label == label)
                return item;
        }
        // qFatal ends the whole run, so the function never reaches its end without returning an
        // item.
        qFatal("no such category");
    }

    // Adds a link and returns its row.
    LinkCellView *add(const QString &label, const QString &url, const CategoryItem &category)
    {
        if (!links.addLink(label, url, category))
            qFatal("cannot add a link");
        // Only the first add shows the window. Waiting for exposure means later clicks and grabs
        // reach a visible row.
        if (!window.isVisible()) {
            window.show();
            if (!QTest::qWaitForWindowExposed(&window))
                qFatal("the window does not show");
        }
        // The model's last link is taken as the one just added, and its row is looked up by id.
        return view->cellForLink(links.links().last().id);
    }

    LinkItem stored(const QUuid &id)
    {
        // The links are re-read from the store first, so the result shows what was actually
        // written rather than the row's copy. An unknown id yields a default LinkItem.
        links.fetchLinks();
        for (const LinkItem &link : links.links()) {
            if (link.id == id)
                return link;
        }
        return {};
    }

    // Lets the toast centre's queued presentation run.
    void settleToasts() { QCoreApplication::processEvents(); }

    TestStore store;
    RecordingOpener opener;
    LinkViewModel links;
    CategoryViewModel categories;
    ToastCenter toasts;
    QWidget window;
    LinkTableView *view;
    CategoryItem work;
    CategoryItem research;
};

QToolButton *button(LinkCellView *cell, const char *name)
{
    // Finds the button by object name; the result is null when the row has no such child.
    return cell->findChild<QToolButton *>(QLatin1String(name));
}

QMenu *openPopup()
{
    QMenu *menu = nullptr;
    // Processes events for up to 1000 ms until the active popup is a QMenu, and returns null if
    // none appears in that time.
    if (!QTest::qWaitFor([&] { return (menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) != nullptr; }, 1000))
        return nullptr;
    return menu;
}

QAction *entry(QMenu *menu, const QString &shownText)
{
    for (QAction *action : menu->actions()) {
        // Separators are skipped, and entries are matched on their iconText against the text as
        // shown.
        if (!action->isSeparator() && action->iconText() == shownText)
            return action;
    }
    return nullptr;
}

void choose(QMenu *menu, QAction *action)
{
    // Clicking the centre of the entry's rectangle lets the menu trigger the action as it would
    // for a user.
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
}

} // namespace

class LinkCellViewTest : public QObject
{
    Q_OBJECT

private slots:
    void displayURL_data()
    {
        // Only file links are decoded into a path, which loses its trailing slash unless it is the
        // root. Everything else is shown exactly as stored, including escapes in a plain path, a
        // bare domain and a string that does not parse.
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("shown");

        QTest::newRow("web link as stored") << "https://Example.com/a%20b?q=1&r=%41#top" << "https://Example.com/a%20b?q=1&r=%41#top";
        QTest::newRow("file link decoded") << "file:///home/me/My%20Notes.txt" << "/home/me/My Notes.txt";
        QTest::newRow("capital scheme") << "FILE:///tmp/Report.pdf" << "/tmp/Report.pdf";
        QTest::newRow("folder without trailing slash") << "file:///home/me/Projects/" << "/home/me/Projects";
        QTest::newRow("root folder") << "file:///" << "/";
        QTest::newRow("plain path as stored") << "/home/me/a%20b.txt" << "/home/me/a%20b.txt";
        QTest::newRow("bare domain") << "example.com" << "example.com";
        QTest::newRow("does not parse") << "http://[::1" << "http://[::1";
        QTest::newRow("empty") << "" << "";
    }

    void displayURL()
    {
        QFETCH(QString, url);
        QFETCH(QString, shown);
        QCOMPARE(LinkCellView::displayURL(url), shown);
    }

    void labelEdit_data()
    {
        // Any non-empty text is stored exactly as typed, including blanks only or the unchanged
        // label, and each such submit causes one re-read. Only an empty field is refused: the old
        // label stays and nothing is re-read.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<bool>("reread");

        QTest::newRow("new label") << "Qt docs" << "Qt docs" << "Label successfully updated" << true;
        QTest::newRow("unchanged") << "Qt documentation" << "Qt documentation" << "Label successfully updated" << true;
        QTest::newRow("blanks only, stored as typed") << "   " << "   " << "Label successfully updated" << true;
        QTest::newRow("surrounding blanks kept") << " Qt " << " Qt " << "Label successfully updated" << true;
        QTest::newRow("empty") << "" << "Qt documentation" << "Label must be specified" << false;
    }

    void labelEdit()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QFETCH(QString, toast);
        QFETCH(bool, reread);

        ListFixture list;
        LinkCellView *row = list.add(QStringLiteral("Qt documentation"), QStringLiteral("https://doc.qt.io"), list.work);
        const QUuid id = row->link().id;
        // out gathers the lines printed while it lives; none of these edits may print anything.
        CapturedOutput out;
        QSignalSpy rereads(&list.links, &LinkViewModel::linksChanged);

        row->labelField()->setText(typed);
        QTest::keyClick(row->labelField(), Qt::Key_Return);
        // The toast is presented from a queued call, so events must run before the toast state is
        // read.
        list.settleToasts();

        QCOMPARE(rereads.size(), reread ? 1 : 0);
        QCOMPARE(list.toasts.toastMessage(), toast);
        QCOMPARE(list.toasts.toastType(), reread ? ToastType::success : ToastType::error);
        QVERIFY(list.toasts.showToast());
        // The field keeps what was typed even when the store refuses it.
        QCOMPARE(row->labelField()->text(), typed);
        QCOMPARE(list.stored(id).label, stored);
        QVERIFY(out.lines.isEmpty());
    }

    void addressEdit_data()
    {
        // An address is accepted with the http or https scheme in any letter case, and it is
        // stored untrimmed. A bare domain, another scheme, blanks only, or a path to a file that
        // does not exist is refused.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");

        QTest::newRow("web address") << "https://example.org/a?b=c" << true;
        QTest::newRow("stored untrimmed") << "  https://example.org  " << true;
        QTest::newRow("capital scheme") << "HTTPS://example.org" << true;
        QTest::newRow("bare domain") << "example.org" << false;
        QTest::newRow("other scheme") << "ftp://example.org" << false;
        QTest::newRow("blanks only") << "   " << false;
        QTest::newRow("missing file") << "/no/such/file/here" << false;
    }

    void addressEdit()
    {
        QFETCH(QString, typed);
        QFETCH(bool, accepted);

        ListFixture list;
        const QString original = QStringLiteral("https://doc.qt.io");
        LinkCellView *row = list.add(QStringLiteral("Qt"), original, list.work);
        const QUuid id = row->link().id;
        CapturedOutput out;
        QSignalSpy rereads(&list.links, &LinkViewModel::linksChanged);

        row->addressField()->setText(typed);
        QTest::keyClick(row->addressField(), Qt::Key_Return);
        list.settleToasts();

        QCOMPARE(rereads.size(), accepted ? 1 : 0);
        QCOMPARE(list.toasts.toastMessage(), accepted ? QStringLiteral("URL successfully updated") : QStringLiteral("URL isn't valid"));
        QCOMPARE(list.toasts.toastType(), accepted ? ToastType::success : ToastType::error);
        QCOMPARE(row->addressField()->text(), typed);
        // On refusal the store still holds the original address.
        QCOMPARE(list.stored(id).url, accepted ? typed : original);
        QVERIFY(out.lines.isEmpty());
    }

    // The field shows a file link as its path; submitting it unchanged stores that path.
    void unchangedFileAddressStoresThePath()
    {
        ListFixture list;
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("my notes.txt"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        // Full encoding turns the blank in the file name into %20, so the stored link and the path
        // shown in the field differ.
        const QString stored = QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
        QVERIFY(stored.contains(QLatin1String("%20")));
        LinkCellView *row = list.add(QStringLiteral("Notes"), stored, list.work);
        QCOMPARE(row->addressField()->text(), path);

        // Return is pressed without typing, so the decoded path the field shows is what gets
        // submitted.
        QTest::keyClick(row->addressField(), Qt::Key_Return);
        list.settleToasts();

        QCOMPARE(list.toasts.toastMessage(), QStringLiteral("URL successfully updated"));
        QCOMPARE(list.stored(row->link().id).url, path);
        QCOMPARE(row->addressField()->text(), path);
    }

    void longAddressSurvivesTheField()
    {
        ListFixture list;
        // The address is 23 + 40000 = 40023 characters, more than QLineEdit's default limit of
        // 32767. The field must therefore hold more than that limit for the comparisons to pass.
        const QString url = QStringLiteral("https://example.com/?q=") + QString(40000, QLatin1Char('a'));
        LinkCellView *row = list.add(QStringLiteral("Long"), url, list.work);
        QCOMPARE(row->addressField()->text(), url);
        row->addressField()->setText(row->addressField()->text() + QLatin1Char('b'));
        QTest::keyClick(row->addressField(), Qt::Key_Return);
        QCOMPARE(list.stored(row->link().id).url, url + QLatin1Char('b'));
    }

    void failedWrite_data()
    {
        QTest::addColumn<bool>("labelField");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("toast");

        QTest::newRow("label") << true << "Renamed" << "Failed to update label: links are read-only"
                               << "Label couldn't be updated";
        QTest::newRow("address") << false << "https://example.org" << "Failed to update url: links are read-only"
                                 << "URL couldn't be updated";
    }

    void failedWrite()
    {
        QFETCH(bool, labelField);
        QFETCH(QString, typed);
        QFETCH(QString, line);
        QFETCH(QString, toast);

        ListFixture list;
        LinkCellView *row = list.add(QStringLiteral("Qt"), QStringLiteral("https://doc.qt.io"), list.work);
        const LinkItem before = row->link();
        // The trigger aborts every update of linkItem, so the next edit fails inside the database
        // while reads still work.
        list.store.queue()->write([](SQLite::Database &db) {
            db.exec("CREATE TRIGGER readOnlyLinks BEFORE UPDATE ON linkItem "
                    "BEGIN SELECT RAISE(ABORT, 'links are read-only'); END");
        });
        CapturedOutput out;
        QSignalSpy rereads(&list.links, &LinkViewModel::linksChanged);

        QLineEdit *field = labelField ? row->labelField() : row->addressField();
        field->setText(typed);
        QTest::keyClick(field, Qt::Key_Return);
        list.settleToasts();

        // Exactly one line is printed, naming the field and carrying the database's message.
        QCOMPARE(out.lines, QStringList{line});
        QCOMPARE(list.toasts.toastMessage(), toast);
        QCOMPARE(list.toasts.toastType(), ToastType::error);
        QCOMPARE(rereads.size(), 0);
        // The typed text stays in the field even though the record is unchanged.
        QCOMPARE(field->text(), typed);
        const LinkItem after = list.stored(before.id);
        QCOMPARE(after.label, before.label);
        QCOMPARE(after.url, before.url);
    }

    void copy_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("copied");

        QTest::newRow("web link exactly as stored") << "https://example.com/a%20b?q=x&r=%41#top"
                                                    << "https://example.com/a%20b?q=x&r=%41#top";
        // A file link is copied as its decoded path without the trailing slash.
        QTest::newRow("file link as decoded path") << "file:///home/me/My%20Notes/" << "/home/me/My Notes";
    }

    void copy()
    {
        QFETCH(QString, url);
        QFETCH(QString, copied);

        ListFixture list;
        LinkCellView *row = list.add(QStringLiteral("Link"), url, list.work);
        // The clipboard holds HTML and an image before the copy, so the test can tell that copying
        // replaces the whole contents, not only the text.
        auto *previous = new QMimeData;
        previous->setHtml(QStringLiteral("<b>old</b>"));
        previous->setImageData(QImage(4, 4, QImage::Format_RGB32));
        QGuiApplication::clipboard()->setMimeData(previous);
        // Text typed but not submitted must not be what gets copied.
        row->addressField()->setText(QStringLiteral("typed but not submitted"));

        QTest::mouseClick(button(row, "copyButton"), Qt::LeftButton);
        list.settleToasts();

        const QMimeData *now = QGuiApplication::clipboard()->mimeData();
        QCOMPARE(now->text(), copied);
        QVERIFY(!now->hasHtml());
        QVERIFY(!now->hasImage());
        QCOMPARE(list.toasts.toastMessage(), QStringLiteral("Copied!"));
        QCOMPARE(list.toasts.toastType(), ToastType::success);
    }

    void openUsesTheStoredAddress()
    {
        ListFixture list;
        const QString url = QStringLiteral("https://example.com/a%20b");
        LinkCellView *row = list.add(QStringLiteral("Link"), url, list.work);
        // The opener must receive the stored address, not this unsubmitted text.
        row->addressField()->setText(QStringLiteral("https://typed.example.org"));
        CapturedOutput out;

        QTest::mouseClick(button(row, "openButton"), Qt::LeftButton);

        QCOMPARE(list.opener.opened.size(), 1);
        QCOMPARE(list.opener.opened.first(), url);
        // The first printed line is "URL: " followed by the stored address.
        QCOMPARE(out.lines.first(), QStringLiteral("URL: ") + url);
    }

    void deleteRemovesAtOnce()
    {
        ListFixture list;
        list.add(QStringLiteral("Keep"), QStringLiteral("https://keep.example.com"), list.work);
        LinkCellView *row = list.add(QStringLiteral("Drop"), QStringLiteral("https://drop.example.com"), list.work);
        const QUuid id = row->link().id;
        CapturedOutput out;

        // Deleting takes effect at once, with no toast and no printed line; the row is gone after
        // the re-read.
        QTest::mouseClick(button(row, "deleteButton"), Qt::LeftButton);
        list.settleToasts();

        QCOMPARE(list.links.links().size(), 1);
        QCOMPARE(list.links.links().first().label, QStringLiteral("Keep"));
        QVERIFY(!list.view->cellForLink(id));
        QVERIFY(!list.toasts.showToast());
        QVERIFY(out.lines.isEmpty());
    }

    void pillShowsTheCategory_data()
    {
        QTest::addColumn<bool>("joined");
        QTest::addColumn<QString>("colorText");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QColor>("color");

        // Without a joined category, the pill reads "Default" in a fixed colour. A colour text
        // that does not parse falls back to SystemColors::blue() but keeps the category's name.
        QTest::newRow("category") << true << "#34C759" << "Work" << QColor(0x34, 0xC7, 0x59);
        QTest::newRow("no category") << false << "" << "Default" << QColor(0x00, 0x7A, 0xFF);
        QTest::newRow("colour that does not parse") << true << "teal" << "Work" << SystemColors::blue();
    }

    void pillShowsTheCategory()
    {
        QFETCH(bool, joined);
        QFETCH(QString, colorText);
        QFETCH(QString, text);
        QFETCH(QColor, color);

        ListFixture list;
        // The link is built by hand with no joined category, so only the optional field set next
        // decides the pill's content, whatever categoryId says.
        LinkItem link{QUuid::createUuid(), QStringLiteral("Link"), QStringLiteral("https://example.com"),
                      list.work.id, QDateTime::currentDateTimeUtc(), std::nullopt};
        if (joined)
            link.category = CategoryItem{list.work.id, QStringLiteral("Work"), colorText};
        // The rows are set directly, bypassing the store and the model.
        list.view->setLinks({link});
        list.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list.window));
        LinkCellView *row = list.view->cellForLink(link.id);

        QCOMPARE(row->categoryPill()->label(), text);
        QCOMPARE(row->categoryPill()->color(), color);

        QTest::mouseClick(row->categoryPill(), Qt::LeftButton);
        QMenu *menu = openPopup();
        QVERIFY(menu);
        const QList<QAction *> entries = menu->actions();
        QCOMPARE(entries.size(), 2);
        QCOMPARE(entries.at(0)->iconText(), QStringLiteral("Work"));
        QCOMPARE(entries.at(1)->iconText(), QStringLiteral("R&D"));
        // Only the current category's entry has an icon, and only when a category is joined.
        QCOMPARE(!entries.at(0)->icon().isNull(), joined);
        QVERIFY(entries.at(1)->icon().isNull());
        menu->close();
    }

    void moveWithThePillMenu_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::newRow("another category") << "R&D";
        QTest::newRow("current category again") << "Work";
    }

    void moveWithThePillMenu()
    {
        QFETCH(QString, chosen);

        ListFixture list;
        LinkCellView *row = list.add(QStringLiteral("Link"), QStringLiteral("https://example.com"), list.work);
        const QUuid id = row->link().id;
        // This label text is never submitted; it must survive the move.
        row->labelField()->setText(QStringLiteral("typed"));
        CapturedOutput out;
        QSignalSpy rereads(&list.links, &LinkViewModel::linksChanged);

        QTest::mouseClick(row->categoryPill(), Qt::LeftButton);
        QMenu *menu = openPopup();
        QVERIFY(menu);
        choose(menu, entry(menu, chosen));
        list.settleToasts();

        QCOMPARE(rereads.size(), 1);
        QCOMPARE(list.stored(id).categoryId, list.category(chosen).id);
        // The same row object must remain after the re-read. That is how the unsubmitted label
        // text survives, and choosing the current category again still re-reads once.
        QCOMPARE(list.view->cellForLink(id), row);
        QCOMPARE(row->categoryPill()->label(), chosen);
        // colorFromHex returns an optional, which is dereferenced here because the colours set by
        // the fixture parse.
        QCOMPARE(row->categoryPill()->color(), *colorFromHex(list.category(chosen).color));
        QCOMPARE(row->labelField()->text(), QStringLiteral("typed"));
        QVERIFY(!list.toasts.showToast());
        QVERIFY(out.lines.isEmpty());

        // The check mark follows the move.
        QTest::mouseClick(row->categoryPill(), Qt::LeftButton);
        menu = openPopup();
        QVERIFY(menu);
        QVERIFY(!entry(menu, chosen)->icon().isNull());
        // The entry that was not chosen has no icon.
        QCOMPARE(entry(menu, chosen == QLatin1String("Work") ? QStringLiteral("R&D") : QStringLiteral("Work"))->icon().isNull(), true);
        menu->close();
    }

    void contextMenu()
    {
        ListFixture list;
        LinkCellView *row = list.add(QStringLiteral("Link"), QStringLiteral("https://example.com"), list.work);
        const QUuid id = row->link().id;
        list.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&list.window));

        const auto openContextMenu = [&] {
            // The event is sent straight to the pill with both its local and its global position,
            // so the menu opens without a simulated right click.
            QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(4, 4), row->categoryPill()->mapToGlobal(QPoint(4, 4)));
            QCoreApplication::sendEvent(row->categoryPill(), &event);
            return openPopup();
        };

        QMenu *menu = openContextMenu();
        QVERIFY(menu);
        const QList<QAction *> entries = menu->actions();
        // The context menu holds five entries: rename, a separator, a disabled "Change
        // category..." header with an icon, then one entry per category, with an icon only on the
        // current one.
        QCOMPARE(entries.size(), 5);
        QCOMPARE(entries.at(0)->text(), QStringLiteral("Rename link"));
        QVERIFY(entries.at(1)->isSeparator());
        QCOMPARE(entries.at(2)->text(), QStringLiteral("Change category..."));
        QVERIFY(!entries.at(2)->isEnabled());
        QVERIFY(!entries.at(2)->icon().isNull());
        QCOMPARE(entries.at(3)->iconText(), QStringLiteral("Work"));
        QVERIFY(!entries.at(3)->icon().isNull());
        QCOMPARE(entries.at(4)->iconText(), QStringLiteral("R&D"));
        QVERIFY(entries.at(4)->icon().isNull());

        QVERIFY(!row->labelField()->hasFocus());
        choose(menu, entries.at(0));
        // QTRY_VERIFY is used because focus reaches the label field only after the menu has closed
        // and events have run.
        QTRY_VERIFY(row->labelField()->hasFocus());

        menu = openContextMenu();
        QVERIFY(menu);
        choose(menu, entry(menu, QStringLiteral("R&D")));
        // Choosing a category from the context menu stores the move at once and updates the pill.
        QCOMPARE(list.stored(id).categoryId, list.research.id);
        QCOMPARE(row->categoryPill()->label(), QStringLiteral("R&D"));
    }

    void pillFollowsARenamedCategory()
    {
        ListFixture list;
        LinkCellView *row = list.add(QStringLiteral("Link"), QStringLiteral("https://example.com"), list.work);
        row->labelField()->setText(QStringLiteral("typed"));
        // Renaming the category relabels the pill of the existing row; the unsubmitted text in the
        // label field is left alone.
        list.categories.updateCategory(list.work.id, QStringLiteral("Office"));
        QCOMPARE(row->categoryPill()->label(), QStringLiteral("Office"));
        QCOMPARE(row->labelField()->text(), QStringLiteral("typed"));
    }

    // Category labels are data: in both menus of the pill a tab shows as a blank instead of
    // opening the shortcut column, and an "&" marks no mnemonic.
    void categoryMenusShowLabelsVerbatim()
    {
        ListFixture list;
        list.categories.addCategory(QStringLiteral("Home\tOffice"));
        LinkCellView *row = list.add(QStringLiteral("Link"), QStringLiteral("https://example.com"), list.research);
        list.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&list.window));
        const auto shownEntries = [](QMenu *menu) {
            QStringList shown;
            for (const QAction *action : menu->actions()) {
                // Separators and the disabled header are skipped. An entry counts as wrong if text
                // after a tab would fill the shortcut column or if the text has a mnemonic;
                // otherwise "&&" is shown as "&".
                if (action->isSeparator() || !action->isEnabled())
                    continue;
                if (!action->text().section(u'\t', 1).isEmpty())
                    shown.append(QStringLiteral("shortcut column: ") + action->text());
                else if (!QKeySequence::mnemonic(action->text()).isEmpty())
                    shown.append(QStringLiteral("mnemonic: ") + action->text());
                else
                    shown.append(action->text().replace(QStringLiteral("&&"), QStringLiteral("&")));
            }
            return shown;
        };

        QTest::mouseClick(row->categoryPill(), Qt::LeftButton);
        QMenu *menu = openPopup();
        QVERIFY(menu);
        // "R&D" only passes if its ampersand is escaped, and "Home Office" only if the tab has
        // become a blank.
        QCOMPARE(shownEntries(menu), (QStringList{"Work", "R&D", "Home Office"}));
        menu->close();

        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(4, 4), row->categoryPill()->mapToGlobal(QPoint(4, 4)));
        QCoreApplication::sendEvent(row->categoryPill(), &event);
        menu = openPopup();
        QVERIFY(menu);
        QCOMPARE(shownEntries(menu), (QStringList{"Rename link", "Work", "R&D", "Home Office"}));
        menu->close();
    }

    // The pill's label stands out from the pill's own fill by at least 3:1 for every colour of
    // the palette, in a light and in a dark palette, as measured on screen: light colours are
    // drawn darker on a light window, dark ones lighter on a dark window.
    void pillLabelStandsOutOnEveryPaletteColour_data()
    {
        QTest::addColumn<QPalette>("palette");
        QTest::addColumn<QColor>("color");
        // One row per predefined colour in each palette, named like "light: " followed by the
        // colour's name.
        for (const auto &[name, palette] : {std::pair{"light", TestPalettes::light()}, {"dark", TestPalettes::dark()}}) {
            for (const PaletteColor &row : predefinedColors())
                QTest::newRow(qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(name), row.name)))
                    << palette << categoryColor(row.hex);
        }
    }

    void pillLabelStandsOutOnEveryPaletteColour()
    {
        QFETCH(QPalette, palette);
        QFETCH(QColor, color);
        QWidget window;
        window.setPalette(palette);
        window.setAutoFillBackground(true);
        auto *pill = new LinkCategoryPill(&window);
        pill->setCategory(QStringLiteral("Illuminated HILL"), color);
        pill->move(10, 10);
        pill->resize(pill->sizeHint());
        window.resize(pill->width() + 20, pill->height() + 20);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        const QImage shown = WidgetGrab::shown(pill);
        // The fill is sampled 3 pixels in from the left edge at mid height. The label's extremes
        // come from the area inset by 8 pixels sideways and 2 pixels vertically.
        const QColor fill = WidgetGrab::at(shown, QPointF(3, pill->height() / 2.0));
        const auto [lightest, darkest] = WidgetGrab::extremes(shown, pill->rect().adjusted(8, 2, -8, -2));
        // The better of the lightest and the darkest pixel against the fill counts, so the check
        // passes whichever way the label is drawn.
        const qreal contrast = std::max(SystemColors::contrastRatio(lightest, fill), SystemColors::contrastRatio(darkest, fill));
        QVERIFY2(contrast >= 3.0, qPrintable(QStringLiteral("%1 on %2: %3").arg(color.name(), fill.name()).arg(contrast)));
    }

    // The date and the quiet symbols are drawn in the secondary text colour, and the pill's label
    // in its category's colour; all of them stay legible after a switch from light to dark while
    // the row is shown.
    void rowFollowsASwitchToDark()
    {
        TestPalettes::ApplicationPalette palette(TestPalettes::light());
        ListFixture list;
        LinkCellView *row = list.add(QStringLiteral("Link"), QStringLiteral("https://example.com"), list.research);
        QLabel *date = nullptr;
        // The date is the last QLabel with non-empty text among the row's children.
        for (QLabel *label : row->findChildren<QLabel *>()) {
            if (!label->text().isEmpty())
                date = label;
        }
        QVERIFY(date);
        const QList<std::pair<QString, QWidget *>> quietParts{
            {"date", date}, {"open", button(row, "openButton")}, {"copy", button(row, "copyButton")}};

        qreal lightPillContrast = 0;
        for (const bool dark : {false, true}) {
            palette.switchTo(dark ? TestPalettes::dark() : TestPalettes::light());
            // lightness() ranges from 0 to 255.
            const int background = list.window.palette().color(QPalette::Window).lightness();
            for (const auto &[name, part] : quietParts) {
                const auto [lightest, darkest] = WidgetGrab::lightnessRange(WidgetGrab::shown(part), part->rect());
                // In the light palette, the darkest pixel must lie at least 50 below the window's
                // lightness: with a background of 240, it must be 190 or darker. In the dark
                // palette, the lightest pixel must lie at least 50 above it.
                const int contrast = dark ? lightest - background : background - darkest;
                QVERIFY2(contrast >= 50, qPrintable(name + QStringLiteral(": ") + QString::number(contrast)));
            }

            LinkCategoryPill *pill = row->categoryPill();
            const QImage shownPill = WidgetGrab::shown(pill);
            const QColor fill = WidgetGrab::at(shownPill, QPointF(2, pill->height() / 2.0));
            const auto [lightest, darkest] = WidgetGrab::extremes(shownPill, pill->rect().adjusted(8, 2, -8, -2));
            // The label side is chosen by palette: its darkest pixel in the light palette, its
            // lightest in the dark one.
            const qreal pillContrast = SystemColors::contrastRatio(dark ? lightest : darkest, fill);
            if (!dark)
                lightPillContrast = pillContrast;
            else
                QVERIFY2(pillContrast >= 0.9 * lightPillContrast,
                         qPrintable(QStringLiteral("%1 in the dark, %2 in the light").arg(pillContrast).arg(lightPillContrast)));
        }
    }

    void dateInTheShortLocaleForm()
    {
        ListFixture list;
        // The time is fixed in UTC. The row must show it converted to local time, in the default
        // locale's short format.
        const QDateTime created(QDate(2024, 3, 9), QTime(16, 5, 0), Qt::UTC);
        const LinkItem link{QUuid::createUuid(), QStringLiteral("Link"), QStringLiteral("https://example.com"),
                            list.work.id, created, list.work};
        list.view->setLinks({link});
        list.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list.window));
        const QStringList texts = [&] {
            QStringList result;
            for (const QLabel *label : list.view->cellForLink(link.id)->findChildren<QLabel *>())
                result.append(label->text());
            return result;
        }();
        QVERIFY(texts.contains(QLocale().toString(created.toLocalTime(), QLocale::ShortFormat)));
    }
};

QTEST_MAIN(LinkCellViewTest)
#include "tst_linkcellview.moc"
