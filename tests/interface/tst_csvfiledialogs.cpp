// The real save and open dialogs of exportCSV and importCSV, answered by the test.
#include "TestStore.h"
#include "interface/CsvFileDialogs.h"
#include "library/LinkViewModel.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPointer>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>

namespace {

// Waits for the file dialog to open, records what it shows, then answers it on every tick until
// it closes: the dialog lists its folder asynchronously and can drop a selection made too early.
class DialogAnswerer
{
public:
    explicit DialogAnswerer(std::function<void(QFileDialog *)> answer)
        : m_answer(std::move(answer))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            for (QWidget *widget : QApplication::topLevelWidgets()) {
                auto *dialog = qobject_cast<QFileDialog *>(widget);
                if (!dialog || !dialog->isVisible())
                    continue;
                if (dialog != m_current) {
                    m_current = dialog;
                    title = dialog->windowTitle();
                    nameFilters = dialog->nameFilters();
                    defaultSuffix = dialog->defaultSuffix();
                    acceptMode = dialog->acceptMode();
                    fileMode = dialog->fileMode();
                    modality = dialog->windowModality();
                    if (auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
                        proposedName = name->text();
                    ++shown;
                }
                m_answer(dialog);
                return;
            }
        });
        m_timer.start(10);
    }

    QString title;
    QStringList nameFilters;
    QString defaultSuffix;
    QFileDialog::AcceptMode acceptMode = QFileDialog::AcceptOpen;
    QFileDialog::FileMode fileMode = QFileDialog::AnyFile;
    Qt::WindowModality modality = Qt::NonModal;
    QString proposedName;
    int shown = 0;

private:
    QTimer m_timer;
    QPointer<QFileDialog> m_current;
    std::function<void(QFileDialog *)> m_answer;
};

// Types the path into the file name field, as a user would. QFileDialog::selectFile leaves the
// field alone once it has the focus, which it gets at some point after the dialog shows.
void typeFileName(QFileDialog *dialog, const QString &path)
{
    auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    QVERIFY(name);
    name->setText(path);
}

} // namespace

class CsvDialogsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The dialogs remember their last folder in Qt's settings: keep that out of the user's.
        QStandardPaths::setTestModeEnabled(true);
    }

    void exportDialog()
    {
        TestStore store;
        CsvFileDialogs dialogs;
        LinkViewModel links(store.queue(), nullptr, &dialogs);
        QTemporaryDir dir;
        CapturedOutput out;
        DialogAnswerer answerer([&](QFileDialog *dialog) {
            typeFileName(dialog, dir.filePath(QStringLiteral("chosen")));
            static_cast<QDialog *>(dialog)->accept(); // QFileDialog::accept, which checks the choice
        });
        links.exportCSV({});
        QTRY_COMPARE(out.lines.size(), 1);
        QCOMPARE(answerer.shown, 1);
        QCOMPARE(answerer.title, QStringLiteral("Export Links as CSV"));
        QCOMPARE(answerer.nameFilters, QStringList{"CSV files (*.csv)"});
        QCOMPARE(answerer.defaultSuffix, QStringLiteral("csv"));
        QCOMPARE(answerer.acceptMode, QFileDialog::AcceptSave);
        QCOMPARE(answerer.modality, Qt::ApplicationModal);
        QCOMPARE(answerer.proposedName, QStringLiteral("tovik-links.csv"));
        // The default suffix was added to the chosen name.
        const QString path = dir.filePath(QStringLiteral("chosen.csv"));
        QCOMPARE(out.lines.first(), QStringLiteral("Exported to ") + path);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("Label,URL,Category,CreatedAt"));
    }

    void cancelledExportDialog()
    {
        TestStore store;
        CsvFileDialogs dialogs;
        LinkViewModel links(store.queue(), nullptr, &dialogs);
        CapturedOutput out;
        DialogAnswerer answerer([](QFileDialog *dialog) { dialog->reject(); });
        links.exportCSV({});
        QTRY_COMPARE(answerer.shown, 1);
        QTRY_VERIFY(!QApplication::activeModalWidget());
        QCoreApplication::processEvents();
        QVERIFY(out.lines.isEmpty());
    }

    void importDialog()
    {
        TestStore store;
        CsvFileDialogs dialogs;
        LinkViewModel links(store.queue(), nullptr, &dialogs);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("in.csv"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("Label,URL,Category,CreatedAt\nA,example.com,Work,1/2/2024");
        file.close();
        DialogAnswerer answerer([&](QFileDialog *dialog) {
            typeFileName(dialog, path);
            static_cast<QDialog *>(dialog)->accept(); // QFileDialog::accept, which checks the choice
        });
        int calls = 0;
        std::optional<CsvImportResult> received;
        links.importCSV({}, [&](const CsvImportResult &result) {
            ++calls;
            received = result;
        });
        QTRY_COMPARE(calls, 1);
        QCOMPARE(answerer.title, QStringLiteral("Import Links from CSV"));
        QCOMPARE(answerer.nameFilters, QStringList{"CSV files (*.csv)"});
        QCOMPARE(answerer.acceptMode, QFileDialog::AcceptOpen);
        QCOMPARE(answerer.fileMode, QFileDialog::ExistingFile);
        QCOMPARE(answerer.modality, Qt::ApplicationModal);
        QCOMPARE(std::get<CsvImportSuccess>(*received).links.first().url, QStringLiteral("https://example.com"));
    }

    void cancelledImportDialog()
    {
        TestStore store;
        CsvFileDialogs dialogs;
        LinkViewModel links(store.queue(), nullptr, &dialogs);
        DialogAnswerer answerer([](QFileDialog *dialog) { dialog->reject(); });
        int calls = 0;
        links.importCSV({}, [&](const CsvImportResult &) { ++calls; });
        QTRY_COMPARE(answerer.shown, 1);
        QTRY_VERIFY(!QApplication::activeModalWidget());
        QCoreApplication::processEvents();
        QCOMPARE(calls, 0);
    }
};

QTEST_MAIN(CsvDialogsTest)
#include "tst_csvfiledialogs.moc"
