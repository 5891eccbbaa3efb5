// TarvelUnit, a design name kept as it is: the main window's form and its
// handlers.
#include "TarvelUnit.h"

#include <QAccessible>
#include <QFont>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <limits>

#include "CopyAsMenu.h"
#include "EmojiDrawing.h"
#include "EmojiVersions.h"
#include "ErrorPresentation.h"
#include "FamiliesWindow.h"
#include "FieldBorders.h"
#include "FontFamilies.h"
#include "GlyphSourceTip.h"
#include "GlyphSources.h"
#include "Placement.h"
#include "tarvel/Characters.h"
#include "tarvel/CodePointList.h"
#include "tarvel/Language.h"
#include "tarvel/Messages.h"

namespace tarvel::ui {

namespace {

constexpr char16_t kSampleList[] = u"#$1F6BA#$1F6AB#$1F52F";

// Distance of the anchored controls to the right edge of the client area.
constexpr int kRightMargin = 9;

QFont PixelFont(const QString& family, int pixels) {
    QFont font(family);
    font.setPixelSize(pixels);
    font.setWeight(QFont::Normal);
    font.setStyle(QFont::StyleNormal);
    return font;
}

QLineEdit* MakeEdit(QWidget* parent, const char* name, const QFont& font, const QRect& geometry) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    // The font before the text: a text set first would be laid out, and its
    // font looked up, in the form's font for nothing.
    edit->setFont(font);
    edit->setGeometry(geometry);
    // QLineEdit's default limit of 32767 units would silently cut long lists
    // (and could split a surrogate pair); the fields take any length.
    edit->setMaxLength(std::numeric_limits<int>::max());
    edit->setText(QString::fromLatin1(name));
    return edit;
}

// The wait cursor while a conversion runs; laying out 10^5 colour emoji
// takes Qt's line edit seconds.
class BusyCursor {
public:
    BusyCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QGuiApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

}  // namespace

TForm1::TForm1(const FontFamilySource& fonts, TypeAhead::Clock clock, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      fonts_(fonts) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Form1"));
    // The form's font only chooses the initial family; no control inherits it.
    setFont(PixelFont(QStringLiteral("Segoe UI Symbol"), 11));
    setGeometry(444, 252, kClientWidth, kClientHeight);

    Button1 = new QPushButton(QStringLiteral("Button1"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setFont(PixelFont(QStringLiteral("Tahoma"), 11));
    Button1->setGeometry(9, 5, 75, 25);

    ComboBox1 = new FontChooser(this, std::move(clock));
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setFont(PixelFont(QStringLiteral("Tahoma"), 12));
    ComboBox1->setGeometry(90, 6, 235, 22);

    const QFont courier = PixelFont(QStringLiteral("Courier New"), 13);
    Edit1 = MakeEdit(this, "Edit1", courier, QRect(9, 39, 316, 22));
    Edit2 = MakeEdit(this, "Edit2", PixelFont(QStringLiteral("Tahoma"), 40), QRect(9, 68, 316, 54));
    Edit3 = MakeEdit(this, "Edit3", courier, QRect(9, 128, 316, 22));
    // Emoji sequences whole and in colour, whatever the family.
    drawing_ = new EmojiDrawing(Edit2, fonts_);

    setTabOrder(Button1, Edit1);
    setTabOrder(Edit1, Edit2);
    setTabOrder(Edit2, Edit3);
    setTabOrder(Edit3, ComboBox1);

    ApplyFieldBorders(this, {Edit1, Edit2, Edit3});
    DescribeControls();
    CentreAtFirstShow(*this);
    Button1->installEventFilter(this);
    Edit2->installEventFilter(this);
    connect(Edit2, &QLineEdit::textChanged, this, [this] { RunHandler(this, [this] { DescribeEdit2(); }); });
    // Paste to inspect: whatever the user puts into Edit2 is listed at once.
    // textEdited comes only from the user's edits, never from setText, so
    // Button1Click keeps its own order of effects.
    connect(Edit2, &QLineEdit::textEdited, this, [this] { ListEdit2(); });
    AddCopyAsMenu(Edit2, {Edit2, Edit3}, [this](QLineEdit* field, QMenu* menu) {
        if (field == Edit2) {
            AddShowInEveryFamily(menu, Edit2, ComboBox1, fonts_, this);
        }
    });

    connect(Button1, &QPushButton::clicked, this, [this] { RunHandler(this, [this] { Button1Click(); }); });
    // Return in the list converts it, as the button does.
    connect(Edit1, &QLineEdit::returnPressed, Button1, &QPushButton::click);
    connect(ComboBox1, &QComboBox::activated, this, [this] { RunHandler(this, [this] { ComboBox1Click(); }); });

    RunHandler(this, [this] { FormCreate(); });
}

void TForm1::DescribeControls() {
    // Screen readers announce these; the visible captions stay as designed.
    // Begins with the visible caption, so that voice control can press it by what it sees.
    Button1->setAccessibleName(tr("Button1, convert"));
    Button1->setAccessibleDescription(tr("Converts the code point list into characters and their UTF-16 code units"));
    ComboBox1->setAccessibleName(tr("Font family"));
    ComboBox1->setAccessibleDescription(tr("The font family that draws the characters"));
    Edit1->setAccessibleName(tr("Code point list"));
    Edit1->setAccessibleDescription(
        tr("Code points separated by #, decimal or hexadecimal after $, for example #$1F6BA#$1F6AB"));
    Edit2->setAccessibleName(tr("Characters"));
    Edit3->setAccessibleName(tr("UTF-16 code units"));
    Edit3->setAccessibleDescription(
        tr("The UTF-16 code units of the characters, each written as #$ and four hexadecimal digits"));
    // Edit2's description names its characters, which loads ICU's break
    // rules and character names: at once only for assistive technology that
    // is on already; else when it comes on, or when Edit2's text changes.
    QAccessible::installActivationObserver(this);
    if (QAccessible::isActive()) {
        DescribeEdit2();
    }
}

TForm1::~TForm1() { QAccessible::removeActivationObserver(this); }

void TForm1::accessibilityActiveChanged(bool active) {
    if (active && !edit2Described_) {
        RunHandler(this, [this] { DescribeEdit2(); });
    }
}

void TForm1::DescribeEdit2() {
    edit2Described_ = true;
    // A screen reader can't describe an emoji image; name the characters.
    const QString names = SpokenCharacters(Edit2->text(), Edit2->font(), fonts_, UserLocale());
    const QString what = tr("The characters of the list, drawn large in the chosen font");
    QString description = names.isEmpty() ? what : what + QStringLiteral(": ") + names;
    // Where the colour emoji font is older than the characters, say so.
    if (!names.isEmpty()) {
        for (const QString& note :
             FontBehindNotes(Edit2->text(), FieldCharacterFonts(Edit2->font(), fonts_).colour, kDescribedCharacters)) {
            description += QStringLiteral(". ") + note;
        }
    }
    Edit2->setAccessibleDescription(description);
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Button1 && event->type() == QEvent::KeyPress) {
        // A focused push button takes Return and Enter as well as Space.
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && !key->isAutoRepeat() &&
            (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            Button1->click();
            return true;
        }
    }
    if (watched == Edit2 && event->type() == QEvent::ToolTip) {
        // Worked out only now, when the pointer rests on the field; the tip
        // is made at the first rest.
        const QPoint pos = static_cast<QHelpEvent*>(event)->pos();
        RunHandler(this, [this, pos] {
            if (tip_ == nullptr) {
                tip_ = new GlyphSourceTip(Edit2, fonts_, this);
            }
            QStringList notes;
            if (const QString cut = CutCharactersLine(Edit2->text(), drawing_->CutCharacters()); !cut.isEmpty()) {
                notes.append(cut);
            }
            tip_->ShowAt(pos, ComboBox1->currentIndex() >= 0, UserLocale(), notes);
        });
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TForm1::SetFaceName(const QString& faceName) {
    if (!faceName.isEmpty()) {  // an empty face name changes nothing
        Edit2->setFont(fonts_.FieldFont(faceName, Edit2->font()));
        drawing_->Refresh();
        // What the family draws, and what nothing does, changes with it.
        DescribeEdit2();
    }
}

void TForm1::FormCreate() {
    ComboBox1->clear();
    fonts_.EnumFamilies([this](const QString& family) {
        if (!ComboBox1->AddSorted(family)) {
            throw EWindowError(QStringView(kCannotInsertLine).toString());
        }
    });
    // Selecting here never runs ComboBox1Click: only activated() does.
    ComboBox1->setCurrentIndex(ComboBox1->findText(font().family(), Qt::MatchFixedString));
    SetFaceName(ComboBox1->currentText());
    Edit1->setText(QString::fromUtf16(kSampleList));
}

void TForm1::Button1Click() {
    const BusyCursor busy;
    Edit2->setText(QString());
    const std::u16string text = CodePointListToText(Edit1->text().toStdU16String());
    drawing_->SetText(QString::fromStdU16String(text));
    ListEdit2();
}

void TForm1::ListEdit2() {
    // List what the field holds, not a text kept in memory.
    Edit3->setText(QString::fromStdU16String(TextToCodeUnitList(Edit2->text().toStdU16String())));
}

void TForm1::ComboBox1Click() { SetFaceName(ComboBox1->itemText(ComboBox1->currentIndex())); }

void TForm1::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::StyleChange) {
        // The fields' own style stands on the application's.
        ApplyFieldBorders(this, {Edit1, Edit2, Edit3});
    }
}

void TForm1::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Anchored left, top and right: keep the right distance, never below zero width.
    for (QWidget* control : {static_cast<QWidget*>(ComboBox1), static_cast<QWidget*>(Edit1),
                             static_cast<QWidget*>(Edit2), static_cast<QWidget*>(Edit3)}) {
        control->resize(std::max(0, width() - control->x() - kRightMargin), control->height());
    }
}

}  // namespace tarvel::ui
