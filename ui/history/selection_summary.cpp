/*
 * Turns selected results into what is shown, copied, reported and charted. SummariseSelection
 * works from the results themselves and keeps the live ones in the summary; SummariseSums works
 * from totals already computed, so its summary carries no results and no marks. ClipboardTextOf
 * and ReportOf take a finished summary and read its live results in the order held there.
 * ChartPointsOf stands apart and takes the results directly.
 */
#include "ui/history/selection_summary.h"

#include <algorithm>

#include "history/column_headers.h"
#include "history/content_text.h"
#include "history/export_text.h"
#include "history/parallels.h"
#include "history/statistics_line.h"
#include "ui/history/history_model.h"
#include "ui/history/shown_values.h"

namespace ui {

namespace {

const QString kStatisticsHint =
    QStringLiteral("Select two or more rows of one element for their statistics.");

std::vector<history::HistoryRow> HistoryRowsOf(std::span<const history::RecordedResult> results) {
  std::vector<history::HistoryRow> rows;
  rows.reserve(results.size());
  for (const history::RecordedResult& result : results) rows.push_back(HistoryRowOf(result));
  return rows;
}

}  // namespace

history::HistoryRow HistoryRowOf(const history::RecordedResult& recorded) {
  const history::NewResult& result = recorded.result;
  // Filled by position, so the order here must match HistoryRow's members. The id is not passed
  // on; the code below finds its way back to a result by index.
  return {result.time,        result.element,  result.sample_mass,
          result.volume_edta, result.volume_x, history::HundredthsOf(result.content_hundredths),
          recorded.label};
}

SelectionSummary SummariseSelection(std::vector<history::RecordedResult> selected, char mark,
                                    const MethodLookup& method_of) {
  SelectionSummary summary;
  // Sorted by id, so that the rows and the copied text come out the same whatever order the
  // results arrive in.
  std::ranges::sort(selected, {}, &history::RecordedResult::id);
  for (history::RecordedResult& result : selected) {
    if (result.deleted_at) {
      summary.any_deleted = true;
    } else {
      summary.live.push_back(std::move(result));
    }
  }
  // Row i is made from live[i]. live must not be reordered or shortened after this, since the
  // marks are looked up by that index.
  const std::vector<history::HistoryRow> rows = HistoryRowsOf(summary.live);
  std::vector<std::size_t> all(rows.size());
  for (std::size_t i = 0; i < all.size(); ++i) all[i] = i;
  summary.replicates = history::SummariseReplicates(history::ReplicatesOf(rows, all));
  const std::optional<history::SampleParallels> sample = history::SampleParallelsOf(rows, all);
  // Read only for one sample's parallels: another selection shows no decision.
  const std::optional<history::ElementMethod> method =
      sample && method_of ? method_of(sample->element) : std::nullopt;
  const std::string line =
      history::StatisticsLine(summary.replicates, mark, method ? &*method : nullptr, sample);
  summary.line = line.empty() ? kStatisticsHint : QString::fromStdString(line);
  // With live ids 4, 9 and 12, a mark on row 2 goes to id 12.
  for (const history::GrubbsRowMark& found : history::GrubbsRowMarks(summary.replicates)) {
    summary.marks.emplace(summary.live[found.row].id, QString::fromStdString(found.note));
  }
  return summary;
}

SelectionSummary SummariseSums(const history::QuerySums& sums, bool any_deleted, char mark) {
  SelectionSummary summary;
  summary.any_deleted = any_deleted;
  if (!sums) {
    summary.line = QStringLiteral("The statistics could not be read: %1")
                       .arg(QString::fromStdString(sums.error));
    return summary;
  }
  summary.summed = sums.count;
  summary.replicates =
      history::SummariseSums({static_cast<std::size_t>(sums.count), sums.sum, sums.squares,
                              sums.smallest, sums.largest, sums.one_element});
  const std::string line = history::StatisticsLine(summary.replicates, mark);
  // An empty line means there are no statistics to state, so the hint takes its place.
  summary.line = line.empty() ? kStatisticsHint : QString::fromStdString(line);
  return summary;
}

QString ClipboardTextOf(const SelectionSummary& summary, char mark) {
  // A summary made from sums has no live results, so it copies as empty text.
  if (summary.live.empty()) return {};
  QString text = QString::fromStdString(history::ClipboardText(HistoryRowsOf(summary.live), mark));
  // A spreadsheet pastes the line into one cell, a line apart.
  if (summary.replicates.kind == history::SummaryKind::kStatistics) {
    // Other kinds of summary copy the rows alone, without their line.
    text += u'\n' + summary.line + u'\n';
  }
  return text;
}

ReplicateReport ReportOf(const SelectionSummary& summary, const QString& title,
                         const QString& printed_at) {
  ReplicateReport report;
  report.title = title;
  report.printed_at = printed_at;
  for (const std::string_view column : history::kColumnHeaders) {
    report.columns << QString::fromUtf8(column.data(), static_cast<qsizetype>(column.size()));
  }
  for (std::size_t row = 0; row < summary.live.size(); ++row) {
    const history::RecordedResult& result = summary.live[row];
    QStringList cells;
    for (int column = 0; column < static_cast<int>(history::kColumnHeaders.size()); ++column) {
      cells << HistoryModel::ShownCell(result, column);
    }
    report.rows.push_back(cells);
    // marked_rows holds places in report.rows, not ids: with ids 4, 9 and 12, and 12 marked, it
    // holds 2.
    if (summary.marks.contains(result.id)) report.marked_rows.push_back(static_cast<int>(row));
  }
  report.statistics = summary.line;
  return report;
}

std::vector<ChartPoint> ChartPointsOf(const QString& element,
                                      std::span<const history::RecordedResult> results) {
  std::vector<ChartPoint> points;
  points.reserve(results.size());
  for (const history::RecordedResult& result : results) {
    // The number is taken before the point is added, so the first result is 1. It follows the
    // order given, as nothing is sorted here.
    QString note = QStringLiteral("Result %1 of %2: %3, %4 %")
                       .arg(points.size() + 1)
                       .arg(Isolated(element), HistoryModel::ShownCell(result, HistoryModel::kTime),
                            HistoryModel::ShownCell(result, HistoryModel::kContent));
    if (!result.label.empty()) {
      note +=
          QStringLiteral(", sample %1").arg(HistoryModel::ShownCell(result, HistoryModel::kSample));
    }
    points.push_back(
        {result.id, history::HundredthsOf(result.result.content_hundredths), TooltipLines(note)});
  }
  return points;
}

}  // namespace ui
