// TarvelUnit, a design name kept as it is: the main window, a code point
// list in, the characters and their UTF-16 code units out.
#pragma once

#include <QAccessible>
#include <QWidget>

#include "FontChooser.h"

class QLineEdit;
class QPushButton;

namespace tarvel::ui {

class EmojiDrawing;
class FontFamilySource;
class GlyphSourceTip;

/// The one window, laid out in fixed pixels. Every control carries its design
/// name as objectName: Form1, Button1, ComboBox1, Edit1, Edit2, Edit3.
class TForm1 : public QWidget, private QAccessible::ActivationObserver {
    Q_OBJECT

public:
    /// Builds the window and runs FormCreate with the families of `fonts`,
    /// which must outlive the window.
    /// `clock` drives the chooser's type-ahead (the monotonic clock if empty).
    explicit TForm1(const FontFamilySource& fonts, TypeAhead::Clock clock = {}, QWidget* parent = nullptr);
    ~TForm1() override;

    static constexpr int kClientWidth = 334;
    static constexpr int kClientHeight = 161;

    /// Fills the chooser with the families, selects the form's own family
    /// when listed and applies it to Edit2, and puts the sample into Edit1.
    void FormCreate();
    /// Converts Edit1 into Edit2, then lists what Edit2 holds into Edit3.
    /// Throws EConvertError for an invalid item, leaving Edit2 empty.
    void Button1Click();
    /// Applies the chooser's selected family to Edit2's font.
    void ComboBox1Click();
    /// Lists the UTF-16 code units of what Edit2 holds into Edit3. Runs at
    /// the end of Button1Click and after every edit of Edit2 by the user.
    void ListEdit2();

    QPushButton* Button1 = nullptr;
    FontChooser* ComboBox1 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QLineEdit* Edit3 = nullptr;

    /// How Edit2 draws its characters, and which of them it cuts.
    EmojiDrawing& Edit2Drawing() { return *drawing_; }

protected:
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Names Edit2's characters for assistive technology once it is on.
    void accessibilityActiveChanged(bool active) override;
    // Sets Edit2's font to the face of the family `faceName`; empty: no change.
    void SetFaceName(const QString& faceName);
    void DescribeControls();
    void DescribeEdit2();

    const FontFamilySource& fonts_;
    EmojiDrawing* drawing_ = nullptr;  // owned by Edit2
    bool edit2Described_ = false;      // Edit2's accessible description is set
    GlyphSourceTip* tip_ = nullptr;    // Edit2's tooltip, once the pointer has rested on it
};

}  // namespace tarvel::ui
