/*
 * Words a replicate summary for display: one line of figures or the reason there are none, and a
 * note for each row Grubbs' test names. StatisticsLine chooses by the summary's kind, then appends
 * the figures in order, taking the Grubbs part from GrubbsText, which words each finding through
 * FindingText. GrubbsRowMarks reads the same findings by row instead. The statistics arrive
 * already rounded, and `mark` is the decimal mark put into them.
 */
#include "history/statistics_line.h"

#include <algorithm>

namespace history {

namespace {

std::string FindingText(const GrubbsFinding& finding, char mark) {
  // The finding holds whole hundredths of a percent, hence two decimals: 1234 with a comma as mark
  // reads "12,34 %".
  const std::string content = FormatFixed({false, finding.hundredths, 2}, mark) + " %";
  const bool outlier = finding.verdict == GrubbsVerdict::kOutlier;
  if (finding.rows.size() == 1) {
    return content + (outlier ? " is an outlier (1 %)" : " is a straggler (5 %)");
  }
  return content + " (" + std::to_string(finding.rows.size()) + " results) are " +
         (outlier ? "outliers (1 %)" : "stragglers (5 %)");
}

std::string GrubbsText(const GrubbsOutcome& outcome, char mark) {
  switch (outcome.scope) {
    case GrubbsScope::kTooMany:
      return "Grubbs: not applied (more than " + std::to_string(kGrubbsMaxRows) + " results)";
    case GrubbsScope::kAllEqual:
      return "Grubbs: all results equal";
    case GrubbsScope::kApplied:
      break;
  }
  if (outcome.findings.empty()) {
    return "Grubbs: no straggler";
  }
  std::string text = "Grubbs: ";
  // The summary tests the smallest content before the largest, so with two findings the low one is
  // worded first.
  for (std::size_t i = 0; i < outcome.findings.size(); ++i) {
    if (i > 0) text += "; ";
    text += FindingText(outcome.findings[i], mark);
  }
  return text;
}

}  // namespace

std::string StatisticsLine(const ReplicateSummary& summary, char mark, const ElementMethod* method,
                           const std::optional<SampleParallels>& sample) {
  switch (summary.kind) {
    case SummaryKind::kTooFew:
      return {};
    case SummaryKind::kMixedElements:
      return "The selected rows are for different elements; select rows of one element.";
    case SummaryKind::kOutOfRange:
      return std::string("No statistics: they take contents from 0 to 99") + mark +
             "99 % and at most 10 000 000 rows.";
    case SummaryKind::kStatistics:
      break;
  }
  // Just kStatistics gets this far, the one kind for which the summary carries statistics; the
  // dereference relies on that.
  const ReplicateStatistics& statistics = *summary.statistics;
  std::string line = "n = " + std::to_string(statistics.n);
  line += "   mean = " + FormatFixed(statistics.mean, mark) + " %";
  line += "   s = " + FormatFixed(statistics.standard_deviation, mark) + " %";
  if (statistics.rsd_percent) {
    line += "   RSD = " + FormatFixed(*statistics.rsd_percent, mark) + " %";
  }
  line += "   95 % CI \u00B1" + FormatFixed(statistics.confidence_95, mark) + " %";
  if (statistics.grubbs) {
    line += "   " + GrubbsText(*statistics.grubbs, mark);
  }
  if (method && sample) {
    line += "   " + ParallelsText(*method, sample->hundredths, mark);
  }
  return line;
}

std::vector<GrubbsRowMark> GrubbsRowMarks(const ReplicateSummary& summary) {
  std::vector<GrubbsRowMark> marks;
  if (!summary.statistics || !summary.statistics->grubbs) {
    return marks;
  }
  // Rows are positions in the replicates that were summarised; a summary made from sums names none
  // and so gives no marks.
  for (const GrubbsFinding& finding : summary.statistics->grubbs->findings) {
    const std::string note = finding.verdict == GrubbsVerdict::kOutlier
                                 ? "Grubbs' test: an outlier (1 %)"
                                 : "Grubbs' test: a straggler (5 %)";
    for (std::size_t row : finding.rows) marks.push_back({row, note});
  }
  // Findings come by content, not by row: a low one in row 4 and a high one in rows 1 and 3 give
  // 4, 1, 3, sorted here to 1, 3, 4.
  std::sort(marks.begin(), marks.end(),
            [](const GrubbsRowMark& a, const GrubbsRowMark& b) { return a.row < b.row; });
  return marks;
}

}  // namespace history
