// The control samples on the lab's server, shared by every bench; the
// server lets reviewers and administrators alone add a sample or a version
// of its limits, checks that a baseline names live results of its own
// sample, and writes each addition in its audit trail.
#include <algorithm>

#include "history/content_text.h"
#include "history/pg_store.h"
#include "history/pg_text.h"
#include "history/timestamp.h"

namespace history {

namespace {

using pg::Connection;
using pg::Result;
using pg_text::Number;

std::string_view BasisName(LimitBasis basis) {
  return basis == LimitBasis::kAssigned ? "assigned" : "baseline";
}

std::vector<std::int64_t> Ids(std::string_view text) {
  std::vector<std::int64_t> ids;
  while (!text.empty()) {
    const std::size_t comma = text.find(',');
    ids.push_back(Number(text.substr(0, comma)));
    text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
  }
  return ids;
}

// The version as one statement of the transaction under way; the server
// judges the rest (bounds, who, the baseline's results being the
// sample's). A baseline's mean and s must be those its results give, as
// the statistics line shows them, which the server cannot compute itself.
Insertion InsertLimits(Connection& connection, std::int64_t sample_id,
                       const ControlLimits& version) {
  const LimitVersion& limits = version.limits;
  if (!IsTimestamp(limits.starts)) return {0, "a version of limits starts at a date and time"};
  if (limits.basis == LimitBasis::kBaseline) {
    if (version.baseline.size() != limits.baseline_count) {
      return {0, "the baseline names as many results as it counts"};
    }
    const Result read = connection.Execute(
        "SELECT content_hundredths FROM titration.results"
        " WHERE id = ANY ($1::bigint[]) ORDER BY id",
        {pg_text::ArrayText(version.baseline)});
    if (!read.ok()) return {0, read.error()->message};
    std::vector<Hundredths> contents;
    for (int row = 0; row < read.rows(); ++row) {
      contents.push_back(HundredthsOf(Number(read.Text(row, 0))));
    }
    // Fewer rows than ids: the server names the id that is no result.
    if (contents.size() == version.baseline.size()) {
      const LimitVersionOutcome frozen = BaselineLimits(limits.starts, contents);
      if (!frozen.version) return {0, frozen.problem};
      if (frozen.version->mean != limits.mean ||
          frozen.version->standard_deviation != limits.standard_deviation) {
        return {0, "the mean and s are not those of the baseline's results"};
      }
    }
  }
  const Result added = connection.Execute(
      "INSERT INTO titration.control_limits (sample_id, starts, mean_thousandths, sd_thousandths,"
      " basis, baseline) VALUES ($1::bigint, $2::timestamptz, $3::integer, $4::integer, $5,"
      " $6::bigint[]) RETURNING id",
      {std::to_string(sample_id), limits.starts, std::to_string(limits.mean),
       std::to_string(limits.standard_deviation), BasisName(limits.basis),
       pg_text::ArrayText(version.baseline)});
  if (!added.ok()) return {0, added.error()->message};
  return {Number(added.Text(0, 0)), {}};
}

}  // namespace

ControlSamples PgStore::ReadControlSamples() {
  const Result read =
      Run("SELECT s.id, s.label, s.element, l.id, floor(extract(epoch FROM l.starts))::bigint,"
          " l.mean_thousandths, l.sd_thousandths, l.basis, array_to_string(l.baseline, ',')"
          " FROM titration.control_samples s"
          " LEFT JOIN titration.control_limits l ON l.sample_id = s.id ORDER BY s.id, l.id");
  if (!read.ok()) return {{}, read.error()->message};
  ControlSamples samples;
  for (int row = 0; row < read.rows(); ++row) {
    const std::int64_t id = Number(read.Text(row, 0));
    if (samples.samples.empty() || samples.samples.back().id != id) {
      samples.samples.push_back(
          {id, std::string(read.Text(row, 1)), std::string(read.Text(row, 2)), {}});
    }
    if (read.IsNull(row, 3)) continue;
    ControlLimits version;
    version.id = Number(read.Text(row, 3));
    version.limits.starts = pg_text::LocalText(read.Text(row, 4));
    version.limits.mean = Number(read.Text(row, 5));
    version.limits.standard_deviation = Number(read.Text(row, 6));
    version.limits.basis =
        read.Text(row, 7) == "baseline" ? LimitBasis::kBaseline : LimitBasis::kAssigned;
    version.baseline = Ids(read.Text(row, 8));
    version.limits.baseline_count = version.baseline.size();
    samples.samples.back().versions.push_back(std::move(version));
  }
  return samples;
}

Insertion PgStore::AddControlSample(std::string_view label, std::string_view element,
                                    const ControlLimits& first, std::string_view) {
  // Who added it is the session's role, which the server writes itself.
  std::int64_t id = 0;
  const std::string error = InTransaction([&] {
    const Result sample = connection_.Execute(
        "INSERT INTO titration.control_samples (label, element) VALUES ($1, $2) RETURNING id",
        {label, element});
    if (!sample.ok()) {
      return sample.error()->sqlstate == "23505"
                 ? std::string(label) + " (" + std::string(element) +
                       ") is a control sample already"
                 : sample.error()->message;
    }
    id = Number(sample.Text(0, 0));
    return InsertLimits(connection_, id, first).error;
  });
  if (!error.empty()) return {0, error};
  return {id, {}};
}

Insertion PgStore::AddControlLimits(std::int64_t sample_id, const ControlLimits& version,
                                    std::string_view) {
  Insertion added;
  const std::string error = InTransaction([&] {
    added = InsertLimits(connection_, sample_id, version);
    return added.error;
  });
  if (!error.empty()) return {0, error};
  return added;
}

}  // namespace history
