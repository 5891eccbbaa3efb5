/*
 * Lists font families in a window and shows how each one, on its own, draws a short sample of
 * text. The constructor copies the family names from the chooser and starts a worker thread, which
 * measures them in that order and posts the drawings back in batches. On the window's own thread
 * these become rows of a sorted model, painted by a delegate. A family's position in the copied
 * list identifies it throughout, so names, drawings and rows must share that numbering. Choosing a
 * row hands the family back to the chooser by name.
 */
#include "FamiliesWindow.h"

#include <QApplication>
#include <QFontInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <utility>

#include "FontChooser.h"
#include "FontFamilies.h"
#include "tarvel/Characters.h"
#include "tarvel/Language.h"

namespace tarvel::ui {

namespace {

// The missing case leaves the switch and shares the last return, so the function has a result on
// every path while the switch names each case it handles.
QString Verdict(const CharacterDrawing& drawing) {
    switch (drawing.drawn) {
        case Drawn::kWhole:
            return FamilyRows::tr("whole");
        case Drawn::kPieces:
            return FamilyRows::tr("in pieces (%1 glyphs)").arg(drawing.glyphs);
        case Drawn::kMissing:
            break;
    }
    return FamilyRows::tr("missing");
}

// The list: type-ahead as the chooser has it.
class FamilyList final : public QListView {
public:
    using QListView::QListView;

    // Replaces the view's own search: the typed text goes to typeAhead_ with the current row, and
    // a negative answer leaves the selection where it is.
    void keyboardSearch(const QString& search) override {
        const int row = typeAhead_.Typed(search, *model(), currentIndex().row());
        if (row >= 0) {
            setCurrentIndex(model()->index(row, 0));
        }
    }

protected:
    // Backspace shortens the type-ahead and is accepted here, so neither the base view nor a
    // parent widget acts on it as well.
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Backspace) {
            typeAhead_.Backspace();
            event->accept();
            return;
        }
        QListView::keyPressEvent(event);
    }

private:
    TypeAhead typeAhead_{{}};
};

// A row: the family's name and its verdicts on one line, under it the
// sample in the family alone, at the field's size.
class FamilyRowDelegate final : public QStyledItemDelegate {
public:
    // Keeps `fonts` by reference, so the source must outlive the delegate and with it the window.
    FamilyRowDelegate(QString sample, const FontFamilySource& fonts, int pixelSize, QObject* parent)
        : QStyledItemDelegate(parent), sample_(std::move(sample)), fonts_(fonts), pixelSize_(pixelSize) {}

    // One height for every row, worked out without the rows' fonts: a
    // family's font is loaded only when its row is painted.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
        // Half as much again as the pixel size leaves room above and below the glyphs: 24 gives
        // 36, and 25 gives 37.5, rounded up to 38. The paint method divides the row by the same
        // terms, so change both together.
        const int sample = static_cast<int>(std::ceil(pixelSize_ * 1.5));
        return {option.fontMetrics.horizontalAdvance(sample_), option.fontMetrics.height() + sample + 2 * kMargin};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem item = option;
        initStyleOption(&item, index);
        // With the text emptied, the style draws the background, selection and focus, and the
        // row's own text goes on top. This must follow initStyleOption, which fills the text in
        // from the model.
        item.text.clear();
        const QWidget* widget = option.widget;
        QStyle* style = widget != nullptr ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &item, painter, widget);

        painter->save();
        const bool selected = (option.state & QStyle::State_Selected) != 0;
        painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        const QRect area = option.rect.adjusted(kMargin, kMargin, -kMargin, -kMargin);
        const QString name = index.data(Qt::DisplayRole).toString();
        QFont bold = option.font;
        bold.setBold(true);
        painter->setFont(bold);
        // The height comes from the regular font, as in sizeHint, although the name is drawn bold.
        const QRect head(area.left(), area.top(), area.width(), option.fontMetrics.height());
        QRect used;
        painter->drawText(head, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, name, &used);
        painter->setFont(option.font);
        // `used` is the rectangle the bold name took up, so the verdicts start two spaces to its
        // right and are elided to the width that is left.
        const QRect words = head.adjusted(used.width() + option.fontMetrics.horizontalAdvance(u' ') * 2, 0, 0, 0);
        painter->drawText(words, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                          option.fontMetrics.elidedText(index.data(FamilyRows::kVerdictRole).toString(), Qt::ElideRight,
                                                        words.width()));
        // What the family itself draws: no other family fills its gaps.
        QFont font = fonts_.Face(name);
        // Both settings come after Face(), which supplies the font, and before setFont, which
        // copies it into the painter.
        font.setPixelSize(pixelSize_);
        font.setStyleStrategy(QFont::NoFontMerging);
        painter->setFont(font);
        // QRect::bottom() is the last row of pixels inside the rectangle, hence the + 1. In a row
        // 64 high with a 20-pixel heading, the area runs from 4 to 59, the heading from 4 to 23
        // and the sample from 24 to 59, the 36 pixels sizeHint allowed.
        painter->drawText(QRect(area.left(), head.bottom() + 1, area.width(), area.bottom() - head.bottom()),
                          Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, sample_);
        painter->restore();
    }

private:
    static constexpr int kMargin = 4;
    QString sample_;
    const FontFamilySource& fonts_;
    int pixelSize_;
};

}  // namespace

FamilyRows::FamilyRows(QStringList characters, QObject* parent)
    : QAbstractListModel(parent), characters_(std::move(characters)) {}

// Keeps rows_ sorted by group, then by chooser position, whatever order the families arrive in.
// With rows (0,2), (0,7) and (1,3), a new (0,5) goes in at row 1, before (0,7).
void FamilyRows::Add(const QString& name, int chooserIndex, FamilyDrawing drawing) {
    const int group = drawing.Group();
    const auto at = std::upper_bound(rows_.begin(), rows_.end(), std::pair(group, chooserIndex),
                                     [](const std::pair<int, int>& key, const Row& row) {
                                         return key < std::pair(row.drawing.Group(), row.chooserIndex);
                                     });
    const int row = static_cast<int>(at - rows_.begin());
    // The view must hear of the insertion before rows_ changes, and endInsertRows must follow at
    // once, or its indexes no longer match the model.
    beginInsertRows({}, row, row);
    rows_.insert(at, Row{name, chooserIndex, std::move(drawing)});
    endInsertRows();
}

// The row is not checked here; data() does that before it calls. Counts of zero are left out, so a
// family that draws everything whole gets just the first part and the colour.
QString FamilyRows::Summary(int row) const {
    const Row& r = rows_[static_cast<std::size_t>(row)];
    const qsizetype total = characters_.size();
    // One arg() for all: a "%2" in a family's name is not taken for a place.
    const QString whole = QString::number(r.drawing.whole);
    QString summary = total == 1 ? tr("%1: %2 of 1 character whole").arg(r.name, whole)
                                 : tr("%1: %2 of %3 characters whole").arg(r.name, whole, QString::number(total));
    if (r.drawing.pieces > 0) {
        summary += tr(", %1 in pieces").arg(r.drawing.pieces);
    }
    if (r.drawing.missing > 0) {
        summary += tr(", %1 missing").arg(r.drawing.missing);
    }
    return summary + tr("; ") + (r.drawing.colour ? tr("colour") : tr("black and white"));
}

// Pairs characters_ with the drawing's characters by position, so each drawing needs an entry for
// every character, in the same order. The window ensures this by building both from one sample.
QString FamilyRows::Verdicts(int row) const {
    const Row& r = rows_[static_cast<std::size_t>(row)];
    QStringList parts;
    for (qsizetype i = 0; i < characters_.size(); ++i) {
        parts << characters_[i] + u' ' + Verdict(r.drawing.characters[static_cast<std::size_t>(i)]);
    }
    return parts.join(QStringLiteral(" · ")) + tr("; ") + (r.drawing.colour ? tr("colour") : tr("black and white"));
}

int FamilyRows::rowCount(const QModelIndex& parent) const {
    // A flat list: a valid parent is itself a row, and rows have no children.
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant FamilyRows::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    switch (role) {
        case Qt::DisplayRole:
            return rows_[static_cast<std::size_t>(index.row())].name;
        // Assistive technology gets the counts as the row's text and the verdict on each character
        // as its description, the same words the delegate paints.
        case Qt::AccessibleTextRole:
        case Qt::ToolTipRole:
            return Summary(index.row());
        case Qt::AccessibleDescriptionRole:
        case kVerdictRole:
            return Verdicts(index.row());
        default:
            return {};
    }
}

FamiliesWindow::FamiliesWindow(const QString& text, FontChooser& chooser, const FontFamilySource& fonts, int pixelSize,
                               QWidget* parent)
    : QWidget(parent, Qt::Window), chooser_(&chooser) {
    setObjectName(QStringLiteral("FamiliesWindow"));
    // Closing deletes the window, which runs the destructor and so ends the worker.
    setAttribute(Qt::WA_DeleteOnClose);
    // The names are copied once, so an index stays valid for this window even if the chooser's
    // list changes later.
    for (int i = 0; i < chooser.count(); ++i) {
        families_ << chooser.itemText(i);
    }
    std::vector<SampleCharacter> sample = SampleCharacters(text.toStdU16String(), kMaxCharacters);
    QStringList characters;
    for (const SampleCharacter& character : sample) {
        characters << QString::fromStdU16String(character.units);
    }
    const QString shown = characters.join(QString());
    setWindowTitle(tr("%1 in every family").arg(shown));

    progress_ = new QLabel(this);
    progress_->setObjectName(QStringLiteral("FamiliesProgress"));
    progress_->setTextFormat(Qt::PlainText);
    rows_ = new FamilyRows(characters, this);
    list_ = new FamilyList(this);
    list_->setObjectName(QStringLiteral("FamiliesList"));
    list_->setModel(rows_);
    list_->setItemDelegate(new FamilyRowDelegate(shown, fonts, pixelSize, list_));
    // Lets the view measure one row for all, which holds because sizeHint does not depend on the
    // index.
    list_->setUniformItemSizes(true);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setAccessibleName(tr("Font families"));
    list_->setAccessibleDescription(tr("Each family draws %1 alone, with no other family filling in").arg(shown));
    // Lets eventFilter see Enter before the list does.
    list_->installEventFilter(this);
    choose_ = new QPushButton(tr("&Choose"), this);
    choose_->setObjectName(QStringLiteral("FamiliesChoose"));
    choose_->setAccessibleDescription(tr("Chooses the selected family in the main window"));
    auto* close = new QPushButton(tr("Close"), this);
    close->setObjectName(QStringLiteral("FamiliesClose"));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(choose_);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(progress_);
    layout->addWidget(list_, 1);
    layout->addLayout(buttons);
    resize(560, 480);
    progress_->setBuddy(list_);

    connect(list_, &QListView::doubleClicked, this, [this] { ChooseSelected(); });
    connect(choose_, &QPushButton::clicked, this, [this] { ChooseSelected(); });
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    // The first row to come is selected, so that the keyboard has a place.
    connect(rows_, &QAbstractItemModel::rowsInserted, this, [this] {
        // Applies only while nothing is current. Later batches may insert rows above, but Qt moves
        // the current index along with its row, so the user's place stays on the same family.
        if (!list_->currentIndex().isValid()) {
            list_->setCurrentIndex(rows_->index(0, 0));
        }
    });
    ShowProgress();

    std::vector<std::string> names;
    for (const QString& family : families_) {
        names.push_back(family.toStdString());
    }
    // The language read here, not on the worker: the environment is the
    // main thread's.
    worker_ = std::thread([this, names = std::move(names), sample = std::move(sample), language = UserLanguage()] {
        // An exception that left the thread's function would terminate the program.
        try {
            Measure(names, sample, language);
        } catch (const std::exception& error) {
            // HarfBuzz missing, memory short: say so where the progress is shown.
            QMetaObject::invokeMethod(
                this, [this, message = QString::fromUtf8(error.what())] { progress_->setText(message); },
                Qt::QueuedConnection);
        }
    });
}

// Runs on the worker thread. The catalog is local to it and needs no lock.
void FamiliesWindow::Measure(const std::vector<std::string>& names, const std::vector<SampleCharacter>& sample,
                             const std::string& language) {
    const FamilyCatalog catalog(language);
    using Clock = std::chrono::steady_clock;
    // The first row at once, then whatever is measured every 16 ms, so
    // that the window is not flooded with one event a family.
    std::size_t first = 0;
    std::vector<FamilyDrawing> batch;
    // The clock's epoch, so that the wait below counts as over for the first family.
    Clock::time_point sent{};
    for (std::size_t i = 0; i < names.size() && !stop_; ++i) {
        const std::optional<std::size_t> found = catalog.Find(names[i]);
        // A name the catalog lacks is passed as the index one past its last family. It still adds
        // an entry to the batch; skipping it would shift every later drawing onto the wrong name.
        batch.push_back(catalog.Measure(found.value_or(catalog.families().size()), sample));
        const Clock::time_point now = Clock::now();
        // The last family sends whatever is left, however recent the previous batch. If family 0
        // is sent alone and 1 to 4 fill the next 16 ms, the second batch has `first` 1 and four
        // drawings, and the next starts at 5.
        if (i + 1 == names.size() || now - sent >= std::chrono::milliseconds(16)) {
            QMetaObject::invokeMethod(
                this, [this, first, drawings = std::move(batch)]() mutable { Measured(first, std::move(drawings)); },
                Qt::QueuedConnection);
            batch = {};
            first = i + 1;
            sent = now;
        }
    }
}

// The join must come before any member goes, since the worker still reads stop_ and posts to this
// object. stop_ is looked at between families, so closing can wait for the one being measured.
// Calls still queued are dropped with the object.
FamiliesWindow::~FamiliesWindow() {
    stop_ = true;
    worker_.join();
}

// Runs on the window's thread, once per batch. `first` + i turns a place in the batch into the
// family's index: `first` 5 and i 2 mean family 7.
void FamiliesWindow::Measured(std::size_t first, std::vector<FamilyDrawing> drawings) {
    for (std::size_t i = 0; i < drawings.size(); ++i) {
        const auto index = static_cast<int>(first + i);
        rows_->Add(families_[index], index, std::move(drawings[i]));
    }
    // Batches arrive in order and without gaps, so the end of this one is the number measured so
    // far.
    measured_ = first + drawings.size();
    ShowProgress();
    // Comes after the rows and the progress text are up to date, so a receiver of complete() finds
    // the final state.
    if (IsComplete()) {
        Q_EMIT complete();
    }
}

void FamiliesWindow::ShowProgress() {
    const qsizetype total = families_.size();
    if (!IsComplete()) {
        progress_->setText(tr("Measuring: %1 of %2 families").arg(measured_).arg(total));
        return;
    }
    // The rows are counted once measuring is over, which spares a pass through them for each
    // batch. Group 0 holds the families that draw every character whole.
    int whole = 0;
    for (int row = 0; row < rows_->rowCount(); ++row) {
        whole += rows_->Drawing(row).Group() == 0 ? 1 : 0;
    }
    progress_->setText(tr("%1 of %2 families draw every character whole").arg(whole).arg(total));
}

void FamiliesWindow::ChooseSelected() {
    const QModelIndex current = list_->currentIndex();
    if (!current.isValid() || chooser_ == nullptr) {
        return;
    }
    // Looks the family up by its exact name, case included, rather than by row: the rows are
    // sorted by group, so their numbers are not the chooser's.
    const QString family = current.data(Qt::DisplayRole).toString();
    chooser_->Pick(chooser_->findText(family, Qt::MatchExactly | Qt::MatchCaseSensitive));
}

// Enter, on the main keys or the keypad, chooses the selected row; returning true keeps the key
// from the list. Other events pass through.
bool FamiliesWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == list_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            ChooseSelected();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void FamiliesWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

// The entry keeps `source`, `chooser` and `fonts` without owning them, so they must live as long
// as it can be triggered. With `owner` as context, the connection ends when the owner is
// destroyed.
void AddShowInEveryFamily(QMenu* menu, QLineEdit* source, FontChooser* chooser, const FontFamilySource& fonts,
                          QWidget* owner) {
    auto* entry = new QAction(FamiliesWindow::tr("Show in every family…"), menu);
    entry->setObjectName(QStringLiteral("ShowInEveryFamily"));
    entry->setEnabled(!source->text().isEmpty());
    QObject::connect(entry, &QAction::triggered, owner, [source, chooser, &fonts, owner] {
        // Read when the entry is triggered, not when the menu is built; a selection takes
        // precedence over the whole text.
        const QString text = source->hasSelectedText() ? source->selectedText() : source->text();
        // QFontInfo gives the size in pixels even where the field's font was set in points. The
        // window is not kept here, as it deletes itself on closing.
        auto* window = new FamiliesWindow(text, *chooser, fonts, QFontInfo(source->font()).pixelSize(), owner);
        window->show();
    });
    // After "Copy as" and "Paste decoded", the entries of Tarvel's own.
    QAction* before = nullptr;
    const QList<QAction*> actions = menu->actions();
    // The last match wins: with Copy, Copy as, Paste decoded, Select all, `before` ends at Select
    // all. Stopping one short keeps actions[i + 1] in range, and with no match `before` stays
    // null, for which insertAction appends.
    for (qsizetype i = 0; i + 1 < actions.size(); ++i) {
        const bool copyAs =
            actions[i]->menu() != nullptr && actions[i]->menu()->objectName() == QLatin1String("CopyAsMenu");
        if (copyAs || actions[i]->objectName() == QLatin1String("PasteDecoded")) {
            before = actions[i + 1];
        }
    }
    menu->insertAction(before, entry);
}

}  // namespace tarvel::ui
