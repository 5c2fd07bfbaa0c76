#include "ui/history/history_row_filters.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QToolButton>
#include <cstdint>
#include <optional>
#include <utility>

#include "ui/history/history_model.h"

namespace ui {

namespace {

// Names wider than this are elided in the closed box, so that a long name
// never widens the window past its narrow size.
constexpr int kAnalystChars = 14;

QDateEdit* DateEdit(const QString& name, const QString& accessible, QWidget* parent) {
  auto* edit = new QDateEdit(QDate::currentDate(), parent);
  edit->setObjectName(name);
  edit->setAccessibleName(accessible);
  edit->setCalendarPopup(true);
  edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
  return edit;
}

}  // namespace

HistoryRowFilters::HistoryRowFilters(HistoryModel& model, QWidget* parent)
    : QWidget(parent),
      model_(model),
      toggle_(new QToolButton(parent)),
      analyst_(new QComboBox(this)),
      from_on_(new QCheckBox(QStringLiteral("From"), this)),
      from_(DateEdit(QStringLiteral("FromDate"), QStringLiteral("From date"), this)),
      to_on_(new QCheckBox(QStringLiteral("&To"), this)),
      to_(DateEdit(QStringLiteral("ToDate"), QStringLiteral("To date"), this)) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);

  auto* analyst_label = new QLabel(QStringLiteral("A&nalyst:"), this);
  analyst_label->setBuddy(analyst_);
  analyst_->setObjectName(QStringLiteral("AnalystFilter"));
  analyst_->setAccessibleName(QStringLiteral("Analyst filter"));
  analyst_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  analyst_->setMinimumContentsLength(kAnalystChars);
  // The item's data is the name the store matches; none for everyone.
  analyst_->addItem(QStringLiteral("All analysts"), QString());
  // Only a record whose rows name their analyst can be filtered by one.
  const bool names_analysts = model_.columnCount() > HistoryModel::kAnalyst;
  if (names_analysts) {
    for (const QString& name : model_.AnalystNames()) analyst_->addItem(name, name);
  }
  analyst_label->setVisible(names_analysts);
  analyst_->setVisible(names_analysts);
  layout->addWidget(analyst_label);
  layout->addWidget(analyst_);

  const QString days_note = QStringLiteral(
      "Results pressed on this day count, by this computer's clock and time zone; "
      "choosing a day ticks its box; untick it to leave this end of the range open.");
  from_on_->setObjectName(QStringLiteral("FromDateOn"));
  from_on_->setAccessibleName(QStringLiteral("Pressed from"));
  from_on_->setToolTip(QStringLiteral("Only results pressed on or after the day chosen. ") +
                       days_note);
  from_->setToolTip(from_on_->toolTip());
  to_on_->setObjectName(QStringLiteral("ToDateOn"));
  to_on_->setAccessibleName(QStringLiteral("Pressed up to"));
  to_on_->setToolTip(QStringLiteral("Only results pressed on or before the day chosen. ") +
                     days_note);
  to_->setToolTip(to_on_->toolTip());
  layout->addWidget(from_on_);
  layout->addWidget(from_);
  layout->addWidget(to_on_);
  layout->addWidget(to_);
  layout->addStretch();

  toggle_->setObjectName(QStringLiteral("RowFiltersToggle"));
  toggle_->setCheckable(true);
  toggle_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  toggle_->setArrowType(Qt::RightArrow);
  toggle_->setText(names_analysts ? QStringLiteral("Analyst, date ran&ge")
                                  : QStringLiteral("Date ran&ge"));
  toggle_->setToolTip(
      QStringLiteral("Shows the rows of one analyst or of a range of days; "
                     "hidden again, every row shows."));
  setVisible(false);
  connect(toggle_, &QToolButton::toggled, this, [this](bool shown) {
    toggle_->setArrowType(shown ? Qt::DownArrow : Qt::RightArrow);
    setVisible(shown);
    if (!shown) Clear();
  });

  connect(analyst_, &QComboBox::currentIndexChanged, this, &HistoryRowFilters::ApplyAnalyst);
  for (QCheckBox* end : {from_on_, to_on_}) {
    connect(end, &QCheckBox::toggled, this, &HistoryRowFilters::ApplyDates);
  }
  // A day chosen closes its end of the range: ticking first would show
  // the rows of today alone for a moment, and the selection would be lost
  // with them.
  for (auto [edit, on] : {std::pair{from_, from_on_}, std::pair{to_, to_on_}}) {
    connect(edit, &QDateEdit::dateChanged, this, [this, on] {
      if (on->isChecked()) {
        ApplyDates();
      } else {
        on->setChecked(true);
      }
    });
  }
}

void HistoryRowFilters::Clear() {
  {
    // One reading of the rows for all of it.
    const QSignalBlocker analyst(analyst_);
    const QSignalBlocker from(from_on_);
    const QSignalBlocker to(to_on_);
    analyst_->setCurrentIndex(0);
    from_on_->setChecked(false);
    to_on_->setChecked(false);
  }
  model_.SetAnalyst({});
  model_.SetDateRange(std::nullopt, std::nullopt);
}

bool HistoryRowFilters::Narrows() const {
  return analyst_->currentIndex() > 0 || from_on_->isChecked() || to_on_->isChecked();
}

std::vector<QWidget*> HistoryRowFilters::TabOrder() const {
  return {toggle_, analyst_, from_on_, from_, to_on_, to_};
}

void HistoryRowFilters::ApplyAnalyst() { model_.SetAnalyst(analyst_->currentData().toString()); }

void HistoryRowFilters::ApplyDates() {
  // Whole local days, both ends included: from the start of the first to
  // the start of the day after the last (a day of a clock change is as
  // long as it is).
  std::optional<std::int64_t> from;
  std::optional<std::int64_t> until;
  if (from_on_->isChecked()) from = from_->date().startOfDay().toSecsSinceEpoch();
  if (to_on_->isChecked()) until = to_->date().addDays(1).startOfDay().toSecsSinceEpoch();
  model_.SetDateRange(from, until);
}

}  // namespace ui
