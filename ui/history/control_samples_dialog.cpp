/*
 * Lists the control samples the model gives and turns the typed fields into a new sample or a
 * further version of limits. Both buttons first look the typed label and element up with
 * TypedSample: Add goes on only without a match, New limits only with one. LimitsOfFields then
 * builds the limits, and the model is asked to keep them. A failure ends in Refuse and a success
 * in Kept, which reads the list again and tells listeners. The list's rows and TypedSample's
 * pointer both refer to samples_, which ShowSamples replaces whole.
 */
#include "ui/history/control_samples_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/decimal_mark.h"
#include "history/content_text.h"
#include "history/control_limit_version.h"
#include "history/limit_timeline.h"
#include "history/timestamp.h"
#include "ui/history/history_model.h"
#include "ui/titrant/login_name.h"

namespace ui {

namespace {

// Made without a parent: the dialog takes the field over when its layout is set up. The name
// serves both findChild and screen readers.
QLineEdit* Field(const QString& name) {
  auto* field = new QLineEdit;
  field->setObjectName(name);
  field->setAccessibleName(name);
  return field;
}

QString Text(const std::string& text) { return QString::fromStdString(text); }

// Takes whole thousandths of a percent, so 15200 reads "15.200 %" when the mark is a point.
QString Percent(std::int64_t thousandths, char mark) {
  return Text(history::FormatFixed(history::ThousandthsDecimal(thousandths), mark)) +
         QStringLiteral(" %");
}

}  // namespace

QString LimitsText(const history::LimitVersion& version, char mark) {
  const QString basis = version.basis == history::LimitBasis::kAssigned
                            ? QStringLiteral("assigned")
                            : QStringLiteral("baseline of %1 results").arg(version.baseline_count);
  // The four texts go into one arg call, which fills the places in a single pass, so a "%" inside
  // one of them is never taken for a place to fill.
  return QStringLiteral("%1 ± %2 (%3), from %4")
      .arg(Percent(version.mean, mark), Percent(version.standard_deviation, mark), basis,
           Text(version.starts));
}

ControlSamplesDialog::ControlSamplesDialog(HistoryModel& model,
                                           std::vector<history::RecordedResult> selected,
                                           QWidget* parent)
    : QDialog(parent),
      model_(model),
      selected_(std::move(selected)),
      list_(new QTableWidget(0, 3)),
      label_(Field(QStringLiteral("Sample label"))),
      element_(Field(QStringLiteral("Element"))),
      value_(Field(QStringLiteral("Assigned value"))),
      standard_deviation_(Field(QStringLiteral("Standard deviation"))),
      starts_(Field(QStringLiteral("Starts"))),
      baseline_(new QCheckBox),
      message_(new QLabel) {
  setWindowTitle(QStringLiteral("Control samples"));
  setObjectName(QStringLiteral("ControlSamplesDialog"));
  list_->setObjectName(QStringLiteral("ControlSampleList"));
  list_->setAccessibleName(QStringLiteral("Control samples"));
  list_->setHorizontalHeaderLabels(
      {QStringLiteral("Sample"), QStringLiteral("Element"), QStringLiteral("Limits in force")});
  list_->horizontalHeader()->setStretchLastSection(true);
  list_->verticalHeader()->setVisible(false);
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list_->setTabKeyNavigation(false);
  connect(list_, &QTableWidget::itemSelectionChanged, this, &ControlSamplesDialog::SampleChosen);

  // A baseline is offered from the rows selected in the window.
  std::size_t live = 0;
  // Deleted rows do not count, just as LimitsOfFields skips them: of 21 selected rows with one
  // deleted, the box offers 20.
  for (const history::RecordedResult& result : selected_) {
    if (!result.deleted_at) ++live;
  }
  baseline_->setObjectName(QStringLiteral("Baseline"));
  baseline_->setText(
      QStringLiteral("&Baseline: limits frozen from the %1 selected results").arg(live));
  baseline_->setAccessibleName(QStringLiteral("Baseline from the selected results"));
  baseline_->setEnabled(live > 0);
  // While the box is checked LimitsOfFields does not read these two fields, so they are disabled;
  // "Starts" is needed either way and stays enabled.
  connect(baseline_, &QCheckBox::toggled, this, [this](bool on) {
    value_->setEnabled(!on);
    standard_deviation_->setEnabled(!on);
  });
  // The selection's sample, when it is one, is the one to set up.
  if (!selected_.empty()) {
    // Only the first row is looked at. If the others are of another sample, that comes out in
    // LimitsOfFields once a baseline is asked for.
    label_->setText(Text(selected_.front().label));
    element_->setText(Text(selected_.front().result.element));
  }
  // Taken once, as the dialog opens; it does not move on while the dialog stays open.
  starts_->setText(Text(history::CurrentTimestamp()));
  starts_->setToolTip(QStringLiteral("The limits are in force from this date and time on."));

  message_->setObjectName(QStringLiteral("Message"));
  message_->setAccessibleName(QStringLiteral("Message"));
  // Messages quote typed labels, so they are shown as plain text and not read as markup.
  message_->setTextFormat(Qt::PlainText);
  message_->setWordWrap(true);

  auto* form = new QFormLayout;
  const std::pair<const char*, QLineEdit*> rows[] = {
      {"Sample &label:", label_},
      {"&Element:", element_},
      {"Assigned &value (%):", value_},
      {"&Standard deviation (%):", standard_deviation_},
      {"Sta&rts:", starts_}};
  for (const auto& [text, field] : rows) {
    auto* label = new QLabel(QString::fromUtf8(text));
    // The buddy is what makes the label's Alt letter move the focus to its field. The letters must
    // differ from one another and from those of Baseline, Add and New limits.
    label->setBuddy(field);
    form->addRow(label, field);
  }
  form->addRow(baseline_);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
  QPushButton* add = buttons->addButton(QStringLiteral("&Add"), QDialogButtonBox::ActionRole);
  add->setObjectName(QStringLiteral("Add"));
  // The action role neither accepts nor rejects the dialog, so it stays open for further samples;
  // only Close reaches reject.
  QPushButton* limits =
      buttons->addButton(QStringLiteral("&New limits"), QDialogButtonBox::ActionRole);
  limits->setObjectName(QStringLiteral("NewLimits"));
  connect(add, &QPushButton::clicked, this, &ControlSamplesDialog::AddSample);
  connect(limits, &QPushButton::clicked, this, &ControlSamplesDialog::AddLimits);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(list_, 1);
  layout->addLayout(form);
  layout->addWidget(message_);
  layout->addWidget(buttons);
  resize(640, 480);
  ShowSamples();
}

void ControlSamplesDialog::ShowSamples() {
  // Replaced before the rows are touched, because clearing them can call SampleChosen, which reads
  // samples_.
  samples_ = model_.ControlSamples();
  // Emptied before the check, so that a failed read leaves no rows of an earlier one standing.
  list_->setRowCount(0);
  if (!samples_) {
    Refuse(QStringLiteral("The control samples could not be read: %1").arg(Text(samples_.error)));
    return;
  }
  const char mark = core::DecimalMark();
  list_->setRowCount(static_cast<int>(samples_.samples.size()));
  for (int row = 0; row < list_->rowCount(); ++row) {
    // Row n shows sample n. SampleChosen relies on this, so sorting the table would need another
    // way from row to sample.
    const history::ControlSample& sample = samples_.samples[static_cast<std::size_t>(row)];
    std::vector<history::LimitVersion> versions;
    for (const history::ControlLimits& version : sample.versions)
      versions.push_back(version.limits);
    // The timeline is given the versions in the sample's own order, and the index it returns is
    // used in that same list. It returns nothing when no version is in force at this moment.
    const std::optional<std::size_t> now =
        history::LimitTimeline(versions).InForceAt(history::CurrentTimestamp());
    QString limits = now ? LimitsText(versions[*now], mark) : QStringLiteral("none in force yet");
    if (versions.size() > 1) limits += QStringLiteral("; %1 versions").arg(versions.size());
    list_->setItem(row, 0, new QTableWidgetItem(Text(sample.label)));
    list_->setItem(row, 1, new QTableWidgetItem(Text(sample.element)));
    list_->setItem(row, 2, new QTableWidgetItem(limits));
  }
}

void ControlSamplesDialog::SampleChosen() {
  const int row = list_->currentRow();
  // The selection also changes when rows are cleared, and then there may be no current row (-1).
  if (row < 0 || static_cast<std::size_t>(row) >= samples_.samples.size()) return;
  const history::ControlSample& sample = samples_.samples[static_cast<std::size_t>(row)];
  label_->setText(Text(sample.label));
  element_->setText(Text(sample.element));
}

// The pointer goes into samples_ and holds only until ShowSamples reads the list again.
const history::ControlSample* ControlSamplesDialog::TypedSample() const {
  for (const history::ControlSample& sample : samples_.samples) {
    // Compared exactly, with case and spaces: "CRM-1" and "crm-1" are two samples.
    if (Text(sample.label) == label_->text() && Text(sample.element) == element_->text()) {
      return &sample;
    }
  }
  return nullptr;
}

std::optional<history::ControlLimits> ControlSamplesDialog::LimitsOfFields() {
  if (label_->text().isEmpty() || element_->text().isEmpty()) {
    Refuse(QStringLiteral("Type the sample label and the element of the control sample."));
    return std::nullopt;
  }
  // Starts, value and deviation are trimmed; the label and element are taken as typed, to match
  // the way TypedSample compares them.
  const std::string starts = starts_->text().trimmed().toStdString();
  history::ControlLimits limits;
  if (!baseline_->isChecked()) {
    // The texts are read with the decimal mark in use; a text that gives no version comes back
    // with the problem in words.
    const history::LimitVersionOutcome assigned = history::AssignedLimits(
        starts, value_->text().trimmed().toStdString(),
        standard_deviation_->text().trimmed().toStdString(), core::DecimalMark());
    if (!assigned.version) {
      Refuse(Text(assigned.problem));
      return std::nullopt;
    }
    limits.limits = *assigned.version;
    return limits;
  }
  // A baseline is of this sample's own live results, every one of them.
  std::vector<history::Hundredths> contents;
  std::size_t others = 0;
  for (const history::RecordedResult& result : selected_) {
    if (result.deleted_at) continue;
    if (Text(result.label) != label_->text() || Text(result.result.element) != element_->text()) {
      // Counted instead of stopping at the first, so that the refusal can say how many there are.
      // With 20 rows, one deleted and two of another element, others is 2 and the baseline is
      // refused as a whole, not frozen from the remaining 17.
      ++others;
      continue;
    }
    // The content and the id are added together, so the ids kept with the limits are exactly the
    // results they were computed from.
    contents.push_back(history::HundredthsOf(result.result.content_hundredths));
    limits.baseline.push_back(result.id);
  }
  if (others > 0) {
    Refuse(QStringLiteral("%1 of the selected results are not of %2 (%3); a baseline is of the "
                          "control sample's own results.")
               .arg(others)
               .arg(label_->text(), element_->text()));
    return std::nullopt;
  }
  // The number of results is not checked here; the outcome holds either a version or the problem
  // to show.
  const history::LimitVersionOutcome frozen = history::BaselineLimits(starts, contents);
  if (!frozen.version) {
    Refuse(Text(frozen.problem));
    return std::nullopt;
  }
  limits.limits = *frozen.version;
  return limits;
}

void ControlSamplesDialog::AddSample() {
  // Checked before the limits are read, so a sample kept already is named as the reason even when
  // other fields are blank.
  if (TypedSample() != nullptr) {
    Refuse(QStringLiteral("%1 (%2) is a control sample already; its limits change with New "
                          "limits.")
               .arg(label_->text(), element_->text()));
    return;
  }
  const std::optional<history::ControlLimits> limits = LimitsOfFields();
  if (!limits) return;
  const history::Insertion kept =
      model_.AddControlSample(label_->text(), element_->text(), *limits, LoginName());
  if (!kept) {
    Refuse(QStringLiteral("The control sample was not kept: %1").arg(Text(kept.error)));
    return;
  }
  Kept(QStringLiteral("%1 (%2) is a control sample from now on.")
           .arg(label_->text(), element_->text()));
}

void ControlSamplesDialog::AddLimits() {
  const history::ControlSample* sample = TypedSample();
  if (sample == nullptr) {
    Refuse(QStringLiteral("%1 (%2) is no control sample yet; Add makes it one.")
               .arg(label_->text(), element_->text()));
    return;
  }
  // Copied out, so that nothing below depends on the pointer into samples_.
  const std::int64_t id = sample->id;
  const std::optional<history::ControlLimits> limits = LimitsOfFields();
  if (!limits) return;
  const history::Insertion kept = model_.AddControlLimits(id, *limits, LoginName());
  if (!kept) {
    Refuse(QStringLiteral("The new limits were not kept: %1").arg(Text(kept.error)));
    return;
  }
  Kept(QStringLiteral("New limits of %1 (%2) kept.").arg(label_->text(), element_->text()));
}

void ControlSamplesDialog::Refuse(const QString& why) {
  message_->setText(why);
  // The label's accessible name is the fixed "Message", so the text itself reaches screen readers
  // as the description.
  message_->setAccessibleDescription(why);
}

void ControlSamplesDialog::Kept(const QString& what) {
  message_->setText(what);
  message_->setAccessibleDescription(what);
  // Runs after the message is set: if the new read fails, its refusal replaces the success text.
  // The signal is sent in either case, since the change was kept.
  ShowSamples();
  emit ControlSamplesChanged();
}

}  // namespace ui
