/*
 * Tests the entries that the context menus of Edit2 and Edit3 gain for copying text in a chosen
 * notation and for pasting decoded text. One test sends context menu events to a shown window and
 * inspects the popup; the others build the menu directly with CreateContextMenuWithCopyAs, own it
 * through a unique_ptr, find entries by object name and trigger them without showing anything. The
 * clipboard is shared by the whole process, so a test that depends on its content sets it before
 * building the menu. Results are read back from the clipboard or the fields right after the
 * trigger, with no event loop in between.
 */
#include "CopyAsMenu.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTranslator>
#include <memory>

#include "UiTestSupport.h"
#include "tarvel/CodePointList.h"
#include "tarvel/Formats.h"

namespace tarvel::ui {
namespace {

using namespace Qt::Literals::StringLiterals;

// The menu that the field pops up now, if any.
QMenu* OpenMenu() { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }

// Closes whatever menu is still open when a test ends, failed or not.
struct MenuCloser {
    // A failed ASSERT returns from the test early, so the cleanup sits in a destructor. It loops
    // because closing one popup can leave another one beneath it active.
    ~MenuCloser() {
        while (QMenu* menu = OpenMenu()) {
            menu->close();
        }
    }
};

// The menu's entries: a submenu by its object name, an entry by its text
// without its shortcut.
QStringList Entries(const QMenu& menu) {
    // The list keeps the order of the menu, and a separator stays in it as an empty string, so
    // positions can be compared. "&Undo", a tab and a shortcut become "&Undo"; the "&" of the
    // mnemonic remains.
    QStringList entries;
    for (const QAction* action : menu.actions()) {
        entries << (action->menu() != nullptr ? action->menu()->objectName() : action->text().section(u'\t', 0, 0));
    }
    return entries;
}

TEST(CopyAsMenu, RightClickAndTheMenuKeyOfEdit2AndEdit3OfferEveryFormatBesideTheStandardEntries) {
    Window w;
    w.form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w.form));
    for (QLineEdit* field : {w.form.Edit2, w.form.Edit3}) {
        for (const bool key : {false, true}) {
            SCOPED_TRACE((field->objectName() + (key ? u" Menu key"_s : u" right click"_s)).toStdString());
            // Declared inside the loop, so that each round closes its own menu. A menu left open
            // would be taken for the next round's popup.
            const MenuCloser closer;
            field->setFocus();
            // The platform turns the Menu key into a context menu event of
            // its own kind; the offscreen platform has no keyboard to do so.
            QContextMenuEvent event(key ? QContextMenuEvent::Keyboard : QContextMenuEvent::Mouse, QPoint(5, 5),
                                    field->mapToGlobal(QPoint(5, 5)));
            // sendEvent returns after the field has handled the event, so the menu must already be
            // open on the next line. A handler that ran the menu modally would hold the test here
            // until the menu closed.
            QApplication::sendEvent(field, &event);
            QMenu* menu = OpenMenu();
            ASSERT_NE(menu, nullptr);
            const QStringList entries = Entries(*menu);
            for (const char* standard : {"&Undo", "&Copy", "&Paste", "Select All"}) {
                EXPECT_TRUE(entries.contains(QLatin1String(standard))) << standard;
            }
            // "CopyAsMenu" is an object name, since Entries lists a submenu that way, while
            // "&Copy" is a visible text.
            EXPECT_EQ(entries.indexOf(u"CopyAsMenu"_s), entries.indexOf(u"&Copy"_s) + 1);
            // Edit2's own menu reads the clipboard back beside it; Edit3's does not.
            EXPECT_EQ(entries.indexOf(u"Paste decoded"_s),
                      field == w.form.Edit2 ? entries.indexOf(u"CopyAsMenu"_s) + 1 : -1);
            const auto* copyAs = menu->findChild<QMenu*>(u"CopyAsMenu"_s);
            ASSERT_NE(copyAs, nullptr);
            EXPECT_EQ(copyAs->title(), u"Copy as"_s);
            QStringList texts;
            for (const QAction* entry : copyAs->actions()) {
                texts << entry->text();
            }
            // Comparing whole lists fixes the order and the number of formats as well as their
            // texts. The samples all spell U+1F6BA: less 0x10000 it is 0xF6BA, whose upper ten
            // bits 0x3D give D83D and whose lower ten bits 0x2BA give DEBA.
            EXPECT_EQ(texts, (QStringList{
                                 u"Tarvel listing — #$D83D#$DEBA"_s,
                                 u"UTF-16 code units — D83D DEBA"_s,
                                 u"Unicode code points (U+) — U+1F6BA"_s,
                                 u"UTF-32 — 0001F6BA"_s,
                                 u"Decimal code points — 128698"_s,
                                 u"UTF-8 bytes — F0 9F 9A BA"_s,
                                 u"JSON — \\uD83D\\uDEBA"_s,
                                 u"JavaScript — \\uD83D\\uDEBA"_s,
                                 u"Java — \\uD83D\\uDEBA"_s,
                                 u"C# — \\uD83D\\uDEBA"_s,
                                 u"JavaScript (ES6) — \\u{1F6BA}"_s,
                                 u"Rust — \\u{1F6BA}"_s,
                                 u"Swift — \\u{1F6BA}"_s,
                                 u"C (C11) — \\U0001F6BA"_s,
                                 u"C++ — \\U0001F6BA"_s,
                                 u"Python — \\U0001F6BA"_s,
                                 u"Perl — \\x{1F6BA}"_s,
                                 u"CSS — \\01F6BA"_s,
                                 u"HTML — &&#x1F6BA;"_s,  // "&&" shows one "&"
                                 u"HTML (decimal) — &&#128698;"_s,
                                 u"XML — &&#x1F6BA;"_s,
                                 u"XML (decimal) — &&#128698;"_s,
                                 u"URL (percent-encoding) — %F0%9F%9A%BA"_s,
                             }));
        }
    }
}

TEST(CopyAsMenu, CopiesEdit2sSelectionElseAllOfItInTheChosenFormat) {
    Window w;
    TForm1& form = w.form;
    // Five UTF-16 code units: 0 and 1 are U+1F6BA, 2 is "A", 3 and 4 are U+1F600. Selections count
    // in these units, so start 3 with length 2 covers the whole last pair.
    const QString text = QString::fromUtf16(u"\U0001F6BAA\U0001F600");
    const struct {
        const char* name;
        QLineEdit* field;  // whose menu is used
        // -1 means that the test selects nothing.
        int selectionStart;
        int selectionLength;
        const char* format;
        QString copied;
    } cases[] = {
        {"no selection: all of it", form.Edit2, -1, 0, "js", u"\\uD83D\\uDEBA\\u0041\\uD83D\\uDE00"_s},
        {"the selection", form.Edit2, 2, 1, "js", u"\\u0041"_s},
        {"a selected pair", form.Edit2, 3, 2, "url", u"%F0%9F%98%80"_s},
        {"from Edit3: Edit2's text", form.Edit3, -1, 0, "u+", u"U+1F6BA U+0041 U+1F600"_s},
        {"Edit3's own selection does not count", form.Edit3, 0, 6, "html", u"&#x1F6BA;&#x41;&#x1F600;"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // setText also drops the selection of the previous case. The window is shared by the
        // cases, and "from Edit3" expects all of Edit2 right after a case that selected one pair.
        form.Edit2->setText(text);
        form.ListEdit2();
        if (c.selectionStart >= 0) {
            c.field->setSelection(c.selectionStart, c.selectionLength);
        }
        // A marker that differs from each expected result, so an entry that copies nothing cannot
        // pass on what an earlier case left behind.
        QGuiApplication::clipboard()->setText(u"before"_s);
        // The first argument is the field whose menu is extended, the second the field whose text
        // is copied. The caller owns the menu.
        const std::unique_ptr<QMenu> menu(CreateContextMenuWithCopyAs(c.field, form.Edit2));
        // An entry's object name is "CopyAs_" and the format's id, such as "CopyAs_js". findChild
        // searches recursively, so it reaches into the submenu.
        auto* entry = menu->findChild<QAction*>(u"CopyAs_"_s + QLatin1String(c.format));
        ASSERT_NE(entry, nullptr);
        entry->trigger();
        EXPECT_EQ(QGuiApplication::clipboard()->text(), c.copied);
        EXPECT_EQ(form.Edit2->text(), text);  // copying changes nothing
    }
}

// The menu belongs to Edit3 but its state must follow Edit2. The submenu and the action that shows
// it in the parent menu are checked separately.
TEST(CopyAsMenu, IsDisabledWhileEdit2IsEmpty) {
    Window w;
    for (const QString& text : {QString(), u"A"_s}) {
        SCOPED_TRACE(text.toStdString());
        w.form.Edit2->setText(text);
        const std::unique_ptr<QMenu> menu(CreateContextMenuWithCopyAs(w.form.Edit3, w.form.Edit2));
        const auto* copyAs = menu->findChild<QMenu*>(u"CopyAsMenu"_s);
        ASSERT_NE(copyAs, nullptr);
        EXPECT_EQ(copyAs->isEnabled(), !text.isEmpty());
        EXPECT_EQ(copyAs->menuAction()->isEnabled(), !text.isEmpty());
    }
}

TEST(CopyAsMenu, PasteDecodedInsertsTheClipboardsCharactersAtTheCursorAndEdit3Relists) {
    Window w;
    TForm1& form = w.form;
    const struct {
        const char* name;
        QString clipboard;
        int cursor;
        int selectionLength;  // from the cursor
        QString text;         // Edit2 after the paste
    } cases[] = {
        {"escapes of any notation, at the cursor", u"\\uD83D\\uDE00 &#x1F1EF;&#x1F1F5;%21"_s, 1, 0,
         u"A\U0001F600 \U0001F1EF\U0001F1F5!B"_s},
        {"over the selection", u"\\u{41}"_s, 0, 2, u"A"_s},
        {"plain text and incomplete escapes as they are", u"x \\u12 &#x;"_s, 2, 0, u"ABx \\u12 &#x;"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        form.Edit2->setText(u"AB"_s);
        form.ListEdit2();
        // The cursor goes to the end of the range and selects backwards, so it finishes at
        // c.cursor with the selection after it. For cursor 0 and length 2 it moves to 2, then back
        // to 0 with "AB" selected. setSelection with a positive length would leave the cursor at
        // the end instead.
        form.Edit2->setCursorPosition(c.cursor + c.selectionLength);
        form.Edit2->cursorBackward(true, c.selectionLength);
        QGuiApplication::clipboard()->setText(c.clipboard);
        const std::unique_ptr<QMenu> menu(CreateContextMenuWithCopyAs(form.Edit2, form.Edit2));
        auto* entry = menu->findChild<QAction*>(u"PasteDecoded"_s);
        ASSERT_NE(entry, nullptr);
        // Triggering a disabled action does nothing, so this stops the case here rather than at a
        // misleading text comparison.
        ASSERT_TRUE(entry->isEnabled());
        entry->trigger();
        EXPECT_EQ(form.Edit2->text(), c.text);
        EXPECT_EQ(form.Edit3->text(),
                  QString::fromStdU16String(TextToCodeUnitList(c.text.toStdU16String())));  // at once
        EXPECT_EQ(QGuiApplication::clipboard()->text(), c.clipboard);  // the clipboard keeps its escapes
    }
}

TEST(CopyAsMenu, PasteDecodedIsDisabledWhileTheClipboardHoldsNoText) {
    Window w;
    for (const QString& clipboard : {QString(), u"\\u0041"_s}) {
        SCOPED_TRACE(clipboard.toStdString());
        if (clipboard.isEmpty()) {
            // clear() leaves no text data at all, which is not the same as setting a text of
            // length zero.
            QGuiApplication::clipboard()->clear();
        } else {
            QGuiApplication::clipboard()->setText(clipboard);
        }
        // Built anew after the clipboard has changed; the test says nothing about a menu that is
        // already open.
        const std::unique_ptr<QMenu> menu(CreateContextMenuWithCopyAs(w.form.Edit2, w.form.Edit2));
        const auto* entry = menu->findChild<QAction*>(u"PasteDecoded"_s);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->isEnabled(), !clipboard.isEmpty());
    }
}

TEST(CopyAsMenu, EveryEntryIsTranslatedIntoJapanese) {
    QTranslator japanese;
    ASSERT_TRUE(japanese.load(u":/tarvel/i18n/tarvel_ja.qm"_s));
    // translate returns an empty string for a source text it does not know, so a format added
    // without a Japanese label fails here. Asking the translator directly works before it is
    // installed.
    for (const Format& format : AllFormats()) {
        EXPECT_FALSE(japanese.translate("tarvel::ui::CopyAsMenu", std::string(format.label).c_str()).isEmpty())
            << format.label;
    }
    QCoreApplication::installTranslator(&japanese);
    // Removes the translator even when an ASSERT returns early, so that later tests in this
    // process see the untranslated texts. Being declared after the translator, it is destroyed
    // before it.
    struct Removed {
        QTranslator* translator;
        ~Removed() { QCoreApplication::removeTranslator(translator); }
    } removed{&japanese};
    // The field stays empty, yet the entry below still shows F0 9F 9A BA: the sample in an entry
    // does not come from the field.
    QLineEdit field;
    const std::unique_ptr<QMenu> menu(CreateContextMenuWithCopyAs(&field, &field));
    const auto* copyAs = menu->findChild<QMenu*>(u"CopyAsMenu"_s);
    ASSERT_NE(copyAs, nullptr);
    EXPECT_EQ(copyAs->title(), u"形式を指定してコピー"_s);
    EXPECT_EQ(menu->findChild<QAction*>(u"CopyAs_utf8"_s)->text(), u"UTF-8 バイト — F0 9F 9A BA"_s);
    EXPECT_EQ(menu->findChild<QAction*>(u"PasteDecoded"_s)->text(), u"デコードして貼り付け"_s);
}

}  // namespace
}  // namespace tarvel::ui
