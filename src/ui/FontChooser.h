// The pick-only font family chooser: a list kept sorted by the control itself
// and a type-ahead search.
#pragma once

#include <QComboBox>
#include <QString>
#include <functional>

class QAbstractItemModel;

namespace tarvel::ui {

/// Prefix search over a list of entries, fed one typed character at a time.
/// A character typed 500 ms or more after the previous one starts a fresh
/// prefix. The first entry from the top that begins with the prefix, in any
/// letter case, is the match; when none does, the next entry after the
/// current one whose first character matches the typed one, wrapping to the
/// top. Backspace drops the last code point of the prefix (both units of a
/// surrogate pair).
class TypeAhead {
public:
    /// Milliseconds on a monotonic clock; injected so that tests need not sleep.
    using Clock = std::function<qint64()>;
    static constexpr qint64 kResetAfterMs = 500;

    explicit TypeAhead(Clock clock);

    /// Returns the row to select after `text` was typed with `current`
    /// selected (-1 for none), or -1 when no entry matches.
    int Typed(const QString& text, const QAbstractItemModel& entries, int current);
    void Backspace();

private:
    Clock clock_;
    QString prefix_;
    qint64 lastTyped_ = 0;
    bool typedBefore_ = false;
};

/// A pick-only QComboBox whose items stay sorted alphabetically without
/// regard to letter case: each item is inserted at its place. Typing selects
/// by TypeAhead; a selection changed by typing emits activated(), as a pick
/// with the mouse or the arrow keys does, so user changes are one signal.
class FontChooser : public QComboBox {
    Q_OBJECT

public:
    explicit FontChooser(QWidget* parent = nullptr, TypeAhead::Clock clock = {});

    /// Inserts `item` after every entry that sorts before or equal to it,
    /// ignoring case. Returns false when the list did not take the item.
    [[nodiscard]] bool AddSorted(const QString& item);

    /// Selects `row` as a user's pick does: makes it current and emits
    /// activated() and textActivated(). Does nothing for a row not listed.
    void Pick(int row);

    void showPopup() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Handles typing and Backspace; true when the key was consumed.
    bool HandleTypeAhead(QKeyEvent* event);

    TypeAhead typeAhead_;
    bool viewWatched_ = false;
};

}  // namespace tarvel::ui
