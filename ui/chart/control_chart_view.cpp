/*
 * Charts one element's results and lets mouse and keys pick them. ShowResults works out the limits
 * first, then either leaves the chart empty through ShowNothing, with the reason as its title, or
 * refills the series, axes and description. The point at index i of points_ is drawn at x = i + 1;
 * drawing, hovering, clicking, stepping and ringing share that rule, so a change to it must be
 * made in all of them. The selected ids are kept apart from the points and outlast a change of
 * element.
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

#include "history/replicate_statistics.h"

namespace ui {

namespace {

// Quality-control charts draw the warning limits amber and the action
// limits red; the mean is the centre line.
const QColor kResultColour(0x1f, 0x4e, 0x9a);
const QColor kMeanColour(0x2e, 0x7d, 0x32);
const QColor kWarningColour(0xe0, 0x8a, 0x00);
const QColor kActionColour(0xc6, 0x28, 0x28);
const QColor kStepColour(0x00, 0x00, 0x00);

// The units are scaled down by the number of decimals: 12345 units with 3 decimals give 12.345.
// The double only places things on the chart; the zone of a result is decided from the original
// values.
double Value(const history::FixedDecimal& level) {
  const double magnitude =
      static_cast<double>(level.units.Low()) / std::pow(10.0, static_cast<double>(level.decimals));
  return level.negative ? -magnitude : magnitude;
}

double Value(const history::Hundredths& content) {
  const double magnitude = static_cast<double>(content.magnitude) / 100.0;
  return content.negative ? -magnitude : magnitude;
}

// Whole numbers of results between ticks on the order axis: 1, 2 or 5
// times a power of ten, about eight ticks in all.
// The step between an axis's ticks: 1, 2 or 5 times a power of ten, no
// finer than `finest`, with at most `most` steps over `span`.
double TickStep(double span, double finest, int most) {
  // Tries 1, 2 and 5 times the step, then moves on to the next power of ten. A span of 30 with
  // finest 1 and most 8 gives 30, 15 and then 6 steps, so the answer is 5. Both `finest` and
  // `most` must be above zero for the loop to end; a span of zero returns `finest`.
  double step = finest;
  while (true) {
    for (const double factor : {1.0, 2.0, 5.0}) {
      if (span / (step * factor) <= most) return step * factor;
    }
    step *= 10;
  }
}

QLineSeries* LimitLine(const QString& name, const QColor& colour, Qt::PenStyle style) {
  auto* line = new QLineSeries;
  line->setName(name);
  QPen pen(colour, 1.5, style);
  line->setPen(pen);
  return line;
}

QScatterSeries* Highlight(const QString& name, const QColor& colour) {
  auto* points = new QScatterSeries;
  points->setName(name);
  points->setColor(colour);
  points->setBorderColor(colour);
  points->setMarkerSize(11);
  return points;
}

}  // namespace

ControlChartView::ControlChartView(QWidget* parent)
    : QChartView(new QChart, parent),
      results_(new QLineSeries),
      beyond_warning_(Highlight(QStringLiteral("Beyond warning"), kWarningColour)),
      beyond_action_(Highlight(QStringLiteral("Beyond action"), kActionColour)),
      mean_(LimitLine(QStringLiteral("Mean"), kMeanColour, Qt::SolidLine)),
      warning_low_(LimitLine(QStringLiteral("Warning limits ±2s"), kWarningColour, Qt::DashLine)),
      warning_high_(LimitLine(QString(), kWarningColour, Qt::DashLine)),
      action_low_(LimitLine(QStringLiteral("Action limits ±3s"), kActionColour, Qt::DashLine)),
      action_high_(LimitLine(QString(), kActionColour, Qt::DashLine)),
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
  order_axis_->setTickType(QValueAxis::TicksDynamic);
  // Dynamic ticks count from the anchor: an interval of 5 puts them at 1, 6, 11 and so on,
  // starting with the first result.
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
  for (QXYSeries* series : std::initializer_list<QXYSeries*>{
           action_low_, action_high_, warning_low_, warning_high_, mean_, results_, beyond_warning_,
           beyond_action_, selected_}) {
    // The chart takes ownership of the series here. Both axes must already be on the chart, as
    // above, or the series could not be attached to them.
    chart->addSeries(series);
    series->attachAxis(order_axis_);
    series->attachAxis(content_axis_);
  }
  // One legend entry per pair of limits; the rings match the table's
  // selection and need none.
  for (QXYSeries* unlisted :
       std::initializer_list<QXYSeries*>{warning_high_, action_high_, selected_}) {
    // A series has a legend marker only once it is on the chart, so this has to follow the loop
    // above.
    chart->legend()->markers(unlisted).front()->setVisible(false);
  }
  // The rings are connected too, since they lie over the points and would otherwise keep the mouse
  // from them. The limit and mean lines answer neither hovering nor clicking.
  for (QXYSeries* series :
       std::initializer_list<QXYSeries*>{results_, beyond_warning_, beyond_action_, selected_}) {
    connect(series, &QXYSeries::hovered, this, &ControlChartView::Hovered);
    connect(series, &QXYSeries::clicked, this, &ControlChartView::Clicked);
  }
  // Wide enough for the legend's entries whole, which Qt Charts would cut
  // short: each is its marker and text, with room around them.
  const QFontMetrics legend_font(chart->legend()->font());
  int legend_width = 0;
  for (const QXYSeries* listed : std::initializer_list<const QXYSeries*>{
           action_low_, warning_low_, mean_, results_, beyond_warning_, beyond_action_}) {
    legend_width += legend_font.horizontalAdvance(listed->name()) + 2 * legend_font.height();
  }
  setMinimumWidth(legend_width + 40);
  ShowNothing(QString());
}

// Leaves selected_ids_ alone, so that the rows selected in the table are ringed again when the
// next results are shown. The stepped index has to go, because it counts into the points dropped
// here.
void ControlChartView::Clear() {
  points_.clear();
  stepped_.reset();
  results_->deselectAllPoints();
  for (QXYSeries* series : std::initializer_list<QXYSeries*>{
           results_, beyond_warning_, beyond_action_, mean_, warning_low_, warning_high_,
           action_low_, action_high_, selected_}) {
    series->clear();
  }
}

void ControlChartView::ShowNothing(const QString& why) {
  Clear();
  chart()->setTitle(why.toHtmlEscaped());
  chart()->legend()->setVisible(false);
  order_axis_->setVisible(false);
  content_axis_->setVisible(false);
  // Summary() returns this text, so it is kept as given, while the title above needs it escaped.
  setAccessibleDescription(why);
}

void ControlChartView::SetLimitLine(QLineSeries* line, const history::FixedDecimal& level,
                                    qsizetype count) {
  const double y = Value(level);
  // The line runs half a place beyond the first and last results, exactly the range of the order
  // axis: 10 results give 0.5 to 10.5.
  line->replace(QList<QPointF>{{0.5, y}, {static_cast<double>(count) + 0.5, y}});
}

void ControlChartView::ShowResults(const QString& element, std::vector<ChartPoint> points,
                                   char mark) {
  std::vector<history::Hundredths> contents;
  contents.reserve(points.size());
  for (const ChartPoint& point : points) contents.push_back(point.content);
  const std::optional<history::ControlLimits> limits = history::ControlLimitsOf(contents);
  if (!limits) {
    // The highest content is written with the decimal mark in use, so a comma gives "99,99".
    const QString highest = QStringLiteral("99") + QChar::fromLatin1(mark) + QStringLiteral("99");
    const auto outside =
        std::count_if(contents.cbegin(), contents.cend(), [](const history::Hundredths& content) {
          return content.negative || content.magnitude >= history::kContentLimitHundredths;
        });
    // With fewer than two results the general message below applies, even if the one result is
    // outside the range. Five results with one outside read "1 of its 5 results is outside".
    if (contents.size() >= 2 && outside > 0) {
      // Leaving such a result out would move the limits without a word.
      const QString which =
          outside == 1 ? QStringLiteral("1 of its %1 results is outside").arg(contents.size())
                       : QStringLiteral("%1 of its %2 results are outside")
                             .arg(outside)
                             .arg(contents.size());
      // The three texts are filled in by one call, so that a "%2" inside an element's own text is
      // not taken for a placeholder.
      ShowNothing(QStringLiteral("%1: the control chart takes results from 0 to %2 % only; %3.")
                      .arg(element, highest, which));
    } else {
      ShowNothing(QStringLiteral("%1: the control chart needs two or more results from 0 to %2 %.")
                      .arg(element, highest));
    }
    return;
  }
  // Also forgets the point the keys were on, whose index belonged to the earlier results.
  Clear();
  QList<QPointF> all;
  QList<QPointF> warning;
  QList<QPointF> action;
  all.reserve(static_cast<qsizetype>(points.size()));
  // Starting from the action limits keeps both of them in view; results beyond them widen the
  // range. Limits of 10 and 20 with a result of 22 give 10 to 22.
  double low = Value(limits->action_low);
  double high = Value(limits->action_high);
  for (std::size_t i = 0; i < points.size(); ++i) {
    const QPointF at(static_cast<double>(i + 1), Value(points[i].content));
    all.append(at);
    low = std::min(low, at.y());
    high = std::max(high, at.y());
    // A result beyond the action limits goes into that list alone, not into the warning list as
    // well. Every result is in `all`, so the joining line runs through the highlighted ones too.
    switch (history::ZoneOf(*limits, points[i].content)) {
      case history::ControlZone::kBeyondAction:
        action.append(at);
        break;
      case history::ControlZone::kBeyondWarning:
        warning.append(at);
        break;
      case history::ControlZone::kWithin:
        break;
    }
  }
  // From here on `points` is moved from and must not be read; the count comes from points_, and
  // RingSelected below needs points_ already filled.
  points_ = std::move(points);
  const auto count = static_cast<qsizetype>(points_.size());
  results_->replace(all);
  beyond_warning_->replace(warning);
  beyond_action_->replace(action);
  SetLimitLine(mean_, limits->mean, count);
  SetLimitLine(warning_low_, limits->warning_low, count);
  SetLimitLine(warning_high_, limits->warning_high, count);
  SetLimitLine(action_low_, limits->action_low, count);
  SetLimitLine(action_high_, limits->action_high, count);
  RingSelected();

  // Numbers on the axes with the mark in use, never grouped.
  QLocale numbers = mark == ',' ? QLocale(QLocale::German) : QLocale::c();
  numbers.setNumberOptions(QLocale::OmitGroupSeparator);
  chart()->setLocale(numbers);
  chart()->setLocalizeNumbers(true);
  // The least margin of 0.01 gives the axis some height when all results and limits are equal. For
  // 10 to 20 the margin is 0.8, so the axis runs from 9.2 to 20.8, and its span of 11.6 gets ticks
  // every 2.
  const double margin = std::max((high - low) * 0.08, 0.01);
  order_axis_->setRange(0.5, static_cast<double>(count) + 0.5);
  // Thirty results get a tick at every fifth one; up to eight get one each.
  order_axis_->setTickInterval(TickStep(static_cast<double>(count), 1, 8));
  content_axis_->setRange(low - margin, high + margin);
  // Ticks on whole hundredths, so that no two labels read the same.
  content_axis_->setTickInterval(TickStep(high - low + 2 * margin, 0.01, 6));
  order_axis_->setVisible(true);
  content_axis_->setVisible(true);
  chart()->legend()->setVisible(true);
  // The title is drawn as rich text: an element's text is shown as typed.
  chart()->setTitle(QStringLiteral("Control chart: %1").arg(element.toHtmlEscaped()));
  setAccessibleDescription(QString::fromStdString(
      history::ControlChartSummary(element.toStdString(), *limits, contents, mark)));
}

void ControlChartView::MarkSelected(std::vector<qint64> ids) {
  // Replaces the earlier selection. Ids without a point on the chart are kept as well and are
  // ringed once results containing them are shown.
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

std::optional<qsizetype> ControlChartView::PointAt(const QPointF& value) const {
  // Rounds to the nearest place, so a position on the line between two points still finds one: x =
  // 2.7 gives place 3, index 2. An x of 0.4 gives index -1 and so no point.
  const auto index = static_cast<qsizetype>(std::llround(value.x())) - 1;
  if (index < 0 || index >= PointCount()) return std::nullopt;
  return index;
}

// The index must be within points_; it is not checked here. The result is in the view's own
// coordinates, which StepTo turns into screen coordinates for the note.
QPoint ControlChartView::PointPosition(qsizetype index) const {
  const QPointF value(static_cast<double>(index + 1),
                      Value(points_[static_cast<std::size_t>(index)].content));
  return mapFromScene(chart()->mapToPosition(value, results_));
}

// Draws the live chart itself, so whatever is changed for the picture is saved first and put back
// afterwards. The rings of selected rows are left in the picture.
QImage ControlChartView::Picture(const QSize& size) {
  QImage picture(size, QImage::Format_RGB32);
  picture.fill(Qt::white);
  // Printed without the focus frame and the point the keys are on.
  const QPen frame = chart()->backgroundPen();
  const QList<int> stepped = results_->selectedPoints();
  chart()->setBackgroundPen(Qt::NoPen);
  results_->deselectAllPoints();
  const QSizeF shown = chart()->size();
  // Resizing lays the chart out anew for the picture's size, instead of stretching what is on
  // screen. Source and target rectangles are then equal, so one scene unit is one pixel.
  chart()->resize(size);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  scene()->render(&painter, QRectF(QPointF(), size), QRectF(QPointF(), size));
  // The painter has to let go of the image before it is returned.
  painter.end();
  chart()->resize(shown);
  chart()->setBackgroundPen(frame);
  results_->selectPoints(stepped);
  return picture;
}

// Needs a valid index, which keyPressEvent ensures by clamping. The earlier point is deselected
// first so that only one is marked at a time.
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
  // Before the first step, Left and Right both land on the last point without moving on. With five
  // points the first Left shows index 4 and the next one index 3; at either end the position stays
  // put.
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
      // The base class decides whether such a key is accepted, so this returns before the accept()
      // below.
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

void ControlChartView::focusOutEvent(QFocusEvent* event) {
  QChartView::focusOutEvent(event);
  chart()->setBackgroundPen(Qt::NoPen);
  // Leaving the chart ends the stepping: when the focus returns, Left or Right begins at the last
  // point again. The rings of selected rows stay.
  results_->deselectAllPoints();
  stepped_.reset();
  QToolTip::hideText();
}

// Called both when the mouse reaches a point or the results line and when it leaves; leaving hides
// the note.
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

// Reports the id of the point, not its index, through the same callback as Enter and Space. The
// callback is tested first because calling an empty std::function throws.
void ControlChartView::Clicked(const QPointF& value) {
  if (const std::optional<qsizetype> index = PointAt(value)) {
    if (clicked_) clicked_(points_[static_cast<std::size_t>(*index)].id);
  }
}

}  // namespace ui
