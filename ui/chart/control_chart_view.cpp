/*
 * Draws quality-control results in a Qt Charts view, either against limit lines or as replicates
 * with a confidence interval. A chart starts by clearing the last one, then adds its horizontal
 * lines, and PlotPoints puts the results on top and sets both axes from them. Place on the order
 * axis is the result's index plus one, and PointAt, PointPosition and the selection rings depend
 * on that rule. The results and ring series live as long as the chart, while the other series are
 * made per chart and listed in drawn_ until Clear deletes them. Mouse and keys end in the same
 * callback, given the id of the point picked.
 */
#include "ui/chart/control_chart_view.h"

#include <QChart>
#include <QKeyEvent>
#include <QLegendMarker>
#include <QLineSeries>
#include <QLocale>
#include <QPainter>
#include <QScatterSeries>
#include <QTextDocument>
#include <QToolTip>
#include <QValueAxis>
#include <algorithm>
#include <cmath>
#include <map>
#include <span>

#include "history/control_limit_version.h"
#include "history/replicate_statistics.h"
#include "history/westgard_rules.h"

namespace ui {

namespace {

// Quality-control charts draw the warning limits amber and the action
// limits red; the mean is the centre line.
const QColor kResultColour(0x1f, 0x4e, 0x9a);
const QColor kMeanColour(0x2e, 0x7d, 0x32);
const QColor kOneSColour(0x75, 0x75, 0x75);
// Shared by the ±2s lines, the marks of results judged a warning and the replicates' confidence
// interval.
const QColor kWarningColour(0xe0, 0x8a, 0x00);
const QColor kActionColour(0xc6, 0x28, 0x28);
const QColor kBoundaryColour(0x42, 0x42, 0x42);
// Shows the point the keys are on, as the selected colour of the results series.
const QColor kStepColour(0x00, 0x00, 0x00);

// The sign is held apart from the magnitude, so it is applied last: units 12345 with 3 decimals
// and the negative flag give -12.345. The result is a double for placing on the plot; figures in
// the summary are formatted from the decimal itself.
double Value(const history::FixedDecimal& level) {
  const double magnitude =
      static_cast<double>(level.units.Low()) / std::pow(10.0, static_cast<double>(level.decimals));
  return level.negative ? -magnitude : magnitude;
}

// Counts in hundredths with a separate sign: a magnitude of 9950 gives 99.5.
double Value(const history::Hundredths& content) {
  const double magnitude = static_cast<double>(content.magnitude) / 100.0;
  return content.negative ? -magnitude : magnitude;
}

// Limits come as whole thousandths of a percent, so 98765 is drawn at 98.765.
double Percent(std::int64_t thousandths) { return static_cast<double>(thousandths) / 1000.0; }

// The step between an axis's ticks: 1, 2 or 5 times a power of ten, no
// finer than `finest`, with at most `most` steps over `span`.
double TickStep(double span, double finest, int most) {
  // Tries 1, 2 and 5 times the step, then goes on to the next power of ten. A span of 30 with
  // finest 1 and most 8 needs 30, 15, then 6 steps, so 5 is returned. The step grows tenfold each
  // round, so the loop ends for any finite span.
  double step = finest;
  while (true) {
    for (const double factor : {1.0, 2.0, 5.0}) {
      if (span / (step * factor) <= most) return step * factor;
    }
    step *= 10;
  }
}

// Text for the summary, with `mark` as the decimal sign, unlike the overload above that gives a
// number to plot.
QString Percent(const history::FixedDecimal& value, char mark) {
  return QString::fromStdString(history::FormatFixed(value, mark)) + QStringLiteral(" %");
}

// The symbols of the rules a result breaks, as marked beside it: "1₃ₛ R₄ₛ".
QString Symbols(history::BrokenRules broken) {
  // Symbols are gathered in the order of kWestgardRules, so equal sets of rules give equal
  // strings. ShowControlSample relies on this when it uses the string as the key of a series.
  QStringList symbols;
  for (const history::WestgardRule rule : history::kWestgardRules) {
    if (!broken.Has(rule)) continue;
    const std::string_view symbol = history::RuleSymbol(rule);
    symbols << QString::fromUtf8(symbol.data(), static_cast<qsizetype>(symbol.size()));
  }
  return symbols.join(u' ');
}

// The runs of consecutive results judged by one version: [first, last).
struct VersionRun {
  // An index into the sample's versions; `first` and `last` are zero-based indexes of results.
  std::size_t version = 0;
  std::size_t first = 0;
  std::size_t last = 0;
};

// A result without a version belongs to no run and also ends the one before it. Versions 0, 0,
// none, 0, 1 give the runs [0, 2) and [3, 4) for version 0 and [4, 5) for version 1.
std::vector<VersionRun> RunsOf(std::span<const history::ControlJudgement> judgements) {
  std::vector<VersionRun> runs;
  for (std::size_t i = 0; i < judgements.size(); ++i) {
    const std::optional<std::size_t> version = judgements[i].version;
    if (!version) continue;
    // Comparing `last` with i keeps a run from reaching across a result that no version judged.
    if (!runs.empty() && runs.back().version == *version && runs.back().last == i) {
      runs.back().last = i + 1;
    } else {
      runs.push_back({*version, i, i + 1});
    }
  }
  return runs;
}

}  // namespace

// Builds the parts that outlast any one chart. The axes have to be in the chart before a series is
// attached to them, and ShowNothing comes last because it uses the series and both axes.
ControlChartView::ControlChartView(QWidget* parent)
    : QChartView(new QChart, parent),
      results_(new QLineSeries),
      selected_(new QScatterSeries),
      order_axis_(new QValueAxis),
      content_axis_(new QValueAxis) {
  setObjectName(QStringLiteral("ControlChart"));
  setAccessibleName(QStringLiteral("Control chart"));
  setRenderHint(QPainter::Antialiasing);
  // Points drawn against the plot's edge leave pieces behind when only the
  // changed regions are redrawn.
  setViewportUpdateMode(QGraphicsView::FullViewportUpdate);
  setFocusPolicy(Qt::StrongFocus);
  // Room for the title, the plot, both axes and the legend.
  setMinimumHeight(260);

  results_->setName(QStringLiteral("Results"));
  results_->setPen(QPen(kResultColour, 1.5));
  results_->setColor(kResultColour);
  results_->setPointsVisible(true);
  results_->setMarkerSize(6);
  results_->setSelectedColor(kStepColour);

  QChart* chart = this->chart();
  // The first paint is not held up by an animation.
  chart->setAnimationOptions(QChart::NoAnimation);
  chart->setMargins(QMargins(4, 4, 4, 4));
  chart->legend()->setAlignment(Qt::AlignBottom);
  order_axis_->setTitleText(QStringLiteral("Order pressed"));
  // Whole result numbers: localized labels take only the "%.Nf" forms.
  order_axis_->setLabelFormat(QStringLiteral("%.0f"));
  // Dynamic ticks lie at the anchor plus multiples of the interval that PlotPoints sets. Anchored
  // at 1, they fall on whole places although the range starts at 0.5.
  order_axis_->setTickType(QValueAxis::TicksDynamic);
  order_axis_->setTickAnchor(1);
  content_axis_->setTitleText(QStringLiteral("Content (%)"));
  content_axis_->setLabelFormat(QStringLiteral("%.2f"));
  content_axis_->setTickType(QValueAxis::TicksDynamic);
  content_axis_->setTickAnchor(0);
  chart->addAxis(order_axis_, Qt::AlignBottom);
  chart->addAxis(content_axis_, Qt::AlignLeft);
  // The rings of the selected rows' points, over the points themselves.
  selected_->setName(QStringLiteral("Selected"));
  selected_->setMarkerSize(15);
  selected_->setColor(Qt::transparent);
  selected_->setPen(QPen(palette().color(QPalette::Highlight), 2));
  for (QXYSeries* series : std::initializer_list<QXYSeries*>{results_, selected_}) {
    chart->addSeries(series);
    series->attachAxis(order_axis_);
    series->attachAxis(content_axis_);
    // The rings lie over the points and can take the mouse in their place, so both series report
    // to the same slots. The connections last while PlotPoints removes and adds the series again.
    connect(series, &QXYSeries::hovered, this, &ControlChartView::Hovered);
    connect(series, &QXYSeries::clicked, this, &ControlChartView::Clicked);
  }
  // The rings match the table's selection and need no legend entry.
  chart->legend()->markers(selected_).front()->setVisible(false);
  // Wide enough for the legend's entries whole, which Qt Charts would cut
  // short: each is its marker and text, with room around them.
  const QFontMetrics legend_font(chart->legend()->font());
  int legend_width = 0;
  for (const QString& entry :
       {QStringLiteral("Results"), QStringLiteral("Mean"), QStringLiteral("±1s"),
        QStringLiteral("±2s"), QStringLiteral("±3s"), QStringLiteral("New limits")}) {
    legend_width += legend_font.horizontalAdvance(entry) + 2 * legend_font.height();
  }
  setMinimumWidth(legend_width + 40);
  ShowNothing(QString());
}

// Empties the two lasting series and destroys those made for the last chart. The selected ids and
// the click callback are kept, so the next chart can ring the same rows.
void ControlChartView::Clear() {
  points_.clear();
  stepped_.reset();
  results_->deselectAllPoints();
  results_->clear();
  selected_->clear();
  for (QXYSeries* series : drawn_) {
    // Removing a series hands its ownership back from the chart, so it is deleted here.
    chart()->removeSeries(series);
    delete series;
  }
  drawn_.clear();
}

void ControlChartView::ShowNothing(const QString& why) {
  Clear();
  summary_ = why;
  // Chart titles are read as rich text, hence the escaping; the summary and the accessible
  // description take the text as it is.
  chart()->setTitle(why.toHtmlEscaped());
  chart()->legend()->setVisible(false);
  order_axis_->setVisible(false);
  content_axis_->setVisible(false);
  setAccessibleDescription(why);
}

QLineSeries* ControlChartView::AddLine(const QString& name, const QPen& pen, double from, double to,
                                       double y) {
  auto* line = new QLineSeries;
  line->setName(name);
  line->setPen(pen);
  // Half a place is added at both ends, so a line over a single result still has a length: from 1
  // to 1 is drawn from 0.5 to 1.5. Lines of adjoining runs meet midway between their results.
  line->replace(QList<QPointF>{{from - 0.5, y}, {to + 0.5, y}});
  chart()->addSeries(line);
  line->attachAxis(order_axis_);
  line->attachAxis(content_axis_);
  // One legend entry for each kind of line, from its first.
  const bool first_of_name = std::none_of(drawn_.begin(), drawn_.end(),
                                          [&](QXYSeries* drawn) { return drawn->name() == name; });
  chart()->legend()->markers(line).front()->setVisible(!name.isEmpty() && first_of_name);
  // Added after the search by name above, which would otherwise find this line itself and hide its
  // legend entry.
  drawn_.push_back(line);
  return line;
}

// Call this after the lines are added and before anything that reads the content axis's range.
// `low` and `high` come in as the extent of those lines and are widened to take in every result.
void ControlChartView::PlotPoints(std::vector<ChartPoint> points, double low, double high,
                                  char mark) {
  QList<QPointF> all;
  all.reserve(static_cast<qsizetype>(points.size()));
  for (std::size_t i = 0; i < points.size(); ++i) {
    const QPointF at(static_cast<double>(i + 1), Value(points[i].content));
    all.append(at);
    low = std::min(low, at.y());
    high = std::max(high, at.y());
  }
  points_ = std::move(points);
  const auto count = static_cast<qsizetype>(points_.size());
  results_->replace(all);
  // Over the lines drawn for this chart.
  chart()->removeSeries(results_);
  // Removal does not destroy the two series; adding them again puts them above the lines in
  // drawing order. It also drops their axes and legend markers, so the axes are attached and the
  // rings' entry hidden anew.
  chart()->removeSeries(selected_);
  for (QXYSeries* series : std::initializer_list<QXYSeries*>{results_, selected_}) {
    chart()->addSeries(series);
    series->attachAxis(order_axis_);
    series->attachAxis(content_axis_);
  }
  chart()->legend()->markers(selected_).front()->setVisible(false);
  // Reads points_, so it has to follow the move above.
  RingSelected();

  // Numbers on the axes with the mark in use, never grouped.
  QLocale numbers = mark == ',' ? QLocale(QLocale::German) : QLocale::c();
  numbers.setNumberOptions(QLocale::OmitGroupSeparator);
  chart()->setLocale(numbers);
  chart()->setLocalizeNumbers(true);
  // Eight hundredths of the span are left free above and below. The floor of 0.01 keeps the range
  // from being empty when all values agree: results all at 99.50 get an axis from 99.49 to 99.51.
  const double margin = std::max((high - low) * 0.08, 0.01);
  order_axis_->setRange(0.5, static_cast<double>(count) + 0.5);
  // With 30 results the step is 5 and the ticks stand at 1, 6, 11 and so on. A finest step of 1
  // leaves no tick between two results.
  order_axis_->setTickInterval(TickStep(static_cast<double>(count), 1, 8));
  content_axis_->setRange(low - margin, high + margin);
  // Ticks on whole hundredths, so that no two labels read the same.
  content_axis_->setTickInterval(TickStep(high - low + 2 * margin, 0.01, 6));
  order_axis_->setVisible(true);
  content_axis_->setVisible(true);
  chart()->legend()->setVisible(true);
}

// The order of steps matters: limit lines first, then rule marks collected while the points are
// still in `sample`, then the points, and last the boundaries and marks. Judgements and points are
// matched by index.
void ControlChartView::ShowControlSample(ControlSampleChart sample, char mark) {
  Clear();
  if (sample.points.empty()) {
    ShowNothing(QStringLiteral("%1: no results yet.").arg(sample.title));
    return;
  }
  const std::vector<VersionRun> runs = RunsOf(sample.judgements);
  // Starting from a result rather than zero gives a fitting range even when no version judged
  // anything.
  double low = Value(sample.points.front().content);
  double high = low;
  for (std::size_t r = 0; r < runs.size(); ++r) {
    const VersionRun& run = runs[r];
    const history::LimitVersion& version = sample.versions[run.version];
    // Turns a zero-based half-open run into 1-based places: first 3 and last 7 become 4 to 7,
    // drawn from 3.5 to 7.5.
    const auto from = static_cast<double>(run.first + 1);
    const auto to = static_cast<double>(run.last);
    AddLine(QStringLiteral("Mean"), QPen(kMeanColour, 1.5), from, to, Percent(version.mean));
    const std::pair<int, QPen> bands[] = {{1, QPen(kOneSColour, 1, Qt::DotLine)},
                                          {2, QPen(kWarningColour, 1.5, Qt::DashLine)},
                                          {3, QPen(kActionColour, 1.5, Qt::DashLine)}};
    for (const auto& [k, pen] : bands) {
      const QString name = QStringLiteral("±%1s").arg(k);
      AddLine(name, pen, from, to, Percent(history::LimitLine(version, k)));
      // The lower line goes without a name, as the ± entry of the upper one stands for both in the
      // legend.
      AddLine(QString(), pen, from, to, Percent(history::LimitLine(version, -k)));
    }
    // The action limits stay in view even when all results lie close to the mean.
    low = std::min(low, Percent(history::LimitLine(version, -3)));
    high = std::max(high, Percent(history::LimitLine(version, 3)));
  }
  // Each result that breaks a rule, marked with its symbols: one series per
  // set of symbols, labelled with it.
  std::map<QString, QScatterSeries*> marks;
  for (std::size_t i = 0; i < sample.judgements.size() && i < sample.points.size(); ++i) {
    const history::ControlJudgement& judgement = sample.judgements[i];
    if (judgement.broken.IsEmpty()) continue;
    const QString symbols = Symbols(judgement.broken);
    // A reference into the map, where a new key starts as null; assigning to it below stores the
    // series for later results with the same symbols.
    QScatterSeries*& series = marks[symbols];
    if (series == nullptr) {
      const QColor colour =
          judgement.verdict == history::ControlVerdict::kWarning ? kWarningColour : kActionColour;
      series = new QScatterSeries;
      series->setName(symbols);
      series->setColor(colour);
      series->setBorderColor(colour);
      series->setMarkerSize(11);
      series->setPointLabelsFormat(symbols);
      series->setPointLabelsColor(colour);
      series->setPointLabelsVisible(true);
      series->setPointLabelsClipping(false);
    }
    // Has to happen before the points are moved out of `sample` below.
    series->append(static_cast<double>(i + 1), Value(sample.points[i].content));
  }
  PlotPoints(std::move(sample.points), low, high, mark);
  // The boundaries where a new version's limits take over, from top to
  // bottom of the plot.
  for (std::size_t r = 1; r < runs.size(); ++r) {
    auto* boundary = new QLineSeries;
    boundary->setName(QStringLiteral("New limits"));
    boundary->setPen(QPen(kBoundaryColour, 1.5, Qt::DashDotLine));
    // The zero-based index of the run's first result plus a half is midway to the result before
    // it: a run starting at index 7, place 8, has its boundary at 7.5. The axis range read next
    // was set by PlotPoints.
    const double x = static_cast<double>(runs[r].first) + 0.5;
    boundary->replace(QList<QPointF>{{x, content_axis_->min()}, {x, content_axis_->max()}});
    chart()->addSeries(boundary);
    boundary->attachAxis(order_axis_);
    boundary->attachAxis(content_axis_);
    chart()->legend()->markers(boundary).front()->setVisible(r == 1);
    drawn_.push_back(boundary);
  }
  for (const auto& [symbols, series] : marks) {
    // Added after PlotPoints so that the marks lie above the points; from here the chart owns
    // them, and drawn_ lets Clear take them back.
    chart()->addSeries(series);
    series->attachAxis(order_axis_);
    series->attachAxis(content_axis_);
    // The symbols on the chart say it; the legend would run too long.
    chart()->legend()->markers(series).front()->setVisible(false);
    // A mark covers its point, so it has to pass on hovering and clicks itself.
    connect(series, &QXYSeries::hovered, this, &ControlChartView::Hovered);
    connect(series, &QXYSeries::clicked, this, &ControlChartView::Clicked);
    drawn_.push_back(series);
  }
  chart()->setTitle(QStringLiteral("Control chart: %1").arg(sample.title.toHtmlEscaped()));
  const history::ControlJudgement latest =
      sample.judgements.empty() ? history::ControlJudgement{} : sample.judgements.back();
  const QString state = QString::fromStdString(history::ControlStateText(latest));
  setAccessibleDescription(state);
  summary_ = sample.title + QStringLiteral(": ") + state;
}

// The mean and the interval's ends are drawn as lines across all places, and the summary gives the
// same figures as text.
void ControlChartView::ShowReplicates(const QString& title, std::vector<ChartPoint> points,
                                      const history::ReplicateStatistics& statistics, char mark) {
  Clear();
  const double mean = Value(statistics.mean);
  const double half = Value(statistics.confidence_95);
  // Taken now because the points are moved away before the summary is built.
  const auto count = static_cast<double>(points.size());
  AddLine(QStringLiteral("Mean"), QPen(kMeanColour, 1.5), 1, count, mean);
  const QPen interval(kWarningColour, 1.5, Qt::DashLine);
  AddLine(QStringLiteral("95 % confidence interval"), interval, 1, count, mean + half);
  AddLine(QString(), interval, 1, count, mean - half);
  PlotPoints(std::move(points), mean - half, mean + half, mark);
  chart()->setTitle(QStringLiteral("Replicates: %1").arg(title.toHtmlEscaped()));
  // The bounds are worked out in whole thousandths, free of binary rounding: a mean of 99512 and a
  // half width of 34 give 99478, that is 99.478. The units go in unscaled, so both statistics must
  // carry three decimals.
  const history::FixedDecimal low = history::ThousandthsDecimal(
      (statistics.mean.negative ? -1 : 1) * static_cast<std::int64_t>(statistics.mean.units.Low()) -
      static_cast<std::int64_t>(statistics.confidence_95.units.Low()));
  const history::FixedDecimal high = history::ThousandthsDecimal(
      (statistics.mean.negative ? -1 : 1) * static_cast<std::int64_t>(statistics.mean.units.Low()) +
      static_cast<std::int64_t>(statistics.confidence_95.units.Low()));
  summary_ = QStringLiteral("%1: n = %2, mean = %3, 95 % confidence interval %4 to %5")
                 .arg(title)
                 .arg(statistics.n)
                 .arg(Percent(statistics.mean, mark), Percent(low, mark), Percent(high, mark));
  setAccessibleDescription(summary_);
}

void ControlChartView::MarkSelected(std::vector<qint64> ids) {
  // Replaces the former selection. Ids that are not in the chart are kept too, and are ringed if a
  // later chart holds them.
  selected_ids_ = std::unordered_set<qint64>(ids.cbegin(), ids.cend());
  RingSelected();
}

void ControlChartView::RingSelected() {
  QList<QPointF> rings;
  for (std::size_t i = 0; i < points_.size(); ++i) {
    if (selected_ids_.contains(points_[i].id)) {
      rings.append(QPointF(static_cast<double>(i + 1), Value(points_[i].content)));
    }
  }
  selected_->replace(rings);
}

// Only the place counts, not the content: 2.4 rounds to place 2, index 1, while 0.4 rounds to
// place 0 and gives nothing.
std::optional<qsizetype> ControlChartView::PointAt(const QPointF& value) const {
  const auto index = static_cast<qsizetype>(std::llround(value.x())) - 1;
  if (index < 0 || index >= PointCount()) return std::nullopt;
  return index;
}

// The index is not checked, so callers must pass one from 0 to PointCount() - 1.
QPoint ControlChartView::PointPosition(qsizetype index) const {
  const QPointF value(static_cast<double>(index + 1),
                      Value(points_[static_cast<std::size_t>(index)].content));
  return mapFromScene(chart()->mapToPosition(value, results_));
}

// Renders the live chart, changing it for the picture and then putting back its size, frame and
// stepped point. Rings of selected rows stay in the picture.
QImage ControlChartView::Picture(const QSize& size) {
  QImage picture(size, QImage::Format_RGB32);
  picture.fill(Qt::white);
  // Printed without the focus frame and the point the keys are on.
  const QPen frame = chart()->backgroundPen();
  // Read before the points are deselected, as it is needed to restore them at the end.
  const QList<int> stepped = results_->selectedPoints();
  chart()->setBackgroundPen(Qt::NoPen);
  results_->deselectAllPoints();
  const QSizeF shown = chart()->size();
  // Laid out at the picture's own size, the chart is drawn one to one instead of being scaled from
  // the window.
  chart()->resize(size);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  scene()->render(&painter, QRectF(QPointF(), size), QRectF(QPointF(), size));
  painter.end();
  chart()->resize(shown);
  chart()->setBackgroundPen(frame);
  results_->selectPoints(stepped);
  return picture;
}

// At most one point is marked, so the old mark goes first. The index must be that of a charted
// point.
void ControlChartView::StepTo(qsizetype index) {
  results_->deselectAllPoints();
  stepped_ = index;
  results_->selectPoint(static_cast<int>(index));
  QToolTip::showText(mapToGlobal(PointPosition(index)),
                     Qt::convertFromPlainText(points_[static_cast<std::size_t>(index)].note), this);
}

void ControlChartView::keyPressEvent(QKeyEvent* event) {
  const qsizetype last = PointCount() - 1;
  if (last < 0) {
    QChartView::keyPressEvent(event);
    return;
  }
  // Before the first key this is the latest result, and Left or Right then lands on it without
  // moving. With 5 points, the first Left goes to index 4 and the second to 3; the ends stop
  // further steps.
  const qsizetype at = stepped_.value_or(last);
  switch (event->key()) {
    case Qt::Key_Left:
      StepTo(std::max<qsizetype>(at - (stepped_ ? 1 : 0), 0));
      break;
    case Qt::Key_Right:
      StepTo(std::min(at + (stepped_ ? 1 : 0), last));
      break;
    case Qt::Key_Home:
      StepTo(0);
      break;
    case Qt::Key_End:
      StepTo(last);
      break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
      // Only a point the user has stepped to, and so seen, is picked.
      if (stepped_ && clicked_) clicked_(points_[static_cast<std::size_t>(at)].id);
      break;
    default:
      // Other keys keep the base class's handling, and its decision whether the event is accepted.
      QChartView::keyPressEvent(event);
      return;
  }
  event->accept();
}

void ControlChartView::focusInEvent(QFocusEvent* event) {
  QChartView::focusInEvent(event);
  // A frame in the palette's highlight shows where the keys go.
  chart()->setBackgroundPen(QPen(palette().color(QPalette::Highlight), 2));
}

// Forgets the point stepped to, so keys start again from the latest result when the focus returns.
void ControlChartView::focusOutEvent(QFocusEvent* event) {
  QChartView::focusOutEvent(event);
  chart()->setBackgroundPen(Qt::NoPen);
  results_->deselectAllPoints();
  stepped_.reset();
  QToolTip::hideText();
}

void ControlChartView::Hovered(const QPointF& value, bool entered) {
  const std::optional<qsizetype> index = PointAt(value);
  if (!entered || !index) {
    QToolTip::hideText();
    return;
  }
  // As plain text: a label is never read as markup.
  QToolTip::showText(QCursor::pos(),
                     Qt::convertFromPlainText(points_[static_cast<std::size_t>(*index)].note),
                     this);
}

// A position between two points counts for the nearer place. The point the keys are on does not
// change.
void ControlChartView::Clicked(const QPointF& value) {
  if (const std::optional<qsizetype> index = PointAt(value)) {
    if (clicked_) clicked_(points_[static_cast<std::size_t>(*index)].id);
  }
}

}  // namespace ui
