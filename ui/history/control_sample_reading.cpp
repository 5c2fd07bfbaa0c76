/*
 * Gathers what the control sample window shows for one sample: chart data, limits, findings and
 * the present state. The latest results are fetched and judged against the sample's limit
 * versions, then comments are looked up for those that broke a rule and woven into the findings
 * and the chart notes. Results, judgements and chart points are parallel lists joined by index, so
 * none may be filtered or reordered on its own.
 */
#include "ui/history/control_sample_reading.h"

#include <map>
#include <vector>

#include "history/content_text.h"
#include "history/westgard_rules.h"
#include "ui/history/control_samples_dialog.h"
#include "ui/history/history_model.h"
#include "ui/history/selection_summary.h"

namespace ui {

namespace {

QString Text(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Anything but a warning reads as a rejection, so call it only for a judgement with a broken rule.
QString Verdict(history::ControlVerdict verdict) {
  return verdict == history::ControlVerdict::kWarning ? QStringLiteral("warning")
                                                      : QStringLiteral("rejection");
}

}  // namespace

QString ControlSampleName(const history::ControlSample& sample) {
  return QStringLiteral("%1 (%2)").arg(Text(sample.label), Text(sample.element));
}

ControlSampleReading ReadControlSample(HistoryModel& model, const history::ControlSample& sample,
                                       std::size_t limit, char mark) {
  ControlSampleReading reading;
  const QString name = ControlSampleName(sample);
  const std::vector<history::RecordedResult> results =
      model.LatestLiveResultsOfSample(Text(sample.label), Text(sample.element), limit);
  std::vector<history::ControlResult> judged;
  judged.reserve(results.size());
  for (const history::RecordedResult& result : results) {
    judged.push_back({history::HundredthsOf(result.result.content_hundredths), result.result.time});
  }
  // The versions must be in the chart before the judging below, which takes them from there.
  for (const history::ControlLimits& version : sample.versions) {
    reading.chart.versions.push_back(version.limits);
    reading.limits << LimitsText(version.limits, mark);
  }
  reading.chart.title = name;
  reading.chart.judgements = history::JudgeControlResults(reading.chart.versions, judged);
  reading.chart.points = ChartPointsOf(Text(sample.element), results);

  // Only the results that broke a rule can have comments.
  std::vector<std::int64_t> broken;
  for (std::size_t i = 0; i < results.size(); ++i) {
    if (!reading.chart.judgements[i].broken.IsEmpty()) broken.push_back(results[i].id);
  }
  const history::QcComments comments = model.QcCommentsOf(broken);
  // A failed lookup is reported in the error field and does not end the reading; state and
  // findings are still filled in.
  if (!comments) reading.error = Text(comments.error);
  std::map<std::int64_t, QStringList> comments_of;
  // One result can have several comments; they are kept in the order received.
  for (const history::QcComment& comment : comments.comments) {
    comments_of[comment.result_id]
        << QStringLiteral("corrective action (%1, %2): %3")
               .arg(Text(comment.by), Text(comment.time), Text(comment.comment));
  }

  for (std::size_t i = 0; i < results.size(); ++i) {
    const history::ControlJudgement& judgement = reading.chart.judgements[i];
    if (judgement.broken.IsEmpty()) continue;
    const history::RecordedResult& result = results[i];
    const QString rules = Text(history::RuleNames(judgement.broken));
    // Results are numbered from 1, so index 0 of 20 reads "result 1 of 20". The percent sign
    // before the colon has no digit after it and stays literal.
    const QString what = QStringLiteral("%1, result %2 of %3, %4 %: %5 (%6)")
                             .arg(name)
                             .arg(i + 1)
                             .arg(HistoryModel::ShownCell(result, HistoryModel::kTime),
                                  HistoryModel::ShownCell(result, HistoryModel::kContent), rules,
                                  Verdict(judgement.verdict));
    // For a result without comments this lookup adds an empty list, which the tests below read as
    // "nothing said".
    const QStringList& said = comments_of[result.id];
    reading.findings << (said.isEmpty() ? what : what + QStringLiteral("; ") + said.join("; "));
    ChartPoint& point = reading.chart.points[i];
    point.note += QStringLiteral("\n%1 (%2)").arg(rules, Verdict(judgement.verdict));
    for (const QString& comment : said) point.note += u'\n' + comment;
    if (judgement.verdict == history::ControlVerdict::kRejection && said.isEmpty()) {
      // Each later match overwrites the earlier one. With uncommented rejections at results 3 and
      // 7, result 7 is kept; once 7 has a comment, 3 is.
      reading.uncommented = ControlSampleReading::Rejection{result.id, rules, what};
    }
  }
  // Without results there is no last judgement to take, so a default one supplies the state text.
  const history::ControlJudgement latest = reading.chart.judgements.empty()
                                               ? history::ControlJudgement{}
                                               : reading.chart.judgements.back();
  reading.state = Text(history::ControlStateText(latest));
  // Set only while the last result is itself a rejection; an earlier rejection followed by a
  // result that is not one leaves it unset.
  if (latest.verdict == history::ControlVerdict::kRejection) reading.break_id = results.back().id;
  return reading;
}

}  // namespace ui
