/*
 * Shows the titrant lots of the record in a table, sets which one is current and adds new ones.
 * Reload copies the record into lots_ and then into the table in the same order, so a table row is
 * also an index into lots_.lots. Typing into the titrations field runs ShowTitrationMean, which
 * only fills other fields; AddLot reads the input again, checks it, writes to the store and
 * reloads. Numbers appear with the decimal mark in use but go into a lot with '.'. Refused input
 * and failed store calls are reported through Refuse.
 */
#include "ui/titrant/titrant_dialog.h"

#include <QDate>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/correction_factor.h"
#include "core/decimal_mark.h"
#include "history/titrant_lot.h"
#include "ui/shell/application.h"
#include "ui/titrant/login_name.h"
#include "ui/titrant/titrant_keeper.h"

namespace ui {

namespace {

// The order is shared with the header labels in the constructor and the cells in Reload; a new
// column has to go into all three at the same place. kLotColumns stays last because it serves as
// the column count.
enum LotColumn { kName, kFactor, kRsd, kStandardisedOn, kBy, kExpiresOn, kCurrent, kLotColumns };

QString Mark() { return QString(QChar(core::DecimalMark())); }

// A K typed with the mark in use, as the record keeps it.
std::string Kept(const QString& typed) {
  // With a comma as the mark, " 1,0123 " becomes "1.0123". Nothing is checked here; the callers
  // leave that to the history and core functions.
  QString kept = typed.trimmed();
  if (Mark() != QStringLiteral(".")) kept.replace(Mark(), QStringLiteral("."));
  return kept.toStdString();
}

QStringList TitrationTexts(const QString& typed) {
  // Blanks and semicolons separate, but a comma does not, since it may be the decimal mark: "1,01;
  // 1,02 1,03" gives three texts. Skipping empty parts lets a trailing separator pass while the
  // user is still typing.
  return typed.split(QRegularExpression(QStringLiteral("[\\s;]+")), Qt::SkipEmptyParts);
}

QDateEdit* DateField(const QString& name) {
  auto* field = new QDateEdit(QDate::currentDate());
  field->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
  field->setCalendarPopup(true);
  field->setAccessibleName(name);
  return field;
}

QLineEdit* TextField(const QString& name, bool read_only = false) {
  auto* field = new QLineEdit;
  field->setAccessibleName(name);
  field->setReadOnly(read_only);
  return field;
}

}  // namespace

// The widgets start without a parent. They get one when their layouts are installed below, and the
// dialog then deletes them with itself.
TitrantDialog::TitrantDialog(history::Store& store, QWidget* parent)
    : QDialog(parent),
      store_(store),
      table_(new QTableWidget(0, kLotColumns)),
      make_current_(new QPushButton(QStringLiteral("&Make current"))),
      name_(TextField(QStringLiteral("Lot name"))),
      factor_(TextField(QStringLiteral("Correction factor K"))),
      titrations_(TextField(QStringLiteral("K of each titration"))),
      rsd_(TextField(QStringLiteral("RSD of the titrations (%)"), true)),
      standardised_on_(DateField(QStringLiteral("Standardised on"))),
      standardised_by_(TextField(QStringLiteral("Standardised by"), true)),
      expires_on_(DateField(QStringLiteral("Expires on"))) {
  setWindowTitle(QStringLiteral("Titrant"));
  table_->setObjectName(QStringLiteral("Lots"));
  table_->setAccessibleName(QStringLiteral("Lots"));
  table_->setHorizontalHeaderLabels({QStringLiteral("Lot"), QStringLiteral("K"),
                                     QStringLiteral("RSD (%)"), QStringLiteral("Standardised"),
                                     QStringLiteral("By"), QStringLiteral("Expires"),
                                     QStringLiteral("Current")});
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::SingleSelection);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->verticalHeader()->hide();
  table_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);

  make_current_->setObjectName(QStringLiteral("MakeCurrent"));
  auto* none_current = new QPushButton(QStringLiteral("&None current"));
  none_current->setObjectName(QStringLiteral("NoneCurrent"));
  auto* lot_buttons = new QHBoxLayout;
  lot_buttons->addWidget(make_current_);
  lot_buttons->addWidget(none_current);
  lot_buttons->addStretch();

  // For display only: AddLot takes nothing from this field, so no member keeps it.
  auto* nominal = TextField(QStringLiteral("Nominal concentration (mol/L)"), true);
  nominal->setText(QString::fromUtf8(history::kNominalConcentration.data(),
                                     static_cast<qsizetype>(history::kNominalConcentration.size()))
                       .replace(QStringLiteral("."), Mark()));
  standardised_by_->setText(LoginName());
  // addMonths stays within the target month, so a lot entered on 31 January is offered the last
  // day of February.
  expires_on_->setDate(QDate::currentDate().addMonths(1));
  // Fields and captions are paired by index, so both lists must keep the same order and length.
  // addRow makes each field the buddy of its label, which is how the & shortcuts reach it.
  const QList<QWidget*> fields = {name_, nominal,          factor_,          titrations_,
                                  rsd_,  standardised_on_, standardised_by_, expires_on_};
  const QStringList captions = {QStringLiteral("Lot &name:"),
                                QStringLiteral("Nominal concentration (mol/L):"),
                                QStringLiteral("&K:"),
                                QStringLiteral("K of each &titration:"),
                                QStringLiteral("RSD (%):"),
                                QStringLiteral("&Standardised on:"),
                                QStringLiteral("Standardised by:"),
                                QStringLiteral("&Expires on:")};
  auto* form = new QFormLayout;
  for (qsizetype i = 0; i < fields.size(); ++i) {
    // The object name is copied from the accessible name, so rewording the one changes what
    // findChild has to look for.
    fields[i]->setObjectName(fields[i]->accessibleName());
    form->addRow(captions[i], fields[i]);
  }
  auto* add = new QPushButton(QStringLiteral("&Add lot"));
  add->setObjectName(QStringLiteral("AddLot"));
  form->addRow(add);
  auto* new_lot = new QGroupBox(QStringLiteral("New lot"));
  new_lot->setLayout(form);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(table_);
  layout->addLayout(lot_buttons);
  layout->addWidget(new_lot);
  layout->addWidget(buttons);

  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(add, &QPushButton::clicked, this, &TitrantDialog::AddLot);
  connect(make_current_, &QPushButton::clicked, this, [this] {
    // currentRow is -1 when no row is current, and the press then does nothing. Using the row as
    // an index relies on the table never being sorted apart from lots_.
    const int row = table_->currentRow();
    if (row >= 0 && row < static_cast<int>(lots_.lots.size())) {
      MakeCurrent(lots_.lots[static_cast<std::size_t>(row)].id);
    }
  });
  // An empty id stands for no current lot.
  connect(none_current, &QPushButton::clicked, this, [this] { MakeCurrent(std::nullopt); });
  connect(titrations_, &QLineEdit::textChanged, this, &TitrantDialog::ShowTitrationMean);
  // Comes last because it fills the table set up above.
  Reload();
}

// Replaces lots_ and the table together, which keeps rows and indices in step. The row selection
// is not restored here; AddLot selects its new lot afterwards.
void TitrantDialog::Reload() {
  lots_ = store_.ReadTitrantLots();
  if (!lots_) Refuse(QStringLiteral("The lots cannot be read: %1").arg(lots_.error.c_str()));
  table_->setRowCount(static_cast<int>(lots_.lots.size()));
  // Taken once, so that all rows are judged against the same day even if midnight passes during
  // the loop.
  const QString today = QDate::currentDate().toString(Qt::ISODate);
  for (std::size_t i = 0; i < lots_.lots.size(); ++i) {
    const history::TitrantLot& lot = lots_.lots[i];
    const bool expired = history::IsExpiredOn(lot, today.toStdString());
    const QStringList cells = {QString::fromStdString(lot.name),
                               ShownFactor(lot.factor),
                               ShownFactor(lot.rsd_percent),
                               QString::fromStdString(lot.standardised_on),
                               QString::fromStdString(lot.standardised_by),
                               QString::fromStdString(lot.expires_on) +
                                   (expired ? QStringLiteral(" (expired)") : QString()),
                               lots_.current == lot.id ? QStringLiteral("current") : QString()};
    for (int column = 0; column < kLotColumns; ++column) {
      // The table owns its items and deletes the one previously in the cell, so repeated reloads
      // do not pile them up.
      table_->setItem(static_cast<int>(i), column, new QTableWidgetItem(cells[column]));
    }
  }
}

// While titrations are given, K is their mean and its field is locked. Emptying the titrations
// unlocks it and leaves the last mean there as a starting value. If no mean can be formed, as with
// a half-typed number, K and RSD go blank rather than show a stale result.
void TitrantDialog::ShowTitrationMean() {
  const QStringList typed = TitrationTexts(titrations_->text());
  factor_->setReadOnly(!typed.isEmpty());
  if (typed.isEmpty()) {
    rsd_->clear();
    return;
  }
  std::vector<std::string> factors;
  for (const QString& text : typed) factors.push_back(Kept(text));
  const std::optional<history::TitrationMean> mean = history::MeanOfTitrations(factors);
  factor_->setText(mean ? ShownFactor(mean->mean) : QString());
  rsd_->setText(mean ? ShownFactor(mean->rsd_percent) : QString());
}

// Each check returns before the store is touched and leaves the fields as typed, so the user can
// correct them. The fields are cleared only after the store has accepted the lot.
void TitrantDialog::AddLot() {
  const QString range = QStringLiteral("0") + Mark() + QStringLiteral("8 to 1") + Mark() + u'2';
  history::TitrantLot lot;
  lot.name = name_->text().trimmed().toStdString();
  for (const QString& text : TitrationTexts(titrations_->text())) {
    lot.titration_factors.push_back(Kept(text));
  }
  // Titrations take precedence over the K field. The mean is computed again from their texts
  // instead of being read back from the field, which holds only its displayed form.
  if (!lot.titration_factors.empty()) {
    const std::optional<history::TitrationMean> mean =
        history::MeanOfTitrations(lot.titration_factors);
    if (!mean) {
      Refuse(QStringLiteral("The K of each titration must be a number from %1 with at most %2 "
                            "decimals, and a lot has at most %3 of them.")
                 .arg(range)
                 .arg(history::kMaxTitrationDecimals)
                 .arg(history::kMaxTitrations));
      return;
    }
    lot.factor = mean->mean;
    lot.rsd_percent = mean->rsd_percent;
  } else {
    // The text is checked as typed, with the mark in use, and only then converted by Kept. A lot
    // entered this way gets no titrations and no RSD from the form.
    if (!core::CorrectionFactor::FromText(factor_->text().trimmed().toStdString(),
                                          core::DecimalMark())) {
      // Both texts go into one arg call, so a "%1" typed by the user is shown as it stands and not
      // taken for a placeholder.
      Refuse(QStringLiteral("The correction factor K must be a number from %1; \"%2\" is not.")
                 .arg(range, factor_->text()));
      return;
    }
    lot.factor = Kept(factor_->text());
  }
  lot.standardised_on = standardised_on_->date().toString(Qt::ISODate).toStdString();
  lot.standardised_by = standardised_by_->text().toStdString();
  lot.expires_on = expires_on_->date().toString(Qt::ISODate).toStdString();
  // An empty text means that no problem was found; otherwise it is the message to show.
  if (const std::string problem = history::LotProblem(lot); !problem.empty()) {
    Refuse(QString::fromStdString(problem));
    return;
  }
  const history::Insertion added = store_.AddTitrantLot(lot, LoginName().toStdString());
  if (!added) {
    Refuse(QStringLiteral("The lot was not kept: %1").arg(QString::fromStdString(added.error)));
    return;
  }
  name_->clear();
  factor_->clear();
  // If it held text, this runs ShowTitrationMean, which clears the RSD and makes K editable again.
  // The dates stay for the next lot.
  titrations_->clear();
  Reload();
  for (std::size_t i = 0; i < lots_.lots.size(); ++i) {
    // The new lot is found by its id, so its place in the order of the record does not matter.
    if (lots_.lots[i].id == added.id) table_->selectRow(static_cast<int>(i));
  }
}

// The table is read again after a failure too, so its "current" mark comes from the record and not
// from the request.
void TitrantDialog::MakeCurrent(std::optional<std::int64_t> id) {
  const history::Outcome done = store_.SetCurrentTitrantLot(id, LoginName().toStdString());
  if (!done) {
    Refuse(QStringLiteral("The current lot was not changed: %1")
               .arg(QString::fromStdString(done.error)));
  }
  Reload();
  emit CurrentChanged();
}

void TitrantDialog::Refuse(const QString& message) {
  // Passing the dialog puts the box over it and makes it active again afterwards. The Application
  // must already exist.
  Application::Instance()->ShowMessage(message, this);
}

}  // namespace ui
