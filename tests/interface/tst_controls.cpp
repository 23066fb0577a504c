/*
 * Widget tests for the custom text field, picker and button, run through the scaled test main at
 * the end of the file. Each test builds its controls, often in a shown window so real painting and
 * focus apply, and drives them with synthetic keys, clicks and clipboard contents. Pixels are then
 * read back through WidgetGrab and checked against palette colours with small per-channel
 * tolerances. Tests with a _data companion run once per row, and the palette rows from
 * TestPalettes install an application palette that lasts for the rest of that test.
 */
#include "ScaledTestMain.h"
#include "TestPalettes.h"
#include "WidgetGrab.h"
#include "interface/CustomButton.h"
#include "interface/CustomPicker.h"
#include "interface/CustomTextField.h"
#include "interface/SystemColors.h"

#include <QLabel>

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

// Each private slot is a test case, and each _data slot supplies its rows; the private static
// helpers are not run as tests.
class TestControls : public QObject
{
    Q_OBJECT

private:
    // QClipboard takes ownership of the mime data, so callers allocate it with new and never
    // delete it.
    static void putOnClipboard(QMimeData *data, QClipboard::Mode mode = QClipboard::Clipboard)
    {
        QGuiApplication::clipboard()->setMimeData(data, mode);
    }

    // Puts plain text on the main clipboard, the one that Ctrl+V, Shift+Insert and the context
    // menu's Paste read.
    static void putTextOnClipboard(const QString &text)
    {
        auto *data = new QMimeData;
        data->setText(text);
        putOnClipboard(data);
    }

    // A button showing the plus symbol alone, large, in a window of its own.
    static CustomButton *showSymbolButton(QWidget &window, CustomButton::ButtonType type)
    {
        // The layout is parented to the window, so the button is owned and destroyed by the
        // caller's window.
        auto *layout = new QHBoxLayout(&window);
        // The nullopt title leaves only the symbol. The 44 is the least height that
        // buttonHeightIsALeastHeight checks, and the width is unbounded so the button fills the
        // 200 px row.
        auto *button = new CustomButton(type, std::nullopt, QStringLiteral("plus"), 40, 4, 40, CustomButton::unbounded,
                                        44, SystemColors::indigo(), {});
        layout->addWidget(button);
        window.resize(200, 80);
        window.show();
        // Returns nullptr when the window never gets exposed, and callers QVERIFY the result
        // before reading pixels.
        return QTest::qWaitForWindowExposed(&window) ? button : nullptr;
    }

    // Unparented: the caller must own the result, either through a unique_ptr or by adding it to a
    // layout whose widget takes it over.
    static CustomButton *makeButton(CustomButton::ButtonType type, double width, std::function<void()> onTap = {},
                                    double paddingVertical = 16)
    {
        // paddingVertical feeds the vertical padding, so passing 0 leaves only the least height of
        // 44 to set the button's height.
        return new CustomButton(type, QStringLiteral("Save link"), QStringLiteral("plus"), 16, paddingVertical, 8,
                                width, 44, SystemColors::indigo(), std::move(onTap));
    }

private slots:
    // The placeholder is "Insert " plus the label fully lower-cased plus "...", so an empty label
    // gives "Insert ...".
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

    // The cursor is placed at 1 inside "abc", so a plain QLineEdit paste would insert at the
    // cursor and give "a…bc". The field must replace all of its text, whichever of the three
    // routes delivers the paste.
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
        // The spy is created after setText, so it only counts the paste itself.
        QSignalSpy edited(field, &CustomTextField::textEdited);

        if (route == QLatin1String("ctrl-v")) {
            QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        } else if (route == QLatin1String("shift-insert")) {
            QTest::keyClick(edit, Qt::Key_Insert, Qt::ShiftModifier);
        } else {
            // Sending the event opens the line edit's standard context menu as the active popup,
            // so it can be found without clicking.
            QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), edit->mapToGlobal(QPoint(5, 5)));
            QApplication::sendEvent(edit, &event);
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            QVERIFY(menu);
            QAction *paste = nullptr;
            for (QAction *action : menu->actions()) {
                // Matching by prefix ignores anything that follows the mnemonic text, such as a
                // shortcut shown after it.
                if (action->text().startsWith(QLatin1String("&Paste")))
                    paste = action;
            }
            QVERIFY(paste);
            QVERIFY(paste->isEnabled());
            paste->trigger();
            // Closing the popup keeps it from grabbing the input of later tests.
            menu->close();
        }

        QCOMPARE(field->text(), QStringLiteral("https://example.com/pasted"));
        // Exactly one textEdited per paste, and it carries the whole new text rather than the
        // inserted fragment.
        QCOMPARE(edited.count(), 1);
        QCOMPARE(edited.first().first().toString(), QStringLiteral("https://example.com/pasted"));
    }

    void middleClickPastesSelectionReplacing()
    {
        // Platforms without a selection clipboard have no middle-click paste, so the test is
        // skipped there rather than failed.
        if (!QGuiApplication::clipboard()->supportsSelection())
            QSKIP("this platform has no selection clipboard");
        CustomTextField field(QStringLiteral("Label"));
        field.setText(QStringLiteral("abc"));
        auto *data = new QMimeData;
        data->setText(QStringLiteral("selected"));
        putOnClipboard(data, QClipboard::Selection);
        // The middle click lands at (5, 5) inside the line edit and has to replace "abc" entirely,
        // just like a main-clipboard paste.
        QTest::mouseClick(field.lineEdit(), Qt::MiddleButton, {}, QPoint(5, 5));
        QCOMPARE(field.text(), QStringLiteral("selected"));
    }

    void pasteWithoutTextKeepsContent()
    {
        CustomTextField field(QStringLiteral("Label"));
        field.setText(QStringLiteral("abc"));
        auto *data = new QMimeData;
        // The clipboard holds only image data and no text part, so the paste has nothing to
        // insert.
        data->setData(QStringLiteral("image/png"), QByteArray("\x89PNG", 4));
        putOnClipboard(data);
        QSignalSpy edited(&field, &CustomTextField::textEdited);
        QTest::keyClick(field.lineEdit(), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(field.text(), QStringLiteral("abc"));
        // Because the paste changed nothing, it must not report an edit either.
        QCOMPARE(edited.count(), 0);
    }

    void typingReportsEditsSettingDoesNot()
    {
        CustomTextField field(QStringLiteral("Label"));
        QSignalSpy edited(&field, &CustomTextField::textEdited);
        // A programmatic setText must not count as a user edit.
        field.setText(QStringLiteral("set"));
        QCOMPARE(edited.count(), 0);
        // Moves the cursor to the end without selecting, so the typed "!" is appended after "set".
        field.lineEdit()->end(false);
        QTest::keyClicks(field.lineEdit(), QStringLiteral("!"));
        QCOMPARE(field.text(), QStringLiteral("set!"));
        QCOMPARE(edited.count(), 1);
    }

    void longTextIsKeptWhole()
    {
        // Longer than QLineEdit's default limit of 32767 characters.
        const QString longAddress = QStringLiteral("https://example.com/") + QString(40000, u'a');
        // The address is 20 + 40000 = 40020 characters, so it would be truncated if the field kept
        // QLineEdit's default maximum length.
        CustomTextField field(QStringLiteral("URL"));
        field.setText(longAddress);
        QCOMPARE(field.text(), longAddress);

        // Clearing first means the paste starts from empty, so the result can be compared directly
        // with the clipboard text.
        field.setText(QString());
        putTextOnClipboard(longAddress);
        QSignalSpy edited(&field, &CustomTextField::textEdited);
        QTest::keyClick(field.lineEdit(), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(field.text(), longAddress);
        // Typing after it reports the whole text, not a cut one.
        QTest::keyClicks(field.lineEdit(), QStringLiteral("b"));
        // Two edits: one for the paste and one for the typed "b".
        QCOMPARE(edited.count(), 2);
        QCOMPARE(edited.last().first().toString(), longAddress + u'b');
    }

    void pickerShowsSelectionOrSelect()
    {
        // With no selection, the picker displays "Select", and its menu starts out empty.
        CustomPicker picker(QStringLiteral("Category"));
        QCOMPARE(picker.displayedText(), QStringLiteral("Select"));
        QVERIFY(picker.menu()->actions().isEmpty());

        picker.setItems({{1, QStringLiteral("Work")}, {2, QStringLiteral("R&D")}});
        QCOMPARE(picker.menu()->actions().size(), 2);
        QSignalSpy picked(&picker, &CustomPicker::picked);
        // Triggering the second action emits picked with that item, here the one with id 2, and
        // makes its title the displayed text.
        picker.menu()->actions().at(1)->trigger();
        QCOMPARE(picked.count(), 1);
        QCOMPARE(picked.first().first().value<CustomPicker::Item>().id, QVariant(2));
        QCOMPARE(picker.displayedText(), QStringLiteral("R&D"));

        picker.setSelection(std::nullopt);
        QCOMPARE(picker.displayedText(), QStringLiteral("Select"));
        // setSelection displays an item even when it is not among the menu's items.
        picker.setSelection(CustomPicker::Item{9, QStringLiteral("Not listed")});
        QCOMPARE(picker.displayedText(), QStringLiteral("Not listed"));

        // Replacing the items with an empty list empties the menu but keeps the current
        // selection's text.
        picker.setItems({});
        QVERIFY(picker.menu()->actions().isEmpty());
        QCOMPARE(picker.displayedText(), QStringLiteral("Not listed"));
    }

    // Titles are data: an "&" is no mnemonic, and a tab shows as a blank instead of opening the
    // menu's shortcut column.
    void pickerShowsTitlesVerbatim()
    {
        CustomPicker picker(QStringLiteral("Category"));
        picker.setItems({{1, QStringLiteral("Home\tOffice")}, {2, QStringLiteral("R&D")}});
        QStringList shown;
        QStringList shortcutColumn;
        for (const QAction *action : picker.menu()->actions()) {
            // The part before a tab is the visible title with any doubled "&" undone. "Home
            // Office" is expected, so the tab in the title must have become a blank, and "&&" must
            // be what the action stores for "R&D".
            shown.append(action->text().section(u'\t', 0, 0).replace(QStringLiteral("&&"), QStringLiteral("&")));
            // section returns an empty string when the text has no tab, so an empty entry means
            // the menu shows no shortcut column for that item.
            shortcutColumn.append(action->text().section(u'\t', 1));
        }
        QCOMPARE(shown, (QStringList{"Home Office", "R&D"}));
        QCOMPARE(shortcutColumn, (QStringList{"", ""}));
        // An empty mnemonic on the raw action text proves the "&" of "R&D" was escaped rather than
        // left to underline the "D".
        QVERIFY(QKeySequence::mnemonic(picker.menu()->actions().at(1)->text()).isEmpty());

        picker.menu()->actions().at(1)->trigger();
        // The picker's button shows the chosen title, so it too must escape the "&".
        auto *button = picker.findChild<QPushButton *>();
        QVERIFY(QKeySequence::mnemonic(button->text()).isEmpty());
        QCOMPARE(picker.displayedText(), QStringLiteral("R&D"));
    }

    // The keyboard focus shows on a text field as a ring in the focus colour, whether Tab or a
    // click brought it there, and moves on with it; in light and dark palettes alike.
    void textFieldShowsKeyboardFocus_data() { TestPalettes::addRows(); }

    void textFieldShowsKeyboardFocus()
    {
        QFETCH(QPalette, palette);
        TestPalettes::ApplicationPalette applied(palette);
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        // A plain line edit that holds the focus first, so the field can be reached with Tab.
        auto *before = new QLineEdit;
        auto *field = new CustomTextField(QStringLiteral("Label"));
        auto *picker = new CustomPicker(QStringLiteral("Category"));
        layout->addWidget(before);
        layout->addWidget(field);
        layout->addWidget(picker);
        window.resize(350, 240);
        window.show();
        window.activateWindow();
        // Waiting for activation rather than mere exposure is needed because keyboard focus, and
        // so the ring, only shows in an active window.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        auto *pickerButton = picker->findChild<QPushButton *>();
        // The ring is expected in the palette's Highlight colour.
        const QColor ring = window.palette().color(QPalette::Highlight);
        // The left edge of a control's rounded frame, halfway down.
        const auto edgeOf = [](QWidget *control) {
            const QImage shown = WidgetGrab::shown(control);
            return WidgetGrab::at(shown, QPointF(0.5, control->height() / 2.0));
        };
        const auto isRing = [&ring](const QColor &color) {
            // A tolerance of 24 per channel absorbs antialiasing at the half-pixel edge. Any
            // channel further away means the ring is absent.
            return std::abs(color.red() - ring.red()) <= 24 && std::abs(color.green() - ring.green()) <= 24
                   && std::abs(color.blue() - ring.blue()) <= 24;
        };

        before->setFocus();
        // Focus sits on the plain line edit first, so the field's edge must not yet show the ring.
        QVERIFY(!isRing(edgeOf(field->lineEdit())));
        QTest::keyClick(before, Qt::Key_Tab);
        QVERIFY(field->lineEdit()->hasFocus());
        QVERIFY2(isRing(edgeOf(field->lineEdit())), qPrintable(edgeOf(field->lineEdit()).name()));
        // Only one control shows the ring at a time, so the picker next to the field stays plain.
        QVERIFY(!isRing(edgeOf(pickerButton)));

        // Tab moves on to the picker's button, and the ring has to leave the field and follow the
        // focus.
        QTest::keyClick(field->lineEdit(), Qt::Key_Tab);
        QVERIFY(pickerButton->hasFocus());
        QVERIFY(!isRing(edgeOf(field->lineEdit())));
        QVERIFY2(isRing(edgeOf(pickerButton)), qPrintable(edgeOf(pickerButton).name()));

        // A mouse click brings the ring back too, not only Tab.
        QTest::mouseClick(field->lineEdit(), Qt::LeftButton);
        QVERIFY(field->lineEdit()->hasFocus());
        QVERIFY(isRing(edgeOf(field->lineEdit())));
    }

    // The controls that tint themselves from the palette follow a switch from light to dark while
    // they are shown: captions, the fields' fill and the picker's chevron stay visible.
    void controlsFollowASwitchToDark()
    {
        TestPalettes::ApplicationPalette palette(TestPalettes::light());
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *field = new CustomTextField(QStringLiteral("Label"));
        auto *picker = new CustomPicker(QStringLiteral("Category"));
        layout->addWidget(field);
        layout->addWidget(picker);
        window.resize(350, 200);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto *caption = field->findChild<QLabel *>();
        auto *pickerButton = picker->findChild<QPushButton *>();

        for (const bool dark : {false, true}) {
            // The loop runs light first and then dark, so the second pass checks the same shown
            // widgets after a live palette switch.
            palette.switchTo(dark ? TestPalettes::dark() : TestPalettes::light());
            // All the thresholds below are measured against the window's lightness in the current
            // palette.
            const int background = window.palette().color(QPalette::Window).lightness();
            // The caption's text: darker than the window in the light palette, lighter in the dark.
            const auto [captionLightest, captionDarkest] =
                WidgetGrab::lightnessRange(WidgetGrab::shown(caption), caption->rect());
            // The field's fill, right of its placeholder.
            const QImage shownField = WidgetGrab::shown(field->lineEdit());
            // Sampled 12 px in from the right edge and 10 px down, where no placeholder text lies.
            const int fill = WidgetGrab::at(shownField, QPointF(field->lineEdit()->width() - 12, 10)).lightness();
            // The chevron at the picker's right end.
            const QRect chevron(pickerButton->width() - 22, 0, 12, pickerButton->height());
            const auto [chevronLightest, chevronDarkest] =
                WidgetGrab::lightnessRange(WidgetGrab::shown(pickerButton), chevron);
            if (dark) {
                // In the dark palette the caption's lightest pixel must be at least 60 above the
                // background, the fill at least 10 above it, and the chevron's lightest pixel at
                // least 40 above it.
                QVERIFY2(captionLightest - background >= 60, qPrintable(QString::number(captionLightest)));
                QVERIFY2(fill - background >= 10, qPrintable(QString::number(fill)));
                QVERIFY2(chevronLightest - background >= 40, qPrintable(QString::number(chevronLightest)));
            } else {
                // In the light palette the same margins apply the other way, using the darkest
                // caption and chevron pixels.
                QVERIFY2(background - captionDarkest >= 60, qPrintable(QString::number(captionDarkest)));
                QVERIFY2(background - fill >= 10, qPrintable(QString::number(fill)));
                QVERIFY2(background - chevronDarkest >= 40, qPrintable(QString::number(chevronDarkest)));
            }
        }
    }

    // A tinted button's title keeps its contrast when the palette switches to dark while it is
    // shown; a filled one stays white on its colour.
    void buttonTitlesStayReadableInTheDark_data()
    {
        QTest::addColumn<CustomButton::ButtonType>("type");
        QTest::newRow("translucent") << CustomButton::ButtonType::translucent;
        QTest::newRow("prominent") << CustomButton::ButtonType::prominent;
    }

    void buttonTitlesStayReadableInTheDark()
    {
        QFETCH(CustomButton::ButtonType, type);
        TestPalettes::ApplicationPalette palette(TestPalettes::light());
        QWidget window;
        // The title is the plus symbol alone, so the centre pixel falls on the symbol and x = 10
        // falls on the fill.
        CustomButton *button = showSymbolButton(window, type);
        QVERIFY(button);

        qreal lightContrast = 0;
        for (const bool dark : {false, true}) {
            palette.switchTo(dark ? TestPalettes::dark() : TestPalettes::light());
            const QImage image = WidgetGrab::shown(button);
            const QColor fill = WidgetGrab::at(image, QPointF(10, button->height() / 2.0));
            const QColor symbol = WidgetGrab::at(image, QPointF(button->width() / 2.0, button->height() / 2.0));
            // Because the loop runs light first, the light contrast is recorded before the dark
            // pass compares against it.
            const qreal contrast = SystemColors::contrastRatio(symbol, fill);
            if (!dark)
                lightContrast = contrast;
            else
                QVERIFY2(contrast >= 0.9 * lightContrast,
                         qPrintable(QStringLiteral("%1 in the dark, %2 in the light").arg(contrast).arg(lightContrast)));
        }
    }

    void pickerOpensItsMenuOnClick_data()
    {
        QTest::addColumn<int>("itemCount");
        QTest::newRow("two items") << 2;
        // Even with no items, the click must still open the menu, which is then empty.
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
        // QTRY_COMPARE polls because the popup appears through the event loop rather than within
        // the click itself.
        QTRY_COMPARE(QApplication::activePopupWidget(), picker.menu());
        QCOMPARE(picker.menu()->actions().size(), itemCount);
        // Closes the popup so it does not stay active and catch input in later tests.
        picker.menu()->close();
    }

    void buttonRunsOnTapOncePerClick()
    {
        int taps = 0;
        // The button has no parent, so the unique_ptr owns it and destroys it at the end of the
        // test.
        std::unique_ptr<CustomButton> button(makeButton(CustomButton::ButtonType::prominent, CustomButton::unbounded,
                                                        [&taps] { ++taps; }));
        // Without a size, the widget's geometry could miss the click that mouseClick aims at its
        // centre.
        button->resize(button->sizeHint());
        QTest::mouseClick(button.get(), Qt::LeftButton);
        // One click gives exactly one tap, so the callback must not fire for both press and
        // release.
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
        // Tab from the first field skips the button and lands on the second field, because the
        // button never accepts tab focus.
        QTest::keyClick(first, Qt::Key_Tab);
        QVERIFY(second->hasFocus());
        // Clicking the button must leave the focus on the second field.
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(second->hasFocus());
        QVERIFY(!button->hasFocus());
    }

    // A button that its host lets Tab reach shows the focus ring while it has the focus, with
    // its fill drawn in apart from the ring, and Return, Enter and Space click it; a click still
    // leaves the focus where it was. In light and dark palettes.
    void focusableButtonShowsTheRing_data() { TestPalettes::addRows(); }

    void focusableButtonShowsTheRing()
    {
        QFETCH(QPalette, palette);
        TestPalettes::ApplicationPalette applied(palette);
        int taps = 0;
        QWidget window;
        auto *layout = new QHBoxLayout(&window);
        auto *before = new QLineEdit;
        auto *button = makeButton(CustomButton::ButtonType::prominent, 120, [&taps] { ++taps; });
        auto *after = new QLineEdit;
        // Qt::TabFocus accepts focus from Tab but not from clicks, which is why the later click
        // leaves the focus on the line edit after it.
        button->setFocusPolicy(Qt::TabFocus);
        layout->addWidget(before);
        layout->addWidget(button);
        layout->addWidget(after);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        const QColor ring = window.palette().color(QPalette::Highlight);
        const auto near = [](const QColor &a, const QColor &b) { return WidgetGrab::near(a, b); };
        // x = 1 lies on the outermost column, where the focus ring is drawn.
        const auto edge = [button] { return WidgetGrab::at(WidgetGrab::shown(button), QPointF(1, button->height() / 2.0)); };
        // x = 4.5 lies inside the ring, where the fill has to stay indigo rather than being
        // covered or shifted by the ring.
        const auto inside = [button] { return WidgetGrab::at(WidgetGrab::shown(button), QPointF(4.5, button->height() / 2.0)); };

        before->setFocus();
        // Unfocused, the edge shows the plain indigo fill.
        QVERIFY(near(edge(), SystemColors::indigo()));
        QTest::keyClick(before, Qt::Key_Tab);
        QVERIFY(button->hasFocus());
        QVERIFY2(near(edge(), ring), qPrintable(edge().name()));
        QVERIFY(near(inside(), SystemColors::indigo()));

        // Return, keypad Enter and Space each count as one click, giving three taps in total.
        QTest::keyClick(button, Qt::Key_Return);
        QTest::keyClick(button, Qt::Key_Enter, Qt::KeypadModifier);
        QTest::keyClick(button, Qt::Key_Space);
        QCOMPARE(taps, 3);

        QTest::keyClick(button, Qt::Key_Tab);
        QVERIFY(after->hasFocus());
        QVERIFY(near(edge(), SystemColors::indigo()));
        // A mouse click still runs onTap, making the fourth tap, without taking the focus away
        // from the line edit after the button.
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(taps, 4);
        QVERIFY(after->hasFocus());
    }

    void buttonWidthBound_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<int>("expected");
        // A bounded width of 100 stays 100, even when the row offers more room.
        QTest::newRow("100 in a wide row") << 100.0 << 100;
        // An unbounded button takes the whole row: with zero margins, a 600 px row leaves 600 px
        // for it.
        QTest::newRow("unbounded spans the row") << CustomButton::unbounded << 600;
    }

    void buttonWidthBound()
    {
        QFETCH(double, width);
        QFETCH(int, expected);
        QWidget row;
        auto *layout = new QHBoxLayout(&row);
        // Zero margins make the row's width and the button's available width the same.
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
        // With 16 px of vertical padding the content needs more than 44 px, so the button grows
        // past the least height.
        QVERIFY(padded->sizeHint().height() > 44);
        std::unique_ptr<CustomButton> tight(makeButton(CustomButton::ButtonType::prominent, 100, {}, 0));
        // With no padding the content fits within 44 px, so the least height decides the height.
        QCOMPARE(tight->sizeHint().height(), 44);
    }

    void buttonColours_data()
    {
        QTest::addColumn<CustomButton::ButtonType>("type");
        QTest::addColumn<QColor>("fill");
        QTest::addColumn<QColor>("foreground");
        const QColor indigo = SystemColors::indigo();
        const QColor white(Qt::white);
        // The expected fill is indigo at 0.3 opacity over the white window, blended per channel; a
        // channel of 100, for example, gives qRound(30 + 178.5) = 209.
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
        // A white, auto-filled window gives the translucent fill a known backdrop to blend with.
        window.setAutoFillBackground(true);
        CustomButton *button = showSymbolButton(window, type);
        QVERIFY(button);
        // Grabbing the window over the button's geometry captures the button together with the
        // background showing through it.
        const QImage image = window.grab(button->geometry()).toImage();
        const auto near = [](QColor a, QColor b) {
            // A tolerance of 3 per channel allows only rounding in the blend, unlike the looser
            // focus-ring checks.
            return std::abs(a.red() - b.red()) <= 3 && std::abs(a.green() - b.green()) <= 3
                   && std::abs(a.blue() - b.blue()) <= 3;
        };
        // Sampled at x = 20 on the middle row, which lies on the fill to the left of the symbol.
        const QColor background = image.pixelColor(20, image.height() / 2);
        QVERIFY2(near(background, fill), qPrintable(background.name()));
        // The middle of the plus symbol.
        const QPoint centre(image.width() / 2, image.height() / 2);
        const QColor symbol = image.pixelColor(centre);
        QVERIFY2(near(symbol, foreground), qPrintable(symbol.name()));
    }
};

// Provides main for TestControls through the macro from ScaledTestMain.h.
TOVIK_TEST_MAIN_AT_SCALES(TestControls)
#include "tst_controls.moc"
