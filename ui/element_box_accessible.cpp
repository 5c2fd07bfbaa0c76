/*
 * Presents an ElementBox to accessibility clients as a combo box: the value is read from and
 * written to the box's text, the menu action opens its list, and other requests go on to
 * QAccessibleWidget.
 */
#include "ui/element_box_accessible.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>

#include "ui/accessible_factory.h"
#include "ui/element_box.h"

namespace ui {

namespace {

class ElementBoxAccessible : public QAccessibleWidget {
 public:
  explicit ElementBoxAccessible(ElementBox* box) : QAccessibleWidget(box, QAccessible::ComboBox) {
    // The signature is matched as a string, so it must follow ElementBox::Change() if that is
    // renamed; the compiler does not check it.
    addControllingSignal(QStringLiteral("Change()"));
  }

  QString text(QAccessible::Text kind) const override {
    if (kind == QAccessible::Value) return box()->Text();
    return QAccessibleWidget::text(kind);
  }

  void setText(QAccessible::Text kind, const QString& text) override {
    if (kind == QAccessible::Value) {
      box()->SetText(text);
    } else {
      QAccessibleWidget::setText(kind, text);
    }
  }

  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.editable = true;
    state.expandable = true;
    // Asked of the view on each call, so no stored flag can lag behind the popup.
    state.expanded = box()->view()->isVisible();
    return state;
  }

  QStringList actionNames() const override {
    return QStringList{showMenuAction()} + QAccessibleWidget::actionNames();
  }

  void doAction(const QString& action) override {
    if (action == showMenuAction()) {
      box()->showPopup();
    } else {
      QAccessibleWidget::doAction(action);
    }
  }

 private:
  // The cast holds because the constructor takes nothing but an ElementBox.
  ElementBox* box() const { return static_cast<ElementBox*>(widget()); }
};

}  // namespace

void InstallElementBoxAccessibility() {
  InstallAccessibleFactory<ElementBox, ElementBoxAccessible>();
}

}  // namespace ui
