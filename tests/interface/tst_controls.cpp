#include "interface/CustomButton.h"
#include "interface/CustomPicker.h"
#include "interface/CustomTextField.h"
#include "interface/SystemColors.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

class TestControls : public QObject
{
    Q_OBJECT

private:
    static void putOnClipboard(QMimeData *data, QClipboard::Mode mode = QClipboard::Clipboard)
    {
        QGuiApplication::clipboard()->setMimeData(data, mode);
    }

    static void putTextOnClipboard(const QString &text)
    {
        auto *data = new QMimeData;
        data->setText(text);
        putOnClipboard(data);
    }

    static CustomButton *makeButton(CustomButton::ButtonType type, double width, std::function<void()> onTap = {},
                                    double paddingVertical = 16)
    {
        return new CustomButton(type, QStringLiteral("Save link"), QStringLiteral("plus"), 16, paddingVertical, 8,
                                width, 44, SystemColors::indigo(), std::move(onTap));
    }

private slots:
    void placeholderFromLabel_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("placeholder");
        QTest::newRow("URL") << "URL" << "Insert url...";
        QTest::newRow("Label") << "Label" << "Insert label...";
        QTest::newRow("empty") << "" << "Insert ...";
        QTest::newRow("full lower-casing") << QStringLiteral("\u0130D") << QStringLiteral("Insert i\u0307d...");
        QTest::newRow("accented capitals") << QStringLiteral("ÉCOLE") << QStringLiteral("Insert école...");
    }

    void placeholderFromLabel()
    {
        QFETCH(QString, label);
        QFETCH(QString, placeholder);
        CustomTextField field(label);
        QCOMPARE(field.label(), label);
        QCOMPARE(field.lineEdit()->placeholderText(), placeholder);
    }

    void pasteReplacesWholeText_data()
    {
        QTest::addColumn<QString>("route");
        QTest::newRow("Ctrl+V") << "ctrl-v";
        QTest::newRow("Shift+Insert") << "shift-insert";
        QTest::newRow("context menu") << "context-menu";
    }

    void pasteReplacesWholeText()
    {
        QFETCH(QString, route);
        QWidget window;
        auto *field = new CustomTextField(QStringLiteral("URL"), &window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        field->setText(QStringLiteral("abc"));
        QLineEdit *edit = field->lineEdit();
        edit->setFocus();
        edit->setCursorPosition(1);
        putTextOnClipboard(QStringLiteral("https://example.com/pasted"));
        QSignalSpy edited(field, &CustomTextField::textEdited);

        if (route == QLatin1String("ctrl-v")) {
            QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        } else if (route == QLatin1String("shift-insert")) {
            QTest::keyClick(edit, Qt::Key_Insert, Qt::ShiftModifier);
        } else {
            QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), edit->mapToGlobal(QPoint(5, 5)));
            QApplication::sendEvent(edit, &event);
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            QVERIFY(menu);
            QAction *paste = nullptr;
            for (QAction *action : menu->actions()) {
                if (action->text().startsWith(QLatin1String("&Paste")))
                    paste = action;
            }
            QVERIFY(paste);
            QVERIFY(paste->isEnabled());
            paste->trigger();
            menu->close();
        }

        QCOMPARE(field->text(), QStringLiteral("https://example.com/pasted"));
        QCOMPARE(edited.count(), 1);
        QCOMPARE(edited.first().first().toString(), QStringLiteral("https://example.com/pasted"));
    }

    void middleClickPastesSelectionReplacing()
    {
        if (!QGuiApplication::clipboard()->supportsSelection())
            QSKIP("this platform has no selection clipboard");
        CustomTextField field(QStringLiteral("Label"));
        field.setText(QStringLiteral("abc"));
        auto *data = new QMimeData;
        data->setText(QStringLiteral("selected"));
        putOnClipboard(data, QClipboard::Selection);
        QTest::mouseClick(field.lineEdit(), Qt::MiddleButton, {}, QPoint(5, 5));
        QCOMPARE(field.text(), QStringLiteral("selected"));
    }

    void pasteWithoutTextKeepsContent()
    {
        CustomTextField field(QStringLiteral("Label"));
        field.setText(QStringLiteral("abc"));
        auto *data = new QMimeData;
        data->setData(QStringLiteral("image/png"), QByteArray("\x89PNG", 4));
        putOnClipboard(data);
        QSignalSpy edited(&field, &CustomTextField::textEdited);
        QTest::keyClick(field.lineEdit(), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(field.text(), QStringLiteral("abc"));
        QCOMPARE(edited.count(), 0);
    }

    void typingReportsEditsSettingDoesNot()
    {
        CustomTextField field(QStringLiteral("Label"));
        QSignalSpy edited(&field, &CustomTextField::textEdited);
        field.setText(QStringLiteral("set"));
        QCOMPARE(edited.count(), 0);
        field.lineEdit()->end(false);
        QTest::keyClicks(field.lineEdit(), QStringLiteral("!"));
        QCOMPARE(field.text(), QStringLiteral("set!"));
        QCOMPARE(edited.count(), 1);
    }

    void longTextIsKeptWhole()
    {
        // Longer than QLineEdit's default limit of 32767 characters.
        const QString longAddress = QStringLiteral("https://example.com/") + QString(40000, u'a');
        CustomTextField field(QStringLiteral("URL"));
        field.setText(longAddress);
        QCOMPARE(field.text(), longAddress);

        field.setText(QString());
        putTextOnClipboard(longAddress);
        QSignalSpy edited(&field, &CustomTextField::textEdited);
        QTest::keyClick(field.lineEdit(), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(field.text(), longAddress);
        // Typing after it reports the whole text, not a cut one.
        QTest::keyClicks(field.lineEdit(), QStringLiteral("b"));
        QCOMPARE(edited.count(), 2);
        QCOMPARE(edited.last().first().toString(), longAddress + u'b');
    }

    void pickerShowsSelectionOrSelect()
    {
        CustomPicker picker(QStringLiteral("Category"));
        QCOMPARE(picker.displayedText(), QStringLiteral("Select"));
        QVERIFY(picker.menu()->actions().isEmpty());

        picker.setItems({{1, QStringLiteral("Work")}, {2, QStringLiteral("R&D")}});
        QCOMPARE(picker.menu()->actions().size(), 2);
        QSignalSpy picked(&picker, &CustomPicker::picked);
        picker.menu()->actions().at(1)->trigger();
        QCOMPARE(picked.count(), 1);
        QCOMPARE(picked.first().first().value<CustomPicker::Item>().id, QVariant(2));
        QCOMPARE(picker.displayedText(), QStringLiteral("R&D"));

        picker.setSelection(std::nullopt);
        QCOMPARE(picker.displayedText(), QStringLiteral("Select"));
        picker.setSelection(CustomPicker::Item{9, QStringLiteral("Not listed")});
        QCOMPARE(picker.displayedText(), QStringLiteral("Not listed"));

        picker.setItems({});
        QVERIFY(picker.menu()->actions().isEmpty());
        QCOMPARE(picker.displayedText(), QStringLiteral("Not listed"));
    }

    void pickerOpensItsMenuOnClick_data()
    {
        QTest::addColumn<int>("itemCount");
        QTest::newRow("two items") << 2;
        QTest::newRow("no items") << 0;
    }

    void pickerOpensItsMenuOnClick()
    {
        QFETCH(int, itemCount);
        CustomPicker picker(QStringLiteral("Category"));
        QList<CustomPicker::Item> items;
        for (int i = 0; i < itemCount; ++i)
            items.append({i, QStringLiteral("Item %1").arg(i)});
        picker.setItems(items);
        picker.show();
        QVERIFY(QTest::qWaitForWindowExposed(&picker));
        auto *button = picker.findChild<QPushButton *>();
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton);
        QTRY_COMPARE(QApplication::activePopupWidget(), picker.menu());
        QCOMPARE(picker.menu()->actions().size(), itemCount);
        picker.menu()->close();
    }

    void buttonRunsOnTapOncePerClick()
    {
        int taps = 0;
        std::unique_ptr<CustomButton> button(makeButton(CustomButton::ButtonType::prominent, CustomButton::unbounded,
                                                        [&taps] { ++taps; }));
        button->resize(button->sizeHint());
        QTest::mouseClick(button.get(), Qt::LeftButton);
        QCOMPARE(taps, 1);
        QTest::mouseClick(button.get(), Qt::LeftButton);
        QCOMPARE(taps, 2);
    }

    void buttonNeverTakesFocus()
    {
        QWidget window;
        auto *layout = new QHBoxLayout(&window);
        auto *first = new QLineEdit;
        auto *button = makeButton(CustomButton::ButtonType::translucent, 100);
        auto *second = new QLineEdit;
        layout->addWidget(first);
        layout->addWidget(button);
        layout->addWidget(second);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.activateWindow();
        first->setFocus();
        QTRY_VERIFY(first->hasFocus());
        QTest::keyClick(first, Qt::Key_Tab);
        QVERIFY(second->hasFocus());
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(second->hasFocus());
        QVERIFY(!button->hasFocus());
    }

    void buttonWidthBound_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<int>("expected");
        QTest::newRow("100 in a wide row") << 100.0 << 100;
        QTest::newRow("unbounded spans the row") << CustomButton::unbounded << 600;
    }

    void buttonWidthBound()
    {
        QFETCH(double, width);
        QFETCH(int, expected);
        QWidget row;
        auto *layout = new QHBoxLayout(&row);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *button = makeButton(CustomButton::ButtonType::prominent, width);
        layout->addWidget(button);
        row.resize(600, 80);
        row.show();
        QVERIFY(QTest::qWaitForWindowExposed(&row));
        QCOMPARE(button->width(), expected);
    }

    // The height passed is a least height: the content and its padding may make the button taller.
    void buttonHeightIsALeastHeight()
    {
        std::unique_ptr<CustomButton> padded(makeButton(CustomButton::ButtonType::prominent, 100, {}, 16));
        QVERIFY(padded->sizeHint().height() > 44);
        std::unique_ptr<CustomButton> tight(makeButton(CustomButton::ButtonType::prominent, 100, {}, 0));
        QCOMPARE(tight->sizeHint().height(), 44);
    }

    void buttonColours_data()
    {
        QTest::addColumn<CustomButton::ButtonType>("type");
        QTest::addColumn<QColor>("fill");
        QTest::addColumn<QColor>("foreground");
        const QColor indigo = SystemColors::indigo();
        const QColor white(Qt::white);
        const QColor tinted(qRound(0.3 * indigo.red() + 0.7 * 255), qRound(0.3 * indigo.green() + 0.7 * 255),
                            qRound(0.3 * indigo.blue() + 0.7 * 255));
        QTest::newRow("prominent: white on solid indigo") << CustomButton::ButtonType::prominent << indigo << white;
        QTest::newRow("translucent: indigo on indigo at 0.3") << CustomButton::ButtonType::translucent << tinted
                                                               << indigo;
    }

    void buttonColours()
    {
        QFETCH(CustomButton::ButtonType, type);
        QFETCH(QColor, fill);
        QFETCH(QColor, foreground);
        QWidget window;
        QPalette palette = window.palette();
        palette.setColor(QPalette::Window, Qt::white);
        window.setPalette(palette);
        window.setAutoFillBackground(true);
        auto *layout = new QHBoxLayout(&window);
        auto *button = new CustomButton(type, std::nullopt, QStringLiteral("plus"), 40, 4, 40, CustomButton::unbounded,
                                        44, SystemColors::indigo(), {});
        layout->addWidget(button);
        window.resize(200, 80);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QImage image = window.grab(button->geometry()).toImage();
        const auto near = [](QColor a, QColor b) {
            return std::abs(a.red() - b.red()) <= 3 && std::abs(a.green() - b.green()) <= 3
                   && std::abs(a.blue() - b.blue()) <= 3;
        };
        const QColor background = image.pixelColor(20, image.height() / 2);
        QVERIFY2(near(background, fill), qPrintable(background.name()));
        // The middle of the plus symbol.
        const QPoint centre(image.width() / 2, image.height() / 2);
        const QColor symbol = image.pixelColor(centre);
        QVERIFY2(near(symbol, foreground), qPrintable(symbol.name()));
    }
};

QTEST_MAIN(TestControls)
#include "tst_controls.moc"
