#pragma once

#include <QChartView>
#include <QImage>
#include <QString>
#include <optional>
#include <unordered_set>
#include <vector>

#include "ui/history/history_extension.h"

class QLineSeries;
class QScatterSeries;
class QValueAxis;
class QXYSeries;

namespace ui {

// The History window's chart of results in the order pressed, the points
// joined by a line. For a control sample (Levey-Jennings): each version's
// mean and mean ± 1, 2 and 3 s over the results it judged, a dash-dot line
// where a new version starts, and each result that breaks a rule marked
// with the rule's symbol (1₂ₛ amber, a warning; the rejections red); its
// accessible description is the state after the latest result ("in
// control", "warning: 1-2s", "out of control: 2-2s"). For one sample's
// replicates: their mean and its 95 % confidence interval. Hovering a point
// shows its note; clicking it tells whoever asked. With the focus, Left,
// Right, Home and End step through the points, each shown with its note,
// and Enter or Space picks one as a click does. The points of the rows
// selected in the table are ringed. For screen readers it is "Control
// chart".
class ControlChartView : public QChartView, public ControlChart {
 public:
  explicit ControlChartView(QWidget* parent = nullptr);

  QWidget* Widget() override { return this; }

  void ShowControlSample(ControlSampleChart sample, char mark) override;
  void ShowReplicates(const QString& title, std::vector<ChartPoint> points,
                      const history::ReplicateStatistics& statistics, char mark) override;
  void ShowNothing(const QString& why) override;
  QString Summary() const override { return summary_; }
  qsizetype PointCount() const override { return static_cast<qsizetype>(points_.size()); }
  QPoint PointPosition(qsizetype index) const override;
  QImage Picture(const QSize& size) override;
  void OnPointClicked(std::function<void(qint64)> clicked) override {
    clicked_ = std::move(clicked);
  }
  void MarkSelected(std::vector<qint64> ids) override;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  // Marks the point stepped to by key and shows its note beside it.
  void StepTo(qsizetype index);
  void Hovered(const QPointF& value, bool entered);
  void Clicked(const QPointF& value);
  // The point nearest to a position on the order axis, if any.
  std::optional<qsizetype> PointAt(const QPointF& value) const;
  // A horizontal line from one point's place to another's (1-based, the
  // ends half a place out), drawn until the next chart.
  QLineSeries* AddLine(const QString& name, const QPen& pen, double from, double to, double y);
  // The points as the line of results, and the axes around them and `low`
  // to `high`, with numbers in `mark`.
  void PlotPoints(std::vector<ChartPoint> points, double low, double high, char mark);
  void Clear();
  // Rings the charted points whose ids are selected.
  void RingSelected();

  // What the report prints beside the chart's picture.
  QString summary_;
  std::vector<ChartPoint> points_;
  std::function<void(qint64)> clicked_;
  // The point the keys are on; none before the first key.
  std::optional<qsizetype> stepped_;
  QLineSeries* results_;
  QScatterSeries* selected_;
  // The lines and rule marks of the chart shown, made for it.
  std::vector<QXYSeries*> drawn_;
  std::unordered_set<qint64> selected_ids_;
  QValueAxis* order_axis_;
  QValueAxis* content_axis_;
};

}  // namespace ui
