#pragma once

#include <QChartView>
#include <QImage>
#include <QString>
#include <optional>
#include <unordered_set>
#include <vector>

#include "history/control_limits.h"
#include "ui/history/history_extension.h"

class QLineSeries;
class QScatterSeries;
class QValueAxis;

namespace ui {

// An individuals control chart of one element's results in the order
// pressed: the points joined by a line, the mean, the warning limits
// (mean ± 2 s) and the action limits (mean ± 3 s). Points beyond a limit
// are drawn larger in the limit's colour. Hovering a point shows its note;
// clicking it tells whoever asked. With the focus, Left, Right, Home and End
// step through the points, each shown with its note, and Enter or Space
// picks one as a click does. The points of the rows selected in the table
// are ringed. For screen readers it is "Control chart", described by its
// figures.
class ControlChartView : public QChartView, public ControlChart {
 public:
  explicit ControlChartView(QWidget* parent = nullptr);

  QWidget* Widget() override { return this; }

  void ShowResults(const QString& element, std::vector<ChartPoint> points, char mark) override;
  void ShowNothing(const QString& why) override;
  QString Summary() const override { return accessibleDescription(); }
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
  void SetLimitLine(QLineSeries* line, const history::FixedDecimal& level, qsizetype count);
  void Clear();
  // Rings the charted points whose ids are selected.
  void RingSelected();

  std::vector<ChartPoint> points_;
  std::function<void(qint64)> clicked_;
  // The point the keys are on; none before the first key.
  std::optional<qsizetype> stepped_;
  QLineSeries* results_;
  QScatterSeries* beyond_warning_;
  QScatterSeries* beyond_action_;
  QLineSeries* mean_;
  QLineSeries* warning_low_;
  QLineSeries* warning_high_;
  QLineSeries* action_low_;
  QLineSeries* action_high_;
  QScatterSeries* selected_;
  std::unordered_set<qint64> selected_ids_;
  QValueAxis* order_axis_;
  QValueAxis* content_axis_;
};

}  // namespace ui
