// The EDTA solution's lots on the lab's server, shared by every bench; the
// server lets reviewers and administrators alone add them or choose the
// current one, and writes each change in its audit trail.
#include "history/pg_store.h"
#include "history/pg_text.h"

namespace history {

namespace {

using pg::Param;
using pg::Result;
using pg_text::Number;

// Splits the server's "0.9987,0.9990" (factors hold no commas).
std::vector<std::string> Factors(std::string_view text) {
  std::vector<std::string> factors;
  while (!text.empty()) {
    const std::size_t comma = text.find(',');
    factors.emplace_back(text.substr(0, comma));
    text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
  }
  return factors;
}

// PostgreSQL's text form of a text[] of factors, which LotProblem found to
// be digits and a '.'.
std::string FactorsArray(const std::vector<std::string>& factors) {
  std::string text = "{";
  for (std::size_t i = 0; i < factors.size(); ++i) {
    if (i) text += ',';
    text += factors[i];
  }
  return text + "}";
}

}  // namespace

TitrantLots PgStore::ReadTitrantLots() {
  // One statement, so the lots and the current one are of one moment.
  const Result read = Run(
      "SELECT id, name, factor, to_char(standardised_on, 'YYYY-MM-DD'), standardised_by,"
      " to_char(expires_on, 'YYYY-MM-DD'), rsd_percent, array_to_string(titration_factors, ','),"
      " (SELECT lot_id FROM titration.titrant_current)"
      " FROM titration.titrant_lots ORDER BY id");
  if (!read.ok()) return {{}, std::nullopt, read.error()->message};
  TitrantLots lots;
  for (int row = 0; row < read.rows(); ++row) {
    lots.lots.push_back({Number(read.Text(row, 0)), std::string(read.Text(row, 1)),
                         std::string(read.Text(row, 2)), std::string(read.Text(row, 3)),
                         std::string(read.Text(row, 4)), std::string(read.Text(row, 5)),
                         Factors(read.Text(row, 7)), std::string(read.Text(row, 6))});
    if (!read.IsNull(row, 8)) lots.current = Number(read.Text(row, 8));
  }
  return lots;
}

Insertion PgStore::AddTitrantLot(const TitrantLot& lot, std::string_view) {
  // Who added it is the session's role, which the server writes itself.
  if (const std::string problem = LotProblem(lot); !problem.empty()) return {0, problem};
  const Result added =
      Run("INSERT INTO titration.titrant_lots (name, nominal_concentration, factor,"
          " standardised_on, standardised_by, expires_on, titration_factors, rsd_percent)"
          " VALUES ($1, $2, $3, $4::date, $5, $6::date, $7::text[], $8) RETURNING id",
          {lot.name, kNominalConcentration, lot.factor, lot.standardised_on, lot.standardised_by,
           lot.expires_on, FactorsArray(lot.titration_factors), lot.rsd_percent});
  if (!added.ok()) return {0, added.error()->message};
  return {Number(added.Text(0, 0)), {}};
}

Outcome PgStore::SetCurrentTitrantLot(std::optional<std::int64_t> id, std::string_view) {
  if (!id) return Change("DELETE FROM titration.titrant_current", {});
  return Change(
      "INSERT INTO titration.titrant_current AS c (lot_id) VALUES ($1::bigint)"
      " ON CONFLICT (only_row) DO UPDATE SET lot_id = excluded.lot_id"
      " WHERE c.lot_id IS DISTINCT FROM excluded.lot_id",
      {std::to_string(*id)});
}

}  // namespace history
