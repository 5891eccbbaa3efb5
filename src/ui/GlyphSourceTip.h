// The display field's tooltip as a window of its own: one row per character,
// each character drawn as the field draws it, sized to the screen it shows on.
#pragma once

#include <QFont>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <memory>
#include <string_view>
#include <vector>

#include "GlyphSources.h"

class QLineEdit;
class QTextLayout;

namespace tarvel::ui {

class FontFamilySource;

/// The UTF-16 offset at which the character of `field` under the point
/// `pos` (in the field's coordinates) begins, as the field draws its text
/// with the fonts of `fonts` (CharacterFormats); -1 when no character is
/// under it (before or after the text, or beside a field scrolled by a
/// character of more than 4096 units).
qsizetype CharacterAt(QLineEdit& field, const FontFamilySource& fonts, QPoint pos);

/// `character` laid out on one line in the font `field` (a display field's
/// font) at `pixelSize`, by the field's own rules (CharacterFormats): an
/// emoji sequence whole and in colour. Of a character longer than 256 units
/// only the first 256.
std::unique_ptr<QTextLayout> CharacterIcon(const QString& character, const QFont& field, const FontFamilySource& fonts,
                                           int pixelSize);

/// The tooltip of a display field: GlyphSourceToolTipRows as a table, each
/// row's character drawn by CharacterIcon, in the tooltip font and palette.
/// It fits the available area of the screen under the pointer and stays off
/// the pointer: below it, else above it, with as many rows as fit there and
/// the count of the others. The row of the character under the pointer is
/// marked, and a list longer than the rows shown starts around it. Hides,
/// as a tooltip does, when the pointer leaves the field, on a key or button
/// press or a wheel turn in the field, when the field loses the focus or
/// hides, on a click on the tip, and after a time that grows with its text.
/// Owned by its parent; `field` and `fonts` must outlive it.
class GlyphSourceTip final : public QWidget {
    Q_OBJECT

public:
    GlyphSourceTip(QLineEdit* field, const FontFamilySource& fonts, QWidget* parent);
    ~GlyphSourceTip() override;
    GlyphSourceTip(const GlyphSourceTip&) = delete;
    GlyphSourceTip& operator=(const GlyphSourceTip&) = delete;

    /// Shows the tip for the field's text as the pointer rests at `pos` (in
    /// the field's coordinates), naming in `language`; `familyChosen` says
    /// whether the user chose the field's family (for the legend); `notes`
    /// are lines of the caller's to show under the totals. Hides it for an
    /// empty text. A tip already shown with the same rows stays where it is.
    void ShowAt(QPoint pos, bool familyChosen, std::string_view language, const QStringList& notes = {});

    /// What the tip shows (or last showed), and the caller's lines with it.
    const ToolTip& Shown() const { return tip_; }
    const QStringList& Notes() const { return notes_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    struct Columns;
    void LayOut(const QRect& available, QPoint pointer);

    QLineEdit* field_;
    const FontFamilySource& fonts_;
    ToolTip tip_;
    QStringList notes_;  // the caller's lines under the totals
    // What the shown rows were made of: the same again keeps the tip still.
    QString shownFor_;
    std::vector<std::unique_ptr<QTextLayout>> icons_;
    std::unique_ptr<Columns> columns_;
    QTimer fallAsleep_;
};

}  // namespace tarvel::ui
