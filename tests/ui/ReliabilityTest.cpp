// The window under long use and hostile input: real widgets, real boxes.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "FontFamilies.h"
#include "TarvelUnit.h"
#include "UiTestSupport.h"

namespace tarvel::ui {
namespace {

using namespace Qt::Literals::StringLiterals;

// The first item is valid and the second is not, so the empty Edit2 shows that no partial result
// is left behind. The conversion at the end proves that the form still works after the failures.
TEST(Reliability, AThousandInvalidConversionsInARow) {
    Window w({u"DejaVu Sans"_s});
    TForm1& form = w.form;
    form.show();
    form.Edit1->setText(u"#$41#xyz"_s);
    int boxes = 0;
    for (int i = 0; i < 1000; ++i) {
        boxes += WatchErrorBoxes([&] { form.Button1->click(); }).count;
        ASSERT_TRUE(form.Edit2->text().isEmpty());
    }
    EXPECT_EQ(boxes, 1000);
    form.Edit1->setText(u"#$1F6BA"_s);
    form.Button1->click();
    EXPECT_EQ(form.Edit3->text(), u"#$D83D#$DEBA"_s);
}

TEST(Reliability, AMillionUnitListConvertsWhole) {
    Window w{QStringList()};
    TForm1& form = w.form;
    // 142857 items of seven units and a trailing "#": 10^6 units. Non-emoji
    // surrogate pairs, so that Qt's colour glyph layout does not dominate.
    const QString list = u"#$1D400"_s.repeated(142857) + u'#';
    ASSERT_EQ(list.size(), 1000000);
    form.Edit1->setText(list);
    // A QLineEdit cuts its text at 32767 characters by default, so this holds only while the form
    // raises that limit.
    ASSERT_EQ(form.Edit1->text().size(), 1000000);
    form.Button1->click();
    // U+1D400 takes two UTF-16 units, and each unit is listed in six characters such as "#$D835",
    // hence 2 and 12 per item.
    ASSERT_EQ(form.Edit2->text().size(), 2 * 142857);
    ASSERT_EQ(form.Edit3->text().size(), 12 * 142857);
    EXPECT_EQ(form.Edit2->text().right(2), QString::fromUcs4(U"\U0001D400"));
    EXPECT_EQ(form.Edit3->text().right(24), u"#$D835#$DC00#$D835#$DC00"_s);
}

TEST(Reliability, MarkupAndControlCharactersAreShownVerbatim) {
    Window w{QStringList()};
    TForm1& form = w.form;
    form.show();
    // The text holds no "#", so it stays a single item and the box must quote it back unbroken.
    const QString item = u"<b>bold</b><img src=\"x\">&amp;\u0001\u001B[31m\u200Ered"_s;
    form.Edit1->setText(u"#65#"_s + item);
    const SeenBox seen = WatchErrorBoxes([&] { form.Button1->click(); });
    EXPECT_EQ(seen.count, 1);
    EXPECT_EQ(seen.format, Qt::PlainText);
    EXPECT_EQ(seen.text, u"'"_s + item + u"' は整数ではありません."_s);
    form.Edit1->setText(u"66"_s);
    form.Button1->click();
    EXPECT_EQ(form.Edit3->text(), u"#$0042"_s);
}

TEST(Reliability, OddFamilyNamesAreFilteredOrListedAndSelectable) {
    const QString longName = QString(u'N').repeated(5000);
    Window w({longName, u"\U0001F600 Emoji"_s, u"   "_s, u"Mid@dle"_s, u"@Vertical"_s, u"Tab\tName"_s,
              u"<b>Markup</b>"_s, QString(), u"\u0301Mark"_s});
    TForm1& form = w.form;
    form.show();
    const QStringList listed = ComboItems(*form.ComboBox1);
    // Nine names go in and seven come out: the two with an "@" are dropped, while the empty and
    // the blank name stay.
    EXPECT_EQ(listed, (QStringList{QString(), u"   "_s, u"<b>Markup</b>"_s, longName, u"Tab\tName"_s, u"\u0301Mark"_s,
                                   u"\U0001F600 Emoji"_s}));
    QSignalSpy clicks(form.ComboBox1, &QComboBox::activated);
    form.ComboBox1->setFocus();
    for (int i = 0; i < form.ComboBox1->count(); ++i) {
        // Selects the neighbour above, or nothing for row 0, so that one Down key lands on row i.
        // The program's own selection does not emit activated, so the spy counts key presses
        // alone.
        form.ComboBox1->setCurrentIndex(i == 0 ? -1 : i - 1);
        QTest::keyClick(form.ComboBox1, Qt::Key_Down);
        SCOPED_TRACE(i);
        EXPECT_EQ(form.ComboBox1->currentIndex(), i);
        if (!listed[i].isEmpty()) {
            EXPECT_EQ(form.Edit2->font().family(), listed[i]);
        }
    }
    EXPECT_EQ(clicks.count(), form.ComboBox1->count());
    // Edit1 still holds its design text, so the sample's listing is expected whatever family was
    // chosen last.
    form.Button1->click();
    EXPECT_EQ(form.Edit3->text(), u"#$D83D#$DEBA#$D83D#$DEAB#$D83D#$DD2F"_s);
}

}  // namespace
}  // namespace tarvel::ui
