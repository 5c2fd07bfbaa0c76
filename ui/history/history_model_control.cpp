// The History model's control samples: their limits, their results, the
// corrective actions after rejections, and the rows pressed while an
// element was out of control.
#include "ui/history/history_model.h"

namespace ui {

namespace {

std::string Text(const QString& text) { return text.toStdString(); }

}  // namespace

history::ControlSamples HistoryModel::ControlSamples() { return store_.ReadControlSamples(); }

history::Insertion HistoryModel::AddControlSample(const QString& label, const QString& element,
                                                  const history::ControlLimits& first,
                                                  const QString& by) {
  return store_.AddControlSample(Text(label), Text(element), first, Text(by));
}

history::Insertion HistoryModel::AddControlLimits(std::int64_t sample_id,
                                                  const history::ControlLimits& version,
                                                  const QString& by) {
  return store_.AddControlLimits(sample_id, version, Text(by));
}

std::vector<history::RecordedResult> HistoryModel::LatestLiveResultsOfSample(const QString& label,
                                                                             const QString& element,
                                                                             std::size_t limit) {
  return store_.LatestLiveRowsOfSample(Text(label), Text(element), limit);
}

history::QcComments HistoryModel::QcCommentsOf(std::span<const std::int64_t> ids) {
  return store_.ReadQcComments(ids);
}

history::Outcome HistoryModel::AddQcComment(std::int64_t id, const QString& rules,
                                            const QString& comment, const QString& by) {
  return store_.AddQcComment(id, Text(rules), Text(comment), Text(by));
}

void HistoryModel::MarkUncontrolled(std::map<QString, std::int64_t> since) {
  if (since == uncontrolled_) return;
  uncontrolled_ = std::move(since);
  // Which rows change is the whole table's business: the marks follow
  // every row of an element from an id on.
  if (rowCount() > 0) {
    emit dataChanged(index(0, kContent), index(rowCount() - 1, kContent),
                     {Qt::DisplayRole, Qt::ToolTipRole, Qt::AccessibleDescriptionRole});
  }
}

bool HistoryModel::Uncontrolled(const history::RecordedResult& result) const {
  if (uncontrolled_.empty()) return false;
  const auto since = uncontrolled_.find(QString::fromStdString(result.result.element));
  return since != uncontrolled_.end() && result.id >= since->second;
}

QVariant HistoryModel::UncontrolledData(const history::RecordedResult& result, int role) const {
  if (role == Qt::DisplayRole) {
    return ShownCell(result, kContent) + QStringLiteral(" (not under control)");
  }
  // Grubbs' note, when it has one, after the mark.
  const QVariant note = MarkData(result, role);
  const QString mark = QStringLiteral("not under control");
  return note.isValid() ? mark + QStringLiteral("; ") + note.toString() : mark;
}

}  // namespace ui
