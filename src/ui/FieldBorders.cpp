#include "FieldBorders.h"

#include <QApplication>
#include <QLineEdit>
#include <QPainter>
#include <QPalette>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>

namespace tarvel::ui {

namespace {

constexpr int kBorder = 1;
constexpr char kStyleName[] = "tarvel_field_borders";

// The application's style for everything but the fields' frames: a style of
// the same name underneath, since a proxy takes over the style it is given
// (the default style when that name is not a known one). A style sheet would
// draw the same, with a parser and a rule engine the window needs for
// nothing else.
class FieldBorderStyle final : public QProxyStyle {
public:
    FieldBorderStyle() : QProxyStyle(QStyleFactory::create(QApplication::style()->name())) {}

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override {
        if (element == PE_FrameLineEdit) {
            return;  // drawn with the panel
        }
        if (element != PE_PanelLineEdit) {
            QProxyStyle::drawPrimitive(element, option, painter, widget);
            return;
        }
        // The field's colour over the whole rectangle, then the border over
        // its edge, the way a translucent field shows too.
        const QRect r = option->rect;
        painter->fillRect(r, option->palette.brush(QPalette::Active, QPalette::Base));
        const QColor border = FieldBorderColour(option->palette);
        painter->fillRect(QRect(r.left(), r.top(), r.width(), kBorder), border);
        painter->fillRect(QRect(r.left(), r.bottom() - kBorder + 1, r.width(), kBorder), border);
        painter->fillRect(QRect(r.left(), r.top() + kBorder, kBorder, r.height() - 2 * kBorder), border);
        painter->fillRect(QRect(r.right() - kBorder + 1, r.top() + kBorder, kBorder, r.height() - 2 * kBorder), border);
    }

    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
        return metric == PM_DefaultFrameWidth ? kBorder : QProxyStyle::pixelMetric(metric, option, widget);
    }

    QRect subElementRect(SubElement element, const QStyleOption* option, const QWidget* widget) const override {
        if (element == SE_LineEditContents) {
            return option->rect.adjusted(kBorder, kBorder, -kBorder, -kBorder);
        }
        return QProxyStyle::subElementRect(element, option, widget);
    }

    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override {
        if (type == CT_LineEdit) {
            return size + QSize(2 * kBorder, 2 * kBorder);
        }
        return QProxyStyle::sizeFromContents(type, option, size, widget);
    }
};

}  // namespace

QColor FieldBorderColour(const QPalette& palette) {
    const QColor base = palette.color(QPalette::Active, QPalette::Base);
    const QColor text = palette.color(QPalette::Active, QPalette::Text);
    return QColor((base.red() + text.red()) / 2, (base.green() + text.green()) / 2, (base.blue() + text.blue()) / 2);
}

void ApplyFieldBorders(QWidget* owner, const QList<QLineEdit*>& fields) {
    const QList<QStyle*> before =
        owner->findChildren<QStyle*>(QString::fromLatin1(kStyleName), Qt::FindDirectChildrenOnly);
    // A child made after the fields is deleted after them too.
    auto* style = new FieldBorderStyle;
    style->setObjectName(QString::fromLatin1(kStyleName));
    style->setParent(owner);
    for (QLineEdit* field : fields) {
        field->setStyle(style);
    }
    qDeleteAll(before);
}

}  // namespace tarvel::ui
