// "Show in every family…": a window of its own that shows a text as each
// family of the font chooser draws it alone, and says what each family
// draws whole, in pieces or not at all.
#pragma once

#include <QAbstractListModel>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <atomic>
#include <cstddef>
#include <string>
#include <thread>
#include <vector>

#include "tarvel/FamilyDrawing.h"

class QLabel;
class QLineEdit;
class QListView;
class QMenu;
class QPushButton;

namespace tarvel::ui {

class FontChooser;
class FontFamilySource;

/// The rows of the families window: one per family measured so far, those
/// that draw every character whole first, then those that draw some in
/// pieces, then those that miss some (FamilyDrawing::Group()), each group in
/// the chooser's order. Qt::DisplayRole is the family's name,
/// Qt::AccessibleTextRole and Qt::ToolTipRole its Summary(),
/// Qt::AccessibleDescriptionRole its Verdicts().
class FamilyRows final : public QAbstractListModel {
    Q_OBJECT

public:
    /// The row's words for each character: "🇯🇵 whole · क्षि missing".
    static constexpr int kVerdictRole = Qt::UserRole + 1;

    /// `characters`: the sample's characters, one text each.
    explicit FamilyRows(QStringList characters, QObject* parent = nullptr);

    /// Adds the family `name`, the `chooserIndex`th of the chooser, at its place.
    void Add(const QString& name, int chooserIndex, FamilyDrawing drawing);

    /// "DejaVu Sans: 2 of 3 characters whole, 1 missing; black and white".
    QString Summary(int row) const;
    /// What the family of `row` does with each character, as kVerdictRole.
    QString Verdicts(int row) const;
    const FamilyDrawing& Drawing(int row) const { return rows_[static_cast<std::size_t>(row)].drawing; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    struct Row {
        QString name;
        int chooserIndex = 0;
        FamilyDrawing drawing;
    };
    QStringList characters_;
    std::vector<Row> rows_;
};

/// The window: a list of the chooser's families (FamilyRows, each row drawn
/// in its own family with QFont::NoFontMerging at the field's size), a line
/// that tells how far the measuring has come, and Choose and Close. The
/// families are measured by tarvel::FamilyCatalog on a thread of their own,
/// so rows appear as they are measured and the main window never waits.
/// Typing the start of a family name selects it (TypeAhead); Enter, a
/// double-click or Choose picks the selected family in the chooser as the
/// user would (FontChooser::Pick); Escape closes the window. Not modal;
/// deletes itself when closed.
class FamiliesWindow final : public QWidget {
    Q_OBJECT

public:
    /// At most this many characters of the text are shown.
    static constexpr std::size_t kMaxCharacters = 16;

    /// Shows the first kMaxCharacters characters of `text` in each family of
    /// `chooser`, in the faces of `fonts`, at `pixelSize` pixels. `fonts`
    /// must outlive the window; the chooser may go first.
    FamiliesWindow(const QString& text, FontChooser& chooser, const FontFamilySource& fonts, int pixelSize,
                   QWidget* parent = nullptr);
    ~FamiliesWindow() override;
    FamiliesWindow(const FamiliesWindow&) = delete;
    FamiliesWindow& operator=(const FamiliesWindow&) = delete;

    /// Whether every family has been measured.
    bool IsComplete() const { return measured_ == static_cast<std::size_t>(families_.size()); }
    FamilyRows& rows() const { return *rows_; }

    /// Picks the selected family in the chooser, as Enter does.
    void ChooseSelected();

Q_SIGNALS:
    /// Every family has been measured.
    void complete();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Runs on the worker thread: measures the families `names`, named as
    // for `language`, and hands each batch of results to Measured on the
    // window's thread.
    void Measure(const std::vector<std::string>& names, const std::vector<SampleCharacter>& sample,
                 const std::string& language);
    void Measured(std::size_t first, std::vector<FamilyDrawing> drawings);
    void ShowProgress();

    QStringList families_;
    std::size_t measured_ = 0;
    QPointer<FontChooser> chooser_;
    FamilyRows* rows_ = nullptr;
    QListView* list_ = nullptr;
    QLabel* progress_ = nullptr;
    QPushButton* choose_ = nullptr;
    std::atomic<bool> stop_{false};
    std::thread worker_;
};

/// Adds "Show in every family…" to `menu`, after its "Copy as" submenu (at
/// the end when it has none). Enabled while `source` holds text; it opens a
/// FamiliesWindow, owned by `owner`, for `source`'s selection, or all of its
/// text when nothing is selected, at `source`'s size, over the families of
/// `chooser`.
void AddShowInEveryFamily(QMenu* menu, QLineEdit* source, FontChooser* chooser, const FontFamilySource& fonts,
                          QWidget* owner);

}  // namespace tarvel::ui
