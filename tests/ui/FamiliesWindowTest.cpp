#include "FamiliesWindow.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include "UiTestSupport.h"

namespace tarvel::ui {
namespace {

using namespace Qt::Literals::StringLiterals;

// The main window over the fixture's installed families, as the program
// runs it.
struct InstalledWindow {
    FontconfigFamilySource fonts{u"en"_s};
    TForm1 form{fonts};
};

// Edit2's context menu, as the Menu key opens it; the caller closes it.
QMenu* OpenEdit2Menu(TForm1& form) {
    QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(5, 5), form.Edit2->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(form.Edit2, &event);
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

// Opens the families window from Edit2's menu and waits until every family
// is measured.
FamiliesWindow* OpenFamilies(TForm1& form) {
    QMenu* menu = OpenEdit2Menu(form);
    if (menu == nullptr) {
        ADD_FAILURE() << "no context menu";
        return nullptr;
    }
    auto* entry = menu->findChild<QAction*>(u"ShowInEveryFamily"_s);
    if (entry == nullptr) {
        ADD_FAILURE() << "no Show in every family entry";
        menu->close();
        return nullptr;
    }
    entry->trigger();
    menu->close();
    auto* window = form.findChild<FamiliesWindow*>();
    if (window == nullptr || !QTest::qWaitFor([window] { return window->IsComplete(); }, 20000)) {
        ADD_FAILURE() << "the families were not all measured";
    }
    return window;
}

QStringList RowNames(const FamilyRows& rows) {
    QStringList names;
    for (int row = 0; row < rows.rowCount(); ++row) {
        names << rows.index(row, 0).data().toString();
    }
    return names;
}

void SetEdit2(TForm1& form, const QString& list) {
    form.Edit1->setText(list);
    form.Button1Click();
}

TEST(FamiliesWindow, Edit2sMenuOffersItAfterCopyAsWhileEdit2HoldsText) {
    Window w;
    w.form.show();
    const struct {
        const char* name;
        QString text;
        bool enabled;
    } cases[] = {{"with text", u"A"_s, true}, {"empty", QString(), false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        w.form.Edit2->setText(c.text);
        QMenu* menu = OpenEdit2Menu(w.form);
        ASSERT_NE(menu, nullptr);
        const QList<QAction*> actions = menu->actions();
        int copyAs = -1;
        int entry = -1;
        for (int i = 0; i < actions.size(); ++i) {
            if (actions[i]->menu() != nullptr && actions[i]->menu()->objectName() == u"CopyAsMenu"_s) {
                copyAs = i;
            }
            if (actions[i]->objectName() == u"ShowInEveryFamily"_s) {
                entry = i;
                EXPECT_EQ(actions[i]->text(), u"Show in every family…"_s);
                EXPECT_EQ(actions[i]->isEnabled(), c.enabled);
            }
        }
        menu->close();
        EXPECT_GE(copyAs, 0);
        // Copy as, Paste decoded, then this.
        EXPECT_EQ(entry, copyAs + 2);
    }
    // Edit3's menu is for copying alone.
    w.form.Edit3->setFocus();
    QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(5, 5), w.form.Edit3->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(w.form.Edit3, &event);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->findChild<QAction*>(u"ShowInEveryFamily"_s), nullptr);
    menu->close();
}

TEST(FamiliesWindow, ListsEveryFamilyOfTheChooserSortedByWhatItDrawsWithAnAccessibleNameEach) {
    InstalledWindow w;
    w.form.show();
    // A, the flag of Japan, a private-use code point.
    SetEdit2(w.form, u"#$41#$1F1EF#$1F1F5#$E000"_s);
    QPointer<FamiliesWindow> window = OpenFamilies(w.form);
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(window->isModal());
    EXPECT_TRUE(window->isWindow());
    EXPECT_EQ(window->windowTitle(), u"A🇯🇵\uE000 in every family"_s);
    const FamilyRows& rows = window->rows();
    QStringList chooser = ComboItems(*w.form.ComboBox1);
    QStringList listed = RowNames(rows);
    ASSERT_EQ(listed.size(), chooser.size());
    // Sorted: by group, and in the chooser's order within each.
    for (int row = 1; row < rows.rowCount(); ++row) {
        const int before = rows.Drawing(row - 1).Group();
        const int group = rows.Drawing(row).Group();
        EXPECT_LE(before, group);
        if (before == group) {
            EXPECT_LT(chooser.indexOf(listed[row - 1]), chooser.indexOf(listed[row]));
        }
    }
    std::sort(chooser.begin(), chooser.end());
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, chooser);

    auto* list = window->findChild<QListView*>(u"FamiliesList"_s);
    ASSERT_NE(list, nullptr);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(list);
    ASSERT_NE(accessible, nullptr);
    const struct {
        QString family;
        QString summary;
        QString verdicts;
    } cases[] = {
        {u"DejaVu Sans"_s, u"DejaVu Sans: 1 of 3 characters whole, 2 missing; black and white"_s,
         u"A whole · 🇯🇵 missing · \uE000 missing; black and white"_s},
        {u"Noto Color Emoji"_s, u"Noto Color Emoji: 1 of 3 characters whole, 2 missing; colour"_s,
         u"A missing · 🇯🇵 whole · \uE000 missing; colour"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.family.toStdString());
        const auto row = static_cast<int>(RowNames(rows).indexOf(c.family));
        ASSERT_GE(row, 0);
        EXPECT_EQ(rows.Summary(row), c.summary);
        EXPECT_EQ(rows.index(row, 0).data(FamilyRows::kVerdictRole).toString(), c.verdicts);
        QAccessibleInterface* item = accessible->child(row);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->text(QAccessible::Name), c.summary);
    }
    const auto* progress = window->findChild<QLabel*>(u"FamiliesProgress"_s);
    ASSERT_NE(progress, nullptr);
    EXPECT_EQ(progress->text(), u"0 of %1 families draw every character whole"_s.arg(rows.rowCount()));
    window->close();
    EXPECT_TRUE(QTest::qWaitFor([&window] { return window.isNull(); }, 5000)) << "not deleted when closed";
}

TEST(FamilyRows, SortsByWhatEachFamilyDrawsAndNamesItWhateverTheName) {
    const auto drawing = [](std::size_t whole, std::size_t pieces, std::size_t missing, bool colour) {
        FamilyDrawing d;
        d.whole = whole;
        d.pieces = pieces;
        d.missing = missing;
        d.colour = colour;
        for (std::size_t i = 0; i < whole + pieces + missing; ++i) {
            d.characters.push_back({i < whole            ? Drawn::kWhole
                                    : i < whole + pieces ? Drawn::kPieces
                                                         : Drawn::kMissing,
                                    i < whole            ? 1U
                                    : i < whole + pieces ? 3U
                                                         : 0U,
                                    colour});
        }
        return d;
    };
    FamilyRows rows({u"🇯🇵"_s, u"A"_s});
    // Added as a worker hands them over: in the chooser's order.
    rows.Add(u"Misses, %2 %1 in its name"_s, 0, drawing(1, 0, 1, false));
    rows.Add(u"Pieces"_s, 1, drawing(1, 1, 0, false));
    rows.Add(u"Whole"_s, 2, drawing(2, 0, 0, true));
    rows.Add(u"Also whole"_s, 3, drawing(2, 0, 0, false));
    EXPECT_EQ(RowNames(rows), (QStringList{u"Whole"_s, u"Also whole"_s, u"Pieces"_s, u"Misses, %2 %1 in its name"_s}));
    const QString expected[] = {
        u"Whole: 2 of 2 characters whole; colour"_s,
        u"Also whole: 2 of 2 characters whole; black and white"_s,
        u"Pieces: 1 of 2 characters whole, 1 in pieces; black and white"_s,
        u"Misses, %2 %1 in its name: 1 of 2 characters whole, 1 missing; black and white"_s,
    };
    for (int row = 0; row < rows.rowCount(); ++row) {
        EXPECT_EQ(rows.Summary(row), expected[row]);
        EXPECT_EQ(rows.index(row, 0).data(Qt::AccessibleTextRole).toString(), expected[row]);
    }
    EXPECT_EQ(rows.Verdicts(2), u"🇯🇵 whole · A in pieces (3 glyphs); black and white"_s);
    FamilyRows one({u"A"_s});
    one.Add(u"DejaVu Sans"_s, 0, drawing(1, 0, 0, false));
    EXPECT_EQ(one.Summary(0), u"DejaVu Sans: 1 of 1 character whole; black and white"_s);
}

TEST(FamiliesWindow, TypingEnterDoubleClickAndEscapeWorkTheChooserAsTheUserWould) {
    InstalledWindow w;
    w.form.show();
    SetEdit2(w.form, u"#$41#$42#$43#$44#$45#$46#$47#$48#$49#$4A#$4B#$4C#$4D#$4E#$4F#$50#$51"_s);
    // Only the selection.
    w.form.Edit2->setSelection(0, 2);
    QPointer<FamiliesWindow> window = OpenFamilies(w.form);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), u"AB in every family"_s);
    window->close();
    ASSERT_TRUE(QTest::qWaitFor([&window] { return window.isNull(); }, 5000));
    // Seventeen characters: the first sixteen.
    w.form.Edit2->deselect();
    window = OpenFamilies(w.form);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), u"ABCDEFGHIJKLMNOP in every family"_s);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    auto* list = window->findChild<QListView*>(u"FamiliesList"_s);
    ASSERT_NE(list, nullptr);
    list->setFocus();

    QSignalSpy picked(w.form.ComboBox1, &QComboBox::activated);
    const QFont before = w.form.Edit2->font();
    QTest::keyClicks(list, u"ipap"_s);
    ASSERT_TRUE(list->currentIndex().isValid());
    EXPECT_EQ(list->currentIndex().data().toString(), u"IPAPGothic"_s);
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(picked.count(), 1);
    EXPECT_EQ(w.form.ComboBox1->currentText(), u"IPAPGothic"_s);
    EXPECT_EQ(w.form.Edit2->font().family(), u"IPAPGothic"_s) << "ComboBox1Click did not run";
    EXPECT_NE(w.form.Edit2->font(), before);

    const QModelIndex other = list->model()->index(list->model()->rowCount() - 1, 0);
    list->scrollTo(other);
    const QPoint at = list->visualRect(other).center();
    // A double-click, as the platform delivers it: a click, then the second press.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(picked.count(), 2);
    EXPECT_EQ(w.form.ComboBox1->currentText(), other.data().toString());

    QTest::keyClick(list, Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&window] { return window.isNull(); }, 5000)) << "Escape did not close it";
}

}  // namespace
}  // namespace tarvel::ui
