/*
 * Lets the user see and replace one element's method through the history model, which does the
 * reading and writing. The constructor builds the fields and has ShowMethod fill them; each later
 * change of the element's text fills them again. Keep goes the other way: it parses the two figure
 * fields into a fresh method, checks it as a whole and hands it to the model with the login name.
 * A failure in any of Keep's steps shows a message and leaves the dialog open with the typed text,
 * so that it can be corrected.
 */
#include "ui/history/method_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "core/decimal_mark.h"
#include "core/element_table.h"
#include "history/element_method.h"
#include "history/method_text.h"
#include "ui/history/history_model.h"
#include "ui/shell/application.h"
#include "ui/titrant/login_name.h"

namespace ui {

namespace {

// The kinds' places in their boxes.
constexpr int kAbsolute = 0;
constexpr int kRelative = 1;

QComboBox* KindBox(const QString& name) {
  auto* box = new QComboBox;
  box->setAccessibleName(name);
  box->setObjectName(name);
  // Inserted in this order, each item's index equals its constant, which Keep compares with and
  // KindOf returns.
  box->insertItem(kAbsolute, QStringLiteral("absolute, in % content"));
  box->insertItem(kRelative, QStringLiteral("relative, in % of the content"));
  return box;
}

QLineEdit* FigureField(const QString& name) {
  auto* field = new QLineEdit;
  field->setAccessibleName(name);
  field->setObjectName(name);
  return field;
}

// "10 to 20: 0,05; 20 to 40: 0,08" with the mark in use.
QString RangesExample(QChar mark) {
  return QStringLiteral("10 to 20: 0") + mark + QStringLiteral("05; 20 to 40: 0") + mark +
         QStringLiteral("08");
}

// The first limit speaks for them all, as one kind box serves a whole field: Keep parses every
// range in it with the same kind. No limits at all show as absolute.
int KindOf(const std::vector<history::MethodLimit>& limits) {
  return !limits.empty() && limits.front().relative ? kRelative : kAbsolute;
}

}  // namespace

MethodDialog::MethodDialog(HistoryModel& model, const QString& element, QWidget* parent)
    : QDialog(parent),
      model_(model),
      element_(new QComboBox),
      r_(FigureField(QStringLiteral("Repeatability limit r"))),
      r_kind_(KindBox(QStringLiteral("Kind of r"))),
      u_(FigureField(QStringLiteral("Expanded uncertainty U"))),
      u_kind_(KindBox(QStringLiteral("Kind of U"))),
      parallels_(new QSpinBox) {
  setWindowTitle(QStringLiteral("Method"));
  setObjectName(QStringLiteral("MethodDialog"));
  element_->setAccessibleName(QStringLiteral("Element"));
  element_->setObjectName(QStringLiteral("Element"));
  // Editable: a method may be set for any element the record holds.
  element_->setEditable(true);
  // Pressing Enter on a typed element would otherwise add it to the list.
  element_->setInsertPolicy(QComboBox::NoInsert);
  for (std::string_view choice : core::ElementChoices) {
    if (choice != "none") {
      element_->addItem(QString::fromUtf8(choice.data(), static_cast<qsizetype>(choice.size())));
    }
  }
  element_->setCurrentText(element);
  const QChar mark(core::DecimalMark());
  r_->setPlaceholderText(QStringLiteral("0") + mark + QStringLiteral("08, or ") +
                         RangesExample(mark));
  u_->setPlaceholderText(QStringLiteral("none, or as r"));
  parallels_->setAccessibleName(QStringLiteral("Parallels"));
  parallels_->setObjectName(QStringLiteral("Parallels"));
  // Set before ShowMethod runs, since a spin box pulls a value outside its range to the nearest
  // end.
  parallels_->setRange(static_cast<int>(history::kMinParallels),
                       static_cast<int>(history::kMaxParallels));

  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("E&lement:"), element_);
  form->addRow(QStringLiteral("&Repeatability limit r:"), r_);
  form->addRow(QStringLiteral("r &is in:"), r_kind_);
  form->addRow(QStringLiteral("Expanded &uncertainty U (k = 2):"), u_);
  form->addRow(QStringLiteral("U is i&n:"), u_kind_);
  form->addRow(QStringLiteral("&Parallels:"), parallels_);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
  // The apply role sends no accepted signal, so the button does not close the dialog by itself:
  // Keep calls accept once the method is stored.
  QPushButton* keep =
      buttons->addButton(QStringLiteral("&Keep method"), QDialogButtonBox::ApplyRole);
  keep->setObjectName(QStringLiteral("KeepMethod"));
  keep->setDefault(true);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(buttons);

  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(keep, &QPushButton::clicked, this, &MethodDialog::Keep);
  // Connected after the starting element is set, so the opening fill comes from the one call
  // below. From here on the signal comes with every change of the text, typed letters included.
  connect(element_, &QComboBox::currentTextChanged, this, &MethodDialog::ShowMethod);
  ShowMethod();
}

void MethodDialog::ShowMethod() {
  const char mark = core::DecimalMark();
  // Trimmed as in Keep, so that both use the same name: " Fe " looks up and stores "Fe".
  const history::MethodRead read = model_.MethodOf(element_->currentText().trimmed());
  if (!read) {
    Refuse(QStringLiteral("The method cannot be read: %1").arg(QString::fromStdString(read.error)));
  }
  const history::ElementMethod method = read.method.value_or(history::ElementMethod{});
  r_->setText(QString::fromStdString(history::MethodLimitsText(method.repeatability, mark)));
  r_kind_->setCurrentIndex(KindOf(method.repeatability));
  u_->setText(QString::fromStdString(history::MethodLimitsText(method.uncertainty, mark)));
  u_kind_->setCurrentIndex(KindOf(method.uncertainty));
  parallels_->setValue(static_cast<int>(method.parallels));
}

void MethodDialog::Keep() {
  const char mark = core::DecimalMark();
  const QString element = element_->currentText().trimmed();
  if (element.isEmpty()) {
    Refuse(QStringLiteral("Choose the element the method is for."));
    return;
  }
  history::ElementMethod method;
  // Each limits pointer leads into method, so a parsed field lands there directly. r is read
  // before U, and the first that fails ends the attempt with nothing stored.
  for (const auto& [field, kind, limits, name] :
       {std::tuple{r_, r_kind_, &method.repeatability, QStringLiteral("r")},
        std::tuple{u_, u_kind_, &method.uncertainty, QStringLiteral("U")}}) {
    const auto read = history::ParseMethodLimits(field->text().toStdString(), mark,
                                                 kind->currentIndex() == kRelative);
    if (!read) {
      // The last arg call fills %3 and %4 in one pass, so a "%4" typed by the user stays plain
      // text and is not taken for a place to fill.
      Refuse(QStringLiteral("%1 must be a figure up to 100 with at most %2 decimals, or ranges "
                            "as \"%3\"; \"%4\" is not.")
                 .arg(name)
                 .arg(history::kMaxMethodDecimals)
                 .arg(RangesExample(QChar(mark)), field->text()));
      return;
    }
    *limits = *read;
  }
  method.parallels = static_cast<std::size_t>(parallels_->value());
  if (const auto problem = history::MethodProblem(method, mark)) {
    Refuse(QStringLiteral("The method was not kept: %1.").arg(QString::fromStdString(*problem)));
    return;
  }
  const history::Outcome kept = model_.SetMethod(element, method, LoginName());
  if (!kept) {
    Refuse(QStringLiteral("The method was not kept: %1").arg(QString::fromStdString(kept.error)));
    return;
  }
  // Sent only after the model took the method, and before the dialog closes, with the trimmed name
  // it was stored under.
  emit MethodKept(element);
  accept();
}

void MethodDialog::Refuse(const QString& message) {
  Application::Instance()->ShowMessage(message, this);
}

}  // namespace ui
