#include "Accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QMessageBox>

#include "ErrorPresentation.h"
#include "FamiliesWindow.h"
#include "TarvelUnit.h"

namespace tarvel::ui {

namespace {

// The error box as assistive technology sees it: an alert that says it is
// modal (Qt's own interface for message boxes leaves that state out), named
// by its caption and described by its message.
class ErrorBoxAccessible final : public QAccessibleWidget {
public:
    explicit ErrorBoxAccessible(QWidget* box) : QAccessibleWidget(box, QAccessible::AlertMessage) {}

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.modal = widget()->isModal();
        return state;
    }

    QString text(QAccessible::Text which) const override {
        const auto* box = static_cast<const QMessageBox*>(widget());
        switch (which) {
            case QAccessible::Name:
                return box->windowTitle();
            case QAccessible::Description:
                return box->text();
            default:
                return QAccessibleWidget::text(which);
        }
    }
};

QAccessibleInterface* Factory(const QString& className, QObject* object) {
    if (object == nullptr || !object->isWidgetType()) {
        return nullptr;
    }
    auto* widget = static_cast<QWidget*>(object);
    if (className == QLatin1String(TForm1::staticMetaObject.className()) ||
        className == QLatin1String(FamiliesWindow::staticMetaObject.className())) {
        return new QAccessibleWidget(widget, QAccessible::Window);
    }
    if (className == QLatin1String("QMessageBox") && object->objectName() == QLatin1String(kErrorBoxName)) {
        return new ErrorBoxAccessible(widget);
    }
    return nullptr;
}

}  // namespace

void InstallAccessibleFactories() {
    static const bool installed = (QAccessible::installFactory(&Factory), true);
    (void)installed;
}

}  // namespace tarvel::ui
