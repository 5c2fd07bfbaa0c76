#pragma once

#include <QChartView>
#include <QImage>
#include <QString>
#include <optional>
#include <vector>

#include "history/content_text.h"
#include "history/control_limits.h"

class QLineSeries;
class QScatterSeries;
class QValueAxis;

namespace ui {

// One result on the chart: its row in the record, its content, and what
// hovering it shows (its date, content and sample label).
struct ChartPoint {
  qint64 id = 0;
  history::Hundredths content;
  QString note;
};

// An individuals control chart of one element's results in the order
// pressed: the points joined by a line, the mean, the warning limits
// (mean ± 2 s) and the action limits (mean ± 3 s). Points beyond a limit
// are drawn larger in the limit's colour. Hovering a point shows its note;
// clicking it tells PointClicked. For screen readers it is "Control chart",
// described by its figures.
class ControlChartView : public QChartView {
  Q_OBJECT

 public:
  explicit ControlChartView(QWidget* parent = nullptr);

  // Charts these results with numbers in `mark`; with fewer than two, or
  // contents beyond the statistics' bounds, says so instead.
  void ShowResults(const QString& element, std::vector<ChartPoint> points, char mark);
  // An empty chart that says why.
  void ShowNothing(const QString& why);

  // What the accessible description says: the summary, or why there is none.
  QString Summary() const { return accessibleDescription(); }
  qsizetype PointCount() const { return static_cast<qsizetype>(points_.size()); }
  // Where a point is drawn, in the view's coordinates.
  QPoint PointPosition(qsizetype index) const;
  // The chart drawn at `size`, white behind it, for a printed report.
  QImage Picture(const QSize& size);

 signals:
  void PointClicked(qint64 id);

 private:
  void Hovered(const QPointF& value, bool entered);
  void Clicked(const QPointF& value);
  // The point nearest to a position on the order axis, if any.
  std::optional<qsizetype> PointAt(const QPointF& value) const;
  void SetLimitLine(QLineSeries* line, const history::FixedDecimal& level, qsizetype count);
  void Clear();

  std::vector<ChartPoint> points_;
  QLineSeries* results_;
  QScatterSeries* beyond_warning_;
  QScatterSeries* beyond_action_;
  QLineSeries* mean_;
  QLineSeries* warning_low_;
  QLineSeries* warning_high_;
  QLineSeries* action_low_;
  QLineSeries* action_high_;
  QValueAxis* order_axis_;
  QValueAxis* content_axis_;
};

}  // namespace ui
