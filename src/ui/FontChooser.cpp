#include "FontChooser.h"

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <algorithm>

namespace tarvel::ui {

namespace {

qint64 MonotonicMs() {
    static const QElapsedTimer started = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return started.elapsed();
}

// The first code point of a non-empty text: an emoji key types a surrogate pair.
char32_t FirstCodePoint(const QString& text) {
    if (text.size() > 1 && text[0].isHighSurrogate() && text[1].isLowSurrogate()) {
        return QChar::surrogateToUcs4(text[0], text[1]);
    }
    return text[0].unicode();
}

QString EntryAt(const QAbstractItemModel& entries, int row) {
    return entries.index(row, 0).data(Qt::DisplayRole).toString();
}

}  // namespace

TypeAhead::TypeAhead(Clock clock) : clock_(clock ? std::move(clock) : Clock(&MonotonicMs)) {}

int TypeAhead::Typed(const QString& text, const QAbstractItemModel& entries, int current) {
    const qint64 now = clock_();
    if (!typedBefore_ || now - lastTyped_ >= kResetAfterMs) {
        prefix_.clear();
    }
    typedBefore_ = true;
    lastTyped_ = now;
    prefix_ += text;

    const int rows = entries.rowCount();
    for (int row = 0; row < rows; ++row) {
        if (EntryAt(entries, row).startsWith(prefix_, Qt::CaseInsensitive)) {
            return row;
        }
    }
    // One-letter search: the next entry after the current one that begins
    // with the typed character, wrapping to the top.
    const QString letter = text.left(FirstCodePoint(text) > 0xFFFF ? 2 : 1);
    for (int step = 1; step <= rows; ++step) {
        const int row = (std::max(current, -1) + step) % rows;
        if (EntryAt(entries, row).startsWith(letter, Qt::CaseInsensitive)) {
            return row;
        }
    }
    return -1;
}

void TypeAhead::Backspace() {
    // An emoji key typed a surrogate pair; half of it would match nothing.
    const qsizetype size = prefix_.size();
    const bool pair = size >= 2 && prefix_[size - 1].isLowSurrogate() && prefix_[size - 2].isHighSurrogate();
    prefix_.chop(pair ? 2 : 1);
}

FontChooser::FontChooser(QWidget* parent, TypeAhead::Clock clock) : QComboBox(parent), typeAhead_(std::move(clock)) {
    setEditable(false);
    setInsertPolicy(QComboBox::NoInsert);
}

void FontChooser::showPopup() {
    // Keys typed while the list is dropped down go to its view; route them
    // through the same search. Only now: asking for the view builds the whole
    // popup, which a window that is never dropped down does not need.
    if (!viewWatched_) {
        view()->installEventFilter(this);
        viewWatched_ = true;
    }
    QComboBox::showPopup();
}

bool FontChooser::AddSorted(const QString& item) {
    // Upper bound: the first entry that sorts after the item.
    int low = 0;
    int high = count();
    while (low < high) {
        const int mid = low + (high - low) / 2;
        if (QString::compare(itemText(mid), item, Qt::CaseInsensitive) <= 0) {
            low = mid + 1;
        } else {
            high = mid;
        }
    }
    const int before = count();
    insertItem(low, item);
    return count() == before + 1;
}

bool FontChooser::HandleTypeAhead(QKeyEvent* event) {
    if (event->key() == Qt::Key_Backspace) {
        typeAhead_.Backspace();
        return true;
    }
    const QString text = event->text();
    const bool shortcut = event->modifiers().testAnyFlags(Qt::ControlModifier | Qt::AltModifier);
    if (text.isEmpty() || !QChar::isPrint(FirstCodePoint(text)) || shortcut) {
        return false;
    }
    const int row = typeAhead_.Typed(text, *model(), currentIndex());
    if (row >= 0 && row != currentIndex()) {
        Pick(row);
    }
    return true;
}

void FontChooser::Pick(int row) {
    if (row < 0 || row >= count()) {
        return;
    }
    setCurrentIndex(row);
    if (viewWatched_ && view()->isVisible()) {
        view()->setCurrentIndex(model()->index(row, modelColumn()));
    }
    // As QComboBox's own search does for a user's pick.
    Q_EMIT activated(row);
    Q_EMIT textActivated(itemText(row));
}

void FontChooser::keyPressEvent(QKeyEvent* event) {
    if (HandleTypeAhead(event)) {
        event->accept();
        return;
    }
    QComboBox::keyPressEvent(event);
}

bool FontChooser::eventFilter(QObject* watched, QEvent* event) {
    if (watched == view() && event->type() == QEvent::KeyPress && HandleTypeAhead(static_cast<QKeyEvent*>(event))) {
        return true;
    }
    return QComboBox::eventFilter(watched, event);
}

}  // namespace tarvel::ui
