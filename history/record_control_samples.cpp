// The control samples in the record: each sample and every version of its
// limits kept for good, with the results a baseline was frozen from, and
// each addition in the audit trail.
#include <sqlite3.h>

#include <algorithm>
#include <optional>

#include "history/content_text.h"
#include "history/record.h"
#include "history/timestamp.h"
#include "history/utf8.h"

namespace history {

namespace {

// For statements that return no rows: SQLITE_DONE is the one success, and a row counts as a
// failure just as an error does. The statement is not reset here, so a caller that runs one in a
// loop resets it before binding again.
Outcome Run(sqlite::Statement& statement) {
  return statement.Step() == SQLITE_DONE ? Outcome::Done() : Outcome::Failed(statement.error());
}

// The words kept in the basis column. ReadControlSamples compares the column with "baseline" and
// takes any other text as assigned, so the two must keep the same spelling.
std::string_view BasisName(LimitBasis basis) {
  return basis == LimitBasis::kAssigned ? "assigned" : "baseline";
}

// What makes a version no version AssignedLimits or BaselineLimits could
// have made, before the record is asked about its baseline.
std::optional<std::string> LimitsProblem(const ControlLimits& version) {
  const LimitVersion& limits = version.limits;
  if (!IsTimestamp(limits.starts)) return "a version of limits starts at a date and time";
  // Both figures are in thousandths: a mean of 12345 stands for 12.345. A mean of 0 passes, while
  // s must be at least 1, that is 0.001.
  if (limits.mean < 0 || limits.mean >= kLimitBoundThousandths || limits.standard_deviation <= 0 ||
      limits.standard_deviation >= kLimitBoundThousandths) {
    return "the mean must be from 0 to 99.999 and s from 0.001 to 99.999";
  }
  if (limits.basis == LimitBasis::kAssigned) {
    // Count and list must both be empty, because the baseline checks below are never reached for
    // assigned limits.
    if (limits.baseline_count != 0 || !version.baseline.empty()) {
      return "assigned limits have no baseline";
    }
    return std::nullopt;
  }
  if (version.baseline.size() < kMinBaselineResults) {
    return "a baseline needs " + std::to_string(kMinBaselineResults) + " results at least";
  }
  // The count itself is not stored: the record keeps one row for each baseline result, and
  // ReadControlSamples counts those rows. A count that differed here would come back changed.
  if (version.baseline.size() != limits.baseline_count) {
    return "the baseline names as many results as it counts";
  }
  // The ids must rise strictly: 4, 7, 9 passes, while 7, 4 and 4, 7, 7 are refused. An id given
  // twice would weigh twice in the mean, and the rising order is the one in which
  // ReadControlSamples returns them.
  if (!std::is_sorted(version.baseline.begin(), version.baseline.end(), std::less_equal<>{}) ||
      std::adjacent_find(version.baseline.begin(), version.baseline.end()) !=
          version.baseline.end()) {
    return "the baseline names each result once, in the order pressed";
  }
  return std::nullopt;
}

}  // namespace

// Reads all samples first, then the versions of each, then the baseline of each version. A failure
// at any level returns no samples and the error, so a caller never takes a partial list for the
// whole.
ControlSamples Record::ReadControlSamples() {
  ControlSamples read;
  sqlite::Statement& samples =
      Prepared("SELECT id, label, element FROM control_samples ORDER BY id");
  int step = SQLITE_ROW;
  while ((step = samples.Step()) == SQLITE_ROW) {
    read.samples.push_back({samples.Integer(0), samples.Text(1), samples.Text(2), {}});
  }
  if (step != SQLITE_DONE) read.error = samples.error();
  samples.Reset();
  if (!read.error.empty()) return {{}, read.error};

  // Both references stay good while further statements are prepared, since Prepared keeps them in
  // a std::map, whose elements do not move.
  sqlite::Statement& versions = Prepared(
      "SELECT id, starts, mean_thousandths, sd_thousandths, basis FROM control_limits "
      "WHERE sample_id = ?1 ORDER BY id");
  sqlite::Statement& baseline =
      Prepared("SELECT result_id FROM control_baselines WHERE limits_id = ?1 ORDER BY result_id");
  for (ControlSample& sample : read.samples) {
    // SQLite refuses to bind to a statement that has been stepped and not reset, so each round
    // resets before it binds.
    versions.Reset();
    versions.Bind(1, sample.id);
    while ((step = versions.Step()) == SQLITE_ROW) {
      ControlLimits version;
      version.id = versions.Integer(0);
      version.limits.starts = versions.Text(1);
      version.limits.mean = versions.Integer(2);
      version.limits.standard_deviation = versions.Integer(3);
      version.limits.basis =
          versions.Text(4) == "baseline" ? LimitBasis::kBaseline : LimitBasis::kAssigned;
      baseline.Reset();
      baseline.Bind(1, version.id);
      int row = SQLITE_ROW;
      while ((row = baseline.Step()) == SQLITE_ROW) version.baseline.push_back(baseline.Integer(0));
      if (row != SQLITE_DONE) read.error = baseline.error();
      baseline.Reset();
      if (!read.error.empty()) break;
      // Derived from the rows just read; assigned limits have none and get 0.
      version.limits.baseline_count = version.baseline.size();
      sample.versions.push_back(std::move(version));
    }
    // After a break from the baseline's error, step is still SQLITE_ROW. Without the first
    // condition that error would be replaced by whatever the versions statement reports.
    if (read.error.empty() && step != SQLITE_DONE) read.error = versions.error();
    versions.Reset();
    if (!read.error.empty()) return {{}, read.error};
  }
  return read;
}

// Checks the version against the stored sample and results, then writes the limits, their baseline
// rows and the audit entry. It neither commits nor rolls back: on failure it returns id 0 and the
// error, and the caller must pass that failure to InTransaction so that rows already written are
// undone.
Insertion Record::InsertControlLimits(std::int64_t sample_id, const ControlLimits& version,
                                      std::string_view action, std::string_view by,
                                      std::string_view now) {
  sqlite::Statement& sample = Prepared("SELECT label, element FROM control_samples WHERE id = ?1");
  sample.Bind(1, sample_id);
  const int found = sample.Step();
  // Texts and error are taken out before the Reset, which ends the row they are read from.
  const std::string label = found == SQLITE_ROW ? sample.Text(0) : "";
  const std::string element = found == SQLITE_ROW ? sample.Text(1) : "";
  const std::string error = found == SQLITE_ROW || found == SQLITE_DONE ? "" : sample.error();
  sample.Reset();
  if (!error.empty()) return {0, error};
  if (found == SQLITE_DONE) return {0, "no control sample has the id " + std::to_string(sample_id)};

  if (version.limits.basis == LimitBasis::kBaseline) {
    // The limits must be the ones its results give: frozen from these, and
    // from no other.
    sqlite::Statement& result = Prepared(
        "SELECT label, element, content_hundredths, deleted_at FROM results WHERE id = ?1");
    std::vector<Hundredths> contents;
    for (const std::int64_t id : version.baseline) {
      result.Reset();
      result.Bind(1, id);
      const int row = result.Step();
      // A baseline result must exist, carry the sample's own label and element, and have no
      // deletion time. One that fails any of these refuses the whole version.
      const bool its_own = row == SQLITE_ROW && result.Text(0) == label &&
                           result.Text(1) == element && !result.OptionalText(3);
      if (its_own) contents.push_back(HundredthsOf(result.Integer(2)));
      const std::string read_error = row == SQLITE_ROW || row == SQLITE_DONE ? "" : result.error();
      result.Reset();
      if (!read_error.empty()) return {0, read_error};
      if (!its_own) {
        return {0, "the result " + std::to_string(id) + " is no live result of " + label + " (" +
                       element + ")"};
      }
    }
    // Mean and s are worked out again from the contents stored in the record, so the caller's
    // figures are not taken on their word. Figures that differ by even one thousandth are refused
    // below.
    const LimitVersionOutcome frozen = BaselineLimits(version.limits.starts, contents);
    if (!frozen.version) return {0, frozen.problem};
    if (frozen.version->mean != version.limits.mean ||
        frozen.version->standard_deviation != version.limits.standard_deviation) {
      return {0, "the mean and s are not those of the baseline's results"};
    }
  }

  sqlite::Statement& insert = Prepared(
      "INSERT INTO control_limits (sample_id, starts, mean_thousandths, sd_thousandths, basis) "
      "VALUES (?1, ?2, ?3, ?4, ?5)");
  insert.Bind(1, sample_id);
  insert.Bind(2, version.limits.starts);
  insert.Bind(3, version.limits.mean);
  insert.Bind(4, version.limits.standard_deviation);
  insert.Bind(5, BasisName(version.limits.basis));
  if (Outcome inserted = Run(insert); !inserted) return {0, inserted.error};
  // Read at once: the inserts into control_baselines and control_audit that follow would change
  // SQLite's last row id.
  const std::int64_t id = sqlite3_last_insert_rowid(db_.get());
  sqlite::Statement& member =
      Prepared("INSERT INTO control_baselines (limits_id, result_id) VALUES (?1, ?2)");
  // Assigned limits come with an empty baseline, so the loop writes nothing for them.
  for (const std::int64_t result_id : version.baseline) {
    member.Reset();
    member.Bind(1, id);
    member.Bind(2, result_id);
    if (Outcome inserted = Run(member); !inserted) return {0, inserted.error};
  }
  sqlite::Statement& audit = Prepared(
      "INSERT INTO control_audit (sample_id, limits_id, time, action, by) "
      "VALUES (?1, ?2, ?3, ?4, ?5)");
  audit.Bind(1, sample_id);
  audit.Bind(2, id);
  audit.Bind(3, now);
  audit.Bind(4, action);
  audit.Bind(5, by);
  if (Outcome kept = Run(audit); !kept) return {0, kept.error};
  return {id, {}};
}

// Adds a sample together with its first version of limits in one transaction, so a sample is never
// kept without limits. Texts and limits are checked before the transaction begins, and a refusal
// there touches nothing in the record.
Insertion Record::AddControlSample(std::string_view label, std::string_view element,
                                   const ControlLimits& first, std::string_view by) {
  if (label.empty() || element.empty()) {
    return {0, "a control sample has a sample label and an element"};
  }
  if (!IsValidUtf8(label) || !IsValidUtf8(element)) return {0, "a text is not valid UTF-8"};
  if (const auto problem = LimitsProblem(first)) return {0, *problem};
  // Taken before the transaction, so time spent waiting for another program's lock does not shift
  // the time in the audit trail.
  const std::string now = CurrentTimestamp();
  std::int64_t id = 0;
  const Outcome written = InTransaction([&] {
    sqlite::Statement& kept =
        Prepared("SELECT count(*) FROM control_samples WHERE label = ?1 AND element = ?2");
    kept.Bind(1, label);
    kept.Bind(2, element);
    // A count always gives exactly one row, even when it is 0, so any other result of the step is
    // an error.
    const int counted = kept.Step();
    const std::int64_t present = counted == SQLITE_ROW ? kept.Integer(0) : 0;
    const std::string error = counted == SQLITE_ROW ? "" : kept.error();
    kept.Reset();
    if (!error.empty()) return Outcome::Failed(error);
    if (present != 0) {
      return Outcome::Failed(std::string(label) + " (" + std::string(element) +
                             ") is a control sample already");
    }
    sqlite::Statement& insert =
        Prepared("INSERT INTO control_samples (label, element) VALUES (?1, ?2)");
    insert.Bind(1, label);
    insert.Bind(2, element);
    if (Outcome inserted = Run(insert); !inserted) return inserted;
    // Must come before InsertControlLimits, whose own inserts move the last row id.
    id = sqlite3_last_insert_rowid(db_.get());
    const Insertion limits = InsertControlLimits(id, first, "add sample", by, now);
    // A failure here also rolls back the sample inserted above.
    return limits ? Outcome::Done() : Outcome::Failed(limits.error);
  });
  // The id may already be set when the transaction fails, and then names a row that was rolled
  // back, so the outcome is checked first.
  if (!written) return {0, written.error};
  return {id, {}};
}

// Adds a version beside the earlier ones, which are neither changed nor removed. An unknown sample
// id is refused inside the transaction by InsertControlLimits.
Insertion Record::AddControlLimits(std::int64_t sample_id, const ControlLimits& version,
                                   std::string_view by) {
  if (const auto problem = LimitsProblem(version)) return {0, *problem};
  const std::string now = CurrentTimestamp();
  std::int64_t id = 0;
  const Outcome written = InTransaction([&] {
    const Insertion limits = InsertControlLimits(sample_id, version, "add limits", by, now);
    id = limits.id;
    return limits ? Outcome::Done() : Outcome::Failed(limits.error);
  });
  if (!written) return {0, written.error};
  return {id, {}};
}

}  // namespace history
