// The desktop opener hands every web address on: those QUrl takes through Qt, those it refuses
// to xdg-open as written. A stand-in xdg-open first on PATH records what it was given.

#include "platform/LinkOpener.h"

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

class LinkOpenerTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_record;

    QStringList recorded() const
    {
        QFile file(m_record);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_record = m_dir.filePath(QStringLiteral("opened.txt"));
        QFile script(m_dir.filePath(QStringLiteral("xdg-open")));
        QVERIFY(script.open(QIODevice::WriteOnly));
        // The script appends all of its arguments, joined by blanks, as one line; the record path
        // is written in the file system's encoding.
        script.write("#!/bin/sh\nprintf '%s\\n' \"$*\" >> \"" + QFile::encodeName(m_record) + "\"\n");
        script.close();
        QVERIFY(script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        qputenv("PATH", QFile::encodeName(m_dir.path()) + ':' + qgetenv("PATH"));
    }

    // Removing the record before each row makes recorded() show only that row's call.
    void init() { QFile::remove(m_record); }

    void addressesQUrlRefusesGoToXdgOpen_data()
    {
        QTest::addColumn<QString>("address");
        QTest::newRow("sub-delims in host") << "https://a!b$c.com/x";
        QTest::newRow("escaped blank in host") << "https://exa%20mple.com/";
        QTest::newRow("host of blanks") << "https://%20%20/x";
        QTest::newRow("port past 65535") << "http://example.com:99999/";
    }

    void addressesQUrlRefusesGoToXdgOpen()
    {
        QFETCH(QString, address);
        // Precondition: QUrl must refuse the address, otherwise the row would not reach the
        // xdg-open path at all.
        QVERIFY(!QUrl(address, QUrl::TolerantMode).isValid());
        DesktopLinkOpener opener;
        opener.openUrl(address);
        // The script runs in another process, so the record is polled for up to 20 seconds until
        // it holds exactly the address as written.
        QTRY_COMPARE_WITH_TIMEOUT(recorded(), QStringList{address}, 20000);
    }
};

QTEST_MAIN(LinkOpenerTest)
#include "tst_linkopener.moc"
