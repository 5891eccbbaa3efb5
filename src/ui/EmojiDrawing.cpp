#include "EmojiDrawing.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QEvent>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QHash>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRawFont>
#include <QTextCharFormat>
#include <QTimer>
#include <algorithm>
#include <string_view>

#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include "ErrorPresentation.h"
#include "FontFamilies.h"
#include "tarvel/Characters.h"
#include "tarvel/Error.h"

namespace tarvel::ui {

namespace {

// What draws one character.
enum class Drawing {
    Field,   // the field's own font
    Colour,  // the colour family alone
    Chosen,  // the chosen colour family alone
    Text,    // the chosen family and fontconfig's fallback, no colour family in front
};

QFont AloneFont(const QString& family) {
    QFont font;
    font.setFamilies({family});
    font.setStyleStrategy(QFont::NoFontMerging);
    return font;
}

QTextCharFormat AloneFormat(const QString& family) {
    QTextCharFormat format;
    format.setFontFamilies(QStringList{family});
    format.setFontStyleStrategy(QFont::NoFontMerging);
    return format;
}

// Whether `font` has a glyph for every code point of `units` that would be
// drawn as a box without one: selectors, joiners and tags are never drawn.
bool Covers(const QRawFont& font, std::u16string_view units) {
    for (std::size_t i = 0; i < units.size();) {
        UChar32 value = 0;
        U16_NEXT(units.data(), i, units.size(), value);
        if (!u_hasBinaryProperty(value, UCHAR_DEFAULT_IGNORABLE_CODE_POINT) &&
            !font.supportsCharacter(static_cast<uint>(value))) {
            return false;
        }
    }
    return true;
}

// `position` when characters meet there in `text`, else the boundary the
// cursor was heading for.
int Boundary(const QString& text, int position, bool forward) {
    const std::u16string_view units(reinterpret_cast<const char16_t*>(text.utf16()),
                                    static_cast<std::size_t>(text.size()));
    try {
        return static_cast<int>(CharacterBoundary(units, static_cast<std::size_t>(std::max(position, 0)), forward));
    } catch (const Error&) {
        // ICU without its data: the drawing reports that; the cursor keeps
        // Qt's own boundaries.
        return position;
    }
}

// Whether `family` alone shapes `character` into one real glyph.
bool OneGlyph(const QString& family, const QString& character) {
    QTextLayout layout(character, AloneFont(family));
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (line.isValid()) {
        line.setNumColumns(static_cast<int>(character.size()));
    }
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    return runs.size() == 1 && runs.front().glyphIndexes().size() == 1 && runs.front().glyphIndexes().front() != 0;
}

}  // namespace

CharacterFonts FieldCharacterFonts(const QFont& field, const FontFamilySource& fonts) {
    CharacterFonts result;
    result.chosen = field.family();
    result.colour = fonts.ColourEmojiFamily();
    result.chosenIsColour = fonts.IsColourFamily(result.chosen);
    return result;
}

QList<QTextLayout::FormatRange> CharacterFormats(const QString& text, const CharacterFonts& fonts) {
    QList<QTextLayout::FormatRange> ranges;
    // In an ASCII text every character is one code point (or CR LF): none is
    // an emoji sequence or asks for text presentation, so there is nothing
    // to format, and ICU's break rules need not be loaded for the design
    // text the field starts with.
    if (std::all_of(text.cbegin(), text.cend(), [](QChar unit) { return unit.unicode() < 0x80; })) {
        return ranges;
    }
    const QRawFont colour = fonts.colour.isEmpty() ? QRawFont() : QRawFont::fromFont(AloneFont(fonts.colour));
    const bool chosenApart = fonts.chosenIsColour && fonts.chosen.compare(fonts.colour, Qt::CaseInsensitive) != 0;
    // Shaping a sequence in the chosen colour family costs a layout: once per
    // distinct sequence.
    QHash<QString, bool> chosenDraws;
    const QTextCharFormat formats[] = {QTextCharFormat(), AloneFormat(fonts.colour), AloneFormat(fonts.chosen),
                                       [&fonts] {
                                           QTextCharFormat format;
                                           format.setFontFamilies(QStringList{fonts.chosen});
                                           return format;
                                       }()};
    const std::u16string_view units(reinterpret_cast<const char16_t*>(text.utf16()),
                                    static_cast<std::size_t>(text.size()));
    Drawing open = Drawing::Field;
    qsizetype openStart = 0;
    const auto close = [&](qsizetype end) {
        if (open != Drawing::Field && end > openStart) {
            ranges.append(
                {static_cast<int>(openStart), static_cast<int>(end - openStart), formats[static_cast<int>(open)]});
        }
    };
    ForEachCharacter(units, [&](std::u16string_view character, const Character& c) {
        Drawing drawing = Drawing::Field;
        if (c.textPresentation) {
            drawing = Drawing::Text;
        } else if (c.emojiSequence && c.codePoints >= 2) {
            if (chosenApart) {
                const QString key = QString::fromUtf16(character.data(), static_cast<qsizetype>(character.size()));
                auto known = chosenDraws.constFind(key);
                if (known == chosenDraws.constEnd()) {
                    known = chosenDraws.insert(key, OneGlyph(fonts.chosen, key));
                }
                if (*known) {
                    drawing = Drawing::Chosen;
                }
            }
            if (drawing == Drawing::Field && colour.isValid() && Covers(colour, character)) {
                drawing = Drawing::Colour;
            }
        }
        if (drawing != open) {
            close(static_cast<qsizetype>(c.offset));
            open = drawing;
            openStart = static_cast<qsizetype>(c.offset);
        }
        return true;
    });
    close(text.size());
    return ranges;
}

EmojiDrawing::EmojiDrawing(QLineEdit* field, const FontFamilySource& fonts)
    : QObject(field), field_(field), fonts_(fonts) {
    field_->installEventFilter(this);
    // Errors (ICU without its data) are shown as any handler's, never
    // thrown through Qt's signals.
    connect(field_, &QLineEdit::textChanged, this, [this] {
        if (!settingText_) {
            RunHandler(field_, [this] { ApplyForField(); });
        }
    });
    connect(field_, &QLineEdit::cursorPositionChanged, this,
            [this](int previous, int position) { KeepCursorOnCharacters(previous, position); });
    RunHandler(field_, [this] { ApplyForField(); });
}

void EmojiDrawing::KeepCursorOnCharacters(int previous, int position) {
    // On to the boundary the cursor was heading for.
    const int target = Boundary(field_->text(), position, position > previous);
    if (target == position) {
        return;
    }
    if (field_->hasSelectedText()) {
        const int start = field_->selectionStart();
        const int anchor = position == start ? field_->selectionEnd() : start;
        field_->setSelection(anchor, target - anchor);
    } else {
        field_->setCursorPosition(target);
    }
}

void EmojiDrawing::SetText(const QString& text) {
    Apply(CharacterFormats(text, FieldCharacterFonts(field_->font(), fonts_)));
    settingText_ = true;
    field_->setText(text);
    settingText_ = false;
}

void EmojiDrawing::Refresh() { ApplyForField(); }

void EmojiDrawing::ApplyForField() {
    Apply(CharacterFormats(field_->text(), FieldCharacterFonts(field_->font(), fonts_)));
}

void EmojiDrawing::Apply(const QList<QTextLayout::FormatRange>& formats) {
    if (composing_) {
        known_ = false;
        return;
    }
    // Laying the field out again costs as much as setting its text: only
    // when the formats change.
    if (known_ && formats == applied_) {
        return;
    }
    // The event's ranges count from the cursor; an event that commits
    // nothing and holds no preedit changes neither text, cursor nor selection.
    const int cursor = field_->cursorPosition();
    QList<QInputMethodEvent::Attribute> attributes;
    attributes.reserve(formats.size());
    for (const QTextLayout::FormatRange& range : formats) {
        attributes.append({QInputMethodEvent::TextFormat, range.start - cursor, range.length,
                           QVariant::fromValue(QTextFormat(range.format))});
    }
    QInputMethodEvent event(QString(), attributes);
    sending_ = true;
    QCoreApplication::sendEvent(field_, &event);
    sending_ = false;
    applied_ = formats;
    known_ = true;
}

bool EmojiDrawing::eventFilter(QObject* watched, QEvent* event) {
    if (watched == field_ && event->type() == QEvent::KeyPress && !field_->isReadOnly() && !field_->hasSelectedText() &&
        static_cast<QKeyEvent*>(event)->matches(QKeySequence::Delete)) {
        // Delete takes the whole character after the cursor, as the cursor
        // steps over it (Qt alone would take half a flag after an emoji).
        const QString text = field_->text();
        const int cursor = field_->cursorPosition();
        if (cursor < text.size()) {
            const int end = Boundary(text, cursor + 1, true);
            field_->setSelection(cursor, end - cursor);
            field_->del();
            return true;
        }
    }
    if (watched == field_ && event->type() == QEvent::KeyPress && !field_->isReadOnly() &&
        static_cast<QKeyEvent*>(event)->matches(QKeySequence::Paste)) {
        // The formats of the text the paste will leave, before it: the field
        // then lays a long paste out once, not twice. Should the paste leave
        // another text, the change of text puts that right.
        const QString pasted = QGuiApplication::clipboard()->text();
        QString after = field_->text();
        const int at = field_->hasSelectedText() ? field_->selectionStart() : field_->cursorPosition();
        after.replace(at, field_->hasSelectedText() ? field_->selectionLength() : 0, pasted);
        RunHandler(field_,
                   [this, &after] { Apply(CharacterFormats(after, FieldCharacterFonts(field_->font(), fonts_))); });
    }
    if (watched == field_ && event->type() == QEvent::InputMethod && !sending_) {
        // The user's input method replaces the field's formats with its own.
        const auto* input = static_cast<const QInputMethodEvent*>(event);
        composing_ = !input->preeditString().isEmpty();
        known_ = false;
        if (!composing_) {
            // Once the field has taken the event; a commit that changes the
            // text has then been drawn already.
            QTimer::singleShot(0, this, [this] { RunHandler(field_, [this] { ApplyForField(); }); });
        }
    }
    if (watched == field_ && event->type() == QEvent::FocusOut && composing_) {
        // Leaving the field ends a composition, also one whose input method
        // says nothing more.
        composing_ = false;
        known_ = false;
        QTimer::singleShot(0, this, [this] { RunHandler(field_, [this] { ApplyForField(); }); });
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace tarvel::ui
