/*
 * Tests the tip that lists the characters of Edit2, in a real window that is shown on screen.
 * CharacterAt maps a point in the field to the UTF-16 offset of the character drawn there, and the
 * tip uses such a point to choose the row it marks and the rows around it. A tooltip event sent
 * straight to the field replaces the wait for a resting pointer. The tests then read the tip's
 * content through Shown() and its place and pixels from the widget itself.
 */
#include "GlyphSourceTip.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGlyphRun>
#include <QHelpEvent>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QRawFont>
#include <QScreen>
#include <QTest>
#include <QTextLayout>

#include "UiTestSupport.h"
#include "tarvel/Characters.h"

namespace tarvel::ui {
namespace {

using namespace Qt::Literals::StringLiterals;

// The window with DejaVu Sans chosen and the colour family behind it.
struct Chosen : Window {
    // The colour family is among the listed names too, but the index is looked up by name, so the
    // order of the list does not matter.
    Chosen() : Window({u"DejaVu Sans"_s, u"Noto Color Emoji"_s}) {
        form.ComboBox1->setCurrentIndex(form.ComboBox1->findText(u"DejaVu Sans"_s));
        // Called by hand because setCurrentIndex does not emit activated, which Qt keeps for a
        // choice made by the user.
        form.ComboBox1Click();
        form.show();
        // EXPECT rather than ASSERT, since GoogleTest's fatal assertions cannot be used in a
        // constructor.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
    }

    // The pointer resting on Edit2 at `at`: the tip it shows, if any.
    GlyphSourceTip* Rest(QPoint at) {
        // sendEvent delivers at once, so the tip is up to date when this returns. The event needs
        // the point twice, in the field's and in the screen's coordinates.
        QHelpEvent event(QEvent::ToolTip, at, form.Edit2->mapToGlobal(at));
        QApplication::sendEvent(form.Edit2, &event);
        // Finds a hidden tip as well, so callers check isVisible(). The tip belongs to the
        // window's object tree and must not be used after the window is gone.
        return form.findChild<GlyphSourceTip*>(u"Edit2ToolTip"_s);
    }
};

// Counts the pixels with a clear hue, which tells a colour glyph from black, white and grey text.
int ColouredPixels(const QImage& image) {
    int coloured = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Both conditions are needed: grey has saturation 0, but a nearly black (10, 0, 0) has
            // the full 255 and is left out by its value of 10.
            coloured += c.hsvSaturation() > 100 && c.value() > 60 ? 1 : 0;
        }
    }
    return coloured;
}

// Takes the strings in turn, so three strings and a count of 4 give the first one again at the
// end. The count is in list entries, not UTF-16 units, and the list must not be empty.
QString Repeated(const QStringList& characters, int count) {
    QString text;
    for (int i = 0; i < count; ++i) {
        text += characters[i % characters.size()];
    }
    return text;
}

// Uses QLineEdit's own hit test as the reference. In the emoji case the expected offsets are 0, 2,
// 3, 8, 9 and 13: the first emoji takes two units, the heart on fire five and the flag four, and a
// point on one of them must give its start and not an offset inside it.
TEST(GlyphSourceTip, FindsTheCharacterUnderThePointer) {
    Chosen w;
    QLineEdit* field = w.form.Edit2;
    const struct {
        const char* what;
        QString text;
        bool cursorAtEnd;
    } cases[] = {
        {"letters", u"AWiAm"_s, false},
        {"emoji", u"\U0001F6BAA\u2764\uFE0F\u200D\U0001F525B\U0001F1EF\U0001F1F5#\uFE0F\u20E3"_s, false},
        {"scrolled to its end", u"\U0001F6BA"_s.repeated(40) + u"AWi"_s, true},
        {"scrolled to its start", u"Wi"_s + u"\U0001F6BA"_s.repeated(40), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        field->setText(c.text);
        field->setCursorPosition(c.cursorAtEnd ? static_cast<int>(c.text.size()) : 0);
        field->repaint();  // the field scrolls to its cursor as it paints
        // The field's own nearest boundary changes in the middle of each
        // character: just left and just right of that, the pointer is on it.
        const int y = field->height() / 2;
        int checked = 0;
        // The boundary at the left edge is where the first character in view starts, which is not
        // 0 when the field is scrolled.
        int previous = field->cursorPositionAt(QPoint(0, y));
        for (int x = 1; x < field->width(); ++x) {
            const int position = field->cursorPositionAt(QPoint(x, y));
            if (position == previous) {
                continue;
            }
            // The change lies between x - 1 and x, so x - 2 is on the left half and x + 1 on the
            // right half of the same character, the one that starts at the old boundary.
            EXPECT_EQ(CharacterAt(*field, w.fonts, QPoint(x - 2, y)), previous) << "x = " << x;
            EXPECT_EQ(CharacterAt(*field, w.fonts, QPoint(x + 1, y)), previous) << "x = " << x;
            previous = position;
            ++checked;
        }
        // Without this floor the case would pass even if the boundary never changed and nothing
        // was compared.
        EXPECT_GE(checked, 3);
    }
    // Past the end of a short text, and in an empty field, no character.
    field->setText(u"A"_s);
    // cursorPositionAt would still give the nearest boundary here, the end of the text;
    // CharacterAt must say that no character is there.
    EXPECT_EQ(CharacterAt(*field, w.fonts, QPoint(field->width() - 3, field->height() / 2)), -1);
    field->clear();
    EXPECT_EQ(CharacterAt(*field, w.fonts, QPoint(5, field->height() / 2)), -1);
}

// A sequence drawn whole is a single glyph run with a single glyph. The two hearts differ only in
// their variation selector: U+FE0F asks for the colour picture, U+FE0E for the plain one from the
// text font.
TEST(GlyphSourceTip, DrawsEachCharacterAsTheFieldDoes) {
    Chosen w;
    const struct {
        const char* what;
        QString character;
        QString family;
        bool colour;
    } cases[] = {
        {"heart on fire, whole", u"\u2764\uFE0F\u200D\U0001F525"_s, u"Noto Color Emoji"_s, true},
        {"keycap, whole", u"#\uFE0F\u20E3"_s, u"Noto Color Emoji"_s, true},
        {"red heart, in colour", u"\u2764\uFE0F"_s, u"Noto Color Emoji"_s, true},
        {"women's room", u"\U0001F6BA"_s, u"Noto Color Emoji"_s, true},
        {"heart asked in black and white", u"\u2764\uFE0E"_s, u"DejaVu Sans"_s, false},
        {"a letter", u"A"_s, u"DejaVu Sans"_s, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto icon = CharacterIcon(c.character, w.form.Edit2->font(), w.fonts, 24);
        const QList<QGlyphRun> runs = icon->glyphRuns();
        ASSERT_EQ(runs.size(), 1);
        EXPECT_EQ(runs[0].rawFont().familyName(), c.family);
        ASSERT_EQ(runs[0].glyphIndexes().size(), 1);
        // Glyph 0 is .notdef, the box a font shows for a character it lacks.
        EXPECT_NE(runs[0].glyphIndexes()[0], 0U);
        EXPECT_EQ(runs[0].rawFont().pixelSize(), 24);

        // And the tip draws them so, pointed at or not.
        w.form.Edit2->setText(c.character);
        // Near the right edge, past the one character of the text, so the tip appears with no row
        // marked.
        const GlyphSourceTip* tip = w.Rest(QPoint(w.form.Edit2->width() - 3, 20));
        ASSERT_NE(tip, nullptr);
        ASSERT_TRUE(tip->isVisible());
        EXPECT_EQ(tip->Shown().marked, -1);
        // grab() renders the widget itself, so windows lying over the tip cannot change the count.
        // It is not const, hence the cast.
        const int coloured = ColouredPixels(const_cast<GlyphSourceTip*>(tip)->grab().toImage());
        if (c.colour) {
            EXPECT_GT(coloured, 30);
        } else {
            // Zero holds for the whole tip, so its frame, background and text must be free of
            // strong colour too.
            EXPECT_EQ(coloured, 0);
        }
    }
}

TEST(GlyphSourceTip, FitsTheScreenOffThePointerAndCountsTheRest) {
    Chosen w;
    // 300 characters are far more than fit on a screen, which forces the tip to leave out rows.
    // The flags and hearts take several code points each, so a count of code points would not come
    // to 300.
    const QString text = Repeated({u"\U0001F6BA"_s, u"\u2764\uFE0F\u200D\U0001F525"_s, u"\U0001F1EF\U0001F1F5"_s}, 300);
    w.form.Edit2->setText(text);
    const QRect screen = w.form.screen()->availableGeometry();
    const struct {
        const char* what;
        int top;                    // of the window
        // Empty where either side will do.
        std::optional<bool> below;  // the tip below the pointer, else above it
    } cases[] = {
        {"at the top", screen.top(), true},
        {"in the middle", screen.center().y() - 80, {}},
        {"at the bottom", screen.bottom() - 170, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Moved before the point is mapped, because the pointer's place on the screen follows from
        // the window's.
        w.form.move(screen.left() + 20, c.top);
        const QPoint at(100, 20);
        const QPoint pointer = w.form.Edit2->mapToGlobal(at);
        GlyphSourceTip* tip = w.Rest(at);
        ASSERT_NE(tip, nullptr);
        ASSERT_TRUE(tip->isVisible());
        const QRect frame = tip->frameGeometry();
        EXPECT_TRUE(screen.contains(frame))
            << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
        // The tip must not lie under the pointer, where it would cover the text pointed at.
        EXPECT_FALSE(frame.contains(pointer));
        if (c.below) {
            EXPECT_EQ(frame.top() > pointer.y(), *c.below);
        }
        const ToolTip& shown = tip->Shown();
        ASSERT_GE(shown.rows.size(), 1);
        EXPECT_LT(shown.rows.size(), 300);
        // Every character is shown or counted.
        const qsizetype after = 300 - shown.first - shown.rows.size();
        EXPECT_EQ(shown.more, after > 0 ? u"… and %1 more"_s.arg(after) : QString());
        EXPECT_EQ(shown.before, shown.first > 0 ? u"… %1 before"_s.arg(shown.first) : QString());
        EXPECT_GE(shown.marked, 0);
        // Hidden so that the next position starts without a tip on screen.
        tip->hide();
    }
}

// Follows one tip through a rest, a small move, a move to the next letter and a key press.
TEST(GlyphSourceTip, MarksThePointedCharacterAndListsAroundIt) {
    Chosen w;
    QLineEdit* field = w.form.Edit2;
    QString text;
    for (int i = 0; i < 200; ++i) {
        // One UTF-16 unit for each letter, so an offset in the text is also the number of the
        // character. The comparisons of first + marked with CharacterAt below depend on that.
        text += QChar(u'A' + i % 26);
    }
    field->setText(text);
    field->setCursorPosition(static_cast<int>(text.size()));  // scrolled to its end
    field->repaint();
    const QPoint at(field->width() / 2, field->height() / 2);
    const qsizetype pointed = CharacterAt(*field, w.fonts, at);
    // Proves that the field has scrolled; in an unscrolled field the middle would show a letter
    // far nearer the start.
    ASSERT_GT(pointed, 150);
    GlyphSourceTip* tip = w.Rest(at);
    ASSERT_NE(tip, nullptr);
    const ToolTip& shown = tip->Shown();
    ASSERT_GE(shown.marked, 0);
    EXPECT_EQ(shown.first + shown.marked, pointed);
    EXPECT_EQ(shown.rows[shown.marked].character, text.mid(pointed, 1));
    EXPECT_GT(shown.first, 0);
    EXPECT_EQ(shown.before, u"… %1 before"_s.arg(shown.first));

    // Resting again on the same character keeps the tip where it is; on
    // the next one, the mark moves with it.
    const QPoint place = tip->pos();
    w.Rest(at + QPoint(1, 0));
    EXPECT_EQ(tip->pos(), place);
    // One letter's width to the right lands on the next letter; the last check of this step
    // confirms that the character really changed.
    const QPoint next = at + QPoint(field->fontMetrics().horizontalAdvance(text.mid(pointed, 1)), 0);
    w.Rest(next);
    EXPECT_EQ(tip->Shown().first + tip->Shown().marked, CharacterAt(*field, w.fonts, next));
    EXPECT_NE(CharacterAt(*field, w.fonts, next), pointed);

    // Any key, as for a tooltip, takes it away.
    QKeyEvent key(QEvent::KeyPress, Qt::Key_Shift, Qt::NoModifier);
    QApplication::sendEvent(field, &key);
    EXPECT_FALSE(tip->isVisible());
}

}  // namespace
}  // namespace tarvel::ui
