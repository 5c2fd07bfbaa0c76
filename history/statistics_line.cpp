/*
 * Renders a replicate summary as display text. StatisticsLine picks a sentence or the row of
 * figures by the summary's kind, and GrubbsRowNote words the same verdict for a single row; both
 * give an empty string when there is nothing to say.
 */
#include "history/statistics_line.h"

namespace history {

namespace {

std::string GrubbsText(const GrubbsFinding& finding, char mark) {
  // The finding holds whole hundredths, so with two decimals and a point as mark 1542 reads 15.42.
  const std::string content = FormatFixed({false, finding.hundredths, 2}, mark) + " %";
  switch (finding.verdict) {
    case GrubbsVerdict::kOutlier:
      return "Grubbs: " + content + " is an outlier (1 %)";
    case GrubbsVerdict::kStraggler:
      return "Grubbs: " + content + " is a straggler (5 %)";
    case GrubbsVerdict::kNone:
      break;
  }
  return "Grubbs: no straggler";
}

}  // namespace

std::string StatisticsLine(const ReplicateSummary& summary, char mark) {
  switch (summary.kind) {
    case SummaryKind::kTooFew:
      return {};
    case SummaryKind::kMixedElements:
      return "The selected rows are for different elements; select rows of one element.";
    case SummaryKind::kOutOfRange:
      // The std::string comes first so that adding mark appends a character; on a bare literal it
      // would offset the pointer.
      return std::string("No statistics: they take contents from 0 to 99") + mark +
             "99 % and at most 10 000 000 rows.";
    case SummaryKind::kStatistics:
      break;
  }
  // Relies on SummariseReplicates setting the optional whenever the kind is kStatistics.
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
  return line;
}

std::string GrubbsRowNote(const ReplicateSummary& summary) {
  // The first test also covers the other kinds, which carry no statistics.
  if (!summary.statistics || !summary.statistics->grubbs) {
    return {};
  }
  switch (summary.statistics->grubbs->verdict) {
    case GrubbsVerdict::kOutlier:
      return "Grubbs' test: an outlier (1 %)";
    case GrubbsVerdict::kStraggler:
      return "Grubbs' test: a straggler (5 %)";
    case GrubbsVerdict::kNone:
      break;
  }
  // With kNone the row gets no note, whereas StatisticsLine still says there is no straggler.
  return {};
}

}  // namespace history
