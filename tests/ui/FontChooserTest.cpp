/*
 * Drives FontChooser, a combo box, through its public calls and synthetic key events, and checks
 * where each entry lands and which one typing selects. Entries go in through AddSorted, so the row
 * numbers expected later follow from the sorted order. The type-ahead tests pass in a clock that
 * reads a local variable, so a pause between keys is an addition to that variable and no test has
 * to sleep. Signal spies tell a real change of selection, which emits, from a key that leaves the
 * selection alone.
 */
#include "FontChooser.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QSignalSpy>
#include <QStringList>
#include <QTest>
#include <vector>

#include "UiTestSupport.h"

namespace tarvel::ui {
namespace {

// Each case starts with an empty chooser and compares the whole list, so a wrong place for one
// entry also shows in the rows after it. An entry that equals others but for case goes behind
// them, which is why "Abc", "ABC", "abc" come back in the order they were added.
TEST(FontChooser, KeepsItemsSortedWithoutRegardToCase) {
    struct Case {
        const char* name;
        QStringList added;
        QStringList listed;
    };
    const Case cases[] = {
        {"reverse order", {"c", "B", "a"}, {"a", "B", "c"}},
        {"mixed case",
         {"noto Sans", "DejaVu Serif", "Noto Color Emoji", "dejavu sans"},
         {"dejavu sans", "DejaVu Serif", "Noto Color Emoji", "noto Sans"}},
        {"equal but for case keep their order", {"Abc", "ABC", "abc"}, {"Abc", "ABC", "abc"}},
        {"duplicates stay", {"Z", "A", "Z"}, {"A", "Z", "Z"}},
        {"non-BMP and long names",
         {"\U0001F600 Emoji", "Noto Sans Tifinagh Agraw Imazighen", "A"},
         {"A", "Noto Sans Tifinagh Agraw Imazighen", "\U0001F600 Emoji"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FontChooser chooser;
        for (const QString& item : c.added) {
            // True is expected for a repeated entry as well: the second "Z" is added, not refused.
            EXPECT_TRUE(chooser.AddSorted(item));
        }
        EXPECT_EQ(ComboItems(chooser), c.listed);
    }
}

// One typed key (or "\b" for Backspace), after `advanceMs` on the clock, and
// what must hold afterwards.
struct Key {
    // What the key event carries as its text; one emoji is a single key although it takes two
    // UTF-16 units.
    QString text;
    // Added to the clock before the key is sent, so it is the pause since the previous key.
    qint64 advanceMs;
    int index;
    // Running total of signals since the start of the case, not the signals of this key alone. A
    // key that leaves the total unchanged must not have emitted.
    int clicks;
};

// A key is first added to the typed prefix, and the first entry that begins with the whole prefix
// wins. If none does, the key alone is looked up from the entry after the current one, wrapping at
// the end. From row 0, "a" stays on "Arial"; a second "a" makes "aa", which nothing matches, so
// the letter alone moves on to "ariel" at row 1, and a third returns to row 0.
TEST(FontChooser, TypeAheadSelectsByPrefixAndFallsBackToOneLetter) {
    // Already in sorted order, so positions here are the rows the cases name: 0 "Arial", 3
    // "Courier", 5 "DejaVu Sans", 6 "DejaVu Serif", 7 "Open Sans", 8 and 9 the emoji entries.
    const QStringList entries = {"Arial",       "ariel",        "Bitstream", "Courier",          "courier new",
                                 "DejaVu Sans", "DejaVu Serif", "Open Sans", "\U0001F600 Faces", "\U0001F600 Smiles"};
    struct Case {
        const char* name;
        // Row selected before the first key; -1 selects nothing.
        int start;
        std::vector<Key> keys;
    };
    // The limit lies between 499 and 500 ms. After "c", an "o" 499 ms later makes "co" and stays
    // on row 3, while one 500 ms later is a new prefix and goes to "Open Sans" at row 7. In the
    // case of Backspace after an emoji, the prefix must be back to "d" so that "e" makes "de" and
    // returns to row 5; half a surrogate pair left behind would match nothing.
    const Case cases[] = {
        {"first match from the top, any case", -1, {{"d", 1000, 5, 1}, {"E", 100, 5, 1}, {"j", 100, 5, 1}}},
        {"longer prefix moves on",
         -1,
         {{"d", 1000, 5, 1},
          {"e", 10, 5, 1},
          {"j", 10, 5, 1},
          {"a", 10, 5, 1},
          {"v", 10, 5, 1},
          {"u", 10, 5, 1},
          {" ", 10, 5, 1},
          {"S", 10, 5, 1},
          {"e", 10, 6, 2}}},
        {"499 ms continues the prefix", 0, {{"c", 1000, 3, 1}, {"o", 499, 3, 1}, {"u", 499, 3, 1}}},
        {"500 ms starts afresh", 0, {{"c", 1000, 3, 1}, {"o", 500, 7, 2}}},
        {"a fresh prefix after the pause", 3, {{"c", 1000, 3, 0}, {"o", 100, 3, 0}, {"b", 600, 2, 1}}},
        {"prefix already selected: no click", 0, {{"a", 1000, 0, 0}, {"r", 100, 0, 0}}},
        {"one-letter fallback cycles and wraps",
         0,
         {{"a", 1000, 0, 0}, {"a", 100, 1, 1}, {"a", 100, 0, 2}, {"a", 100, 1, 3}}},
        {"fallback with nothing selected", -1, {{"c", 1000, 3, 1}, {"c", 100, 4, 2}, {"c", 100, 3, 3}}},
        {"no entry at all", 2, {{"z", 1000, 2, 0}, {"9", 100, 2, 0}}},
        {"an emoji key is one code point of the prefix",
         -1,
         {{"\U0001F600", 1000, 8, 1}, {" ", 100, 8, 1}, {"s", 100, 9, 2}, {"\U0001F600", 600, 8, 3}}},
        {"backspace after an emoji key removes the whole code point",
         -1,
         {{"d", 1000, 5, 1}, {"\U0001F600", 100, 8, 2}, {"\b", 100, 8, 2}, {"e", 100, 5, 3}}},
        {"backspace shortens the prefix only",
         -1,
         {{"d", 1000, 5, 1},
          {"e", 100, 5, 1},
          {"x", 100, 5, 1},
          {"\b", 100, 5, 1},
          {"j", 100, 5, 1},
          {"a", 100, 5, 1},
          {"v", 100, 5, 1},
          {"u", 100, 5, 1},
          {" ", 100, 5, 1},
          {"s", 100, 5, 1},
          {"e", 100, 6, 2}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        qint64 now = 0;
        // The chooser reads the clock through a reference to now, so now is declared first and
        // outlives it.
        FontChooser chooser(nullptr, [&now] { return now; });
        for (const QString& e : entries) {
            ASSERT_TRUE(chooser.AddSorted(e));
        }
        chooser.setCurrentIndex(c.start);
        // Created after the starting row is set, so that the counts cover the keys alone.
        QSignalSpy clicks(&chooser, &QComboBox::activated);
        QSignalSpy texts(&chooser, &QComboBox::textActivated);
        for (std::size_t i = 0; i < c.keys.size(); ++i) {
            const Key& key = c.keys[i];
            SCOPED_TRACE(testing::Message() << "key " << i << " '" << key.text.toStdString() << "'");
            now += key.advanceMs;
            if (key.text == QStringLiteral("\b")) {
                // Backspace goes out as a real key code, since it edits the prefix and is not a
                // character of it.
                QTest::keyClick(&chooser, Qt::Key_Backspace);
            } else {
                // Key_unknown leaves the text as the only thing that says what was typed, which
                // lets one event carry an emoji that has no key code.
                QTest::sendKeyEvent(QTest::Click, &chooser, Qt::Key_unknown, key.text, Qt::NoModifier);
            }
            EXPECT_EQ(chooser.currentIndex(), key.index);
            EXPECT_EQ(clicks.count(), key.clicks);
            // Stops the test on a mismatch, because texts.back() below needs at least one recorded
            // signal.
            ASSERT_EQ(texts.count(), key.clicks);
            if (key.clicks > 0) {
                EXPECT_EQ(texts.back().front().toString(), chooser.currentText());
            }
        }
    }
}

// With the list open the keys go to the view, not to the combo box, so the same type-ahead has to
// work from there. Dropping the list twice checks that it still does after the list has been
// closed and opened again.
TEST(FontChooser, TypeAheadWorksInTheDroppedDownList) {
    qint64 now = 1000;
    FontChooser chooser(nullptr, [&now] { return now; });
    for (const QString& e : {QStringLiteral("Arial"), QStringLiteral("Courier"), QStringLiteral("DejaVu Sans")}) {
        ASSERT_TRUE(chooser.AddSorted(e));
    }
    chooser.setCurrentIndex(0);
    chooser.show();
    QSignalSpy clicks(&chooser, &QComboBox::activated);
    for (int drop = 0; drop < 2; ++drop) {  // the second time too
        SCOPED_TRACE(drop);
        chooser.showPopup();
        ASSERT_TRUE(chooser.view()->isVisible());
        // A full second is past the 500 ms limit, so each letter begins a prefix of its own.
        now += 1000;
        QTest::sendKeyEvent(QTest::Click, chooser.view(), Qt::Key_unknown,
                            drop == 0 ? QStringLiteral("d") : QStringLiteral("c"), Qt::NoModifier);
        EXPECT_EQ(chooser.currentText(), drop == 0 ? QStringLiteral("DejaVu Sans") : QStringLiteral("Courier"));
        // The highlighted row of the open list and the chooser's own index must move together.
        EXPECT_EQ(chooser.view()->currentIndex().row(), chooser.currentIndex());
        chooser.hidePopup();
    }
    EXPECT_EQ(clicks.count(), 2);
}

// Matching ignores case beyond ASCII too: "é" has to find "Émoji".
TEST(FontChooser, TypeAheadTakesNonAsciiText) {
    qint64 now = 1000;
    FontChooser chooser(nullptr, [&now] { return now; });
    for (const QString& e : {QStringLiteral("IPAGothic"), QStringLiteral("IPAゴシック"), QStringLiteral("Émoji")}) {
        ASSERT_TRUE(chooser.AddSorted(e));
    }
    QTest::sendKeyEvent(QTest::Click, &chooser, Qt::Key_unknown, QStringLiteral("é"), Qt::NoModifier);
    EXPECT_EQ(chooser.currentText(), QStringLiteral("Émoji"));
    now += 1000;
    // One event may bring several characters at once. "IPA" alone would fit "IPAGothic" as well;
    // the fourth character decides between the two.
    QTest::sendKeyEvent(QTest::Click, &chooser, Qt::Key_unknown, QStringLiteral("IPAゴ"), Qt::NoModifier);
    EXPECT_EQ(chooser.currentText(), QStringLiteral("IPAゴシック"));
}

}  // namespace
}  // namespace tarvel::ui
