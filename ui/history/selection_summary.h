#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "history/element_method.h"
#include "history/history_row.h"
#include "history/replicate_statistics.h"
#include "history/result_row.h"
#include "history/row_query.h"
#include "ui/history/history_extension.h"

namespace ui {

// What a selection of the History table means, as plain data made from
// the results themselves: the statistics line, the results Grubbs' test
// names, the text Copy puts on the clipboard and the printed report.
// Deleted results shown greyed are in none of them.
struct SelectionSummary {
  std::vector<history::RecordedResult> live;  // in the order pressed
  // The live rows the store added up instead, none of them in `live`.
  std::int64_t summed = 0;
  bool any_deleted = false;
  history::ReplicateSummary replicates;
  QString line;                           // the statistics line, or what to select for one
  std::map<std::int64_t, QString> marks;  // Grubbs' findings by result id, with their notes
};

// The method the lab set for an element, if any.
using MethodLookup = std::function<std::optional<history::ElementMethod>(const std::string&)>;

// `selected` in any order, live and deleted. When the live rows are one
// sample's parallels (one element, one label) and `method_of` gives their
// element's method, the line ends with the method's decision and final
// result.
SelectionSummary SummariseSelection(std::vector<history::RecordedResult> selected, char mark,
                                    const MethodLookup& method_of = {});

// The same from the store's sums over every live row shown (a selection of
// all of them), `any_deleted` when deleted rows are shown among them: the
// line without the rows in memory, and no rows named by Grubbs' test.
SelectionSummary SummariseSums(const history::QuerySums& sums, bool any_deleted, char mark);

history::HistoryRow HistoryRowOf(const history::RecordedResult& result);

// The live rows as tab-separated text under the header row, and their
// statistics line below when they are replicates, as a lab notebook keeps
// them.
QString ClipboardTextOf(const SelectionSummary& summary, char mark);

// The report of the live rows; the chart is the caller's.
ReplicateReport ReportOf(const SelectionSummary& summary, const QString& title,
                         const QString& printed_at);

// The points of an element's control chart, with the note each shows.
std::vector<ChartPoint> ChartPointsOf(const QString& element,
                                      std::span<const history::RecordedResult> results);

}  // namespace ui
