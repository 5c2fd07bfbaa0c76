#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "history/pg_handle.h"

// Checks the audit trail's hash chain (history/lab_schema/004_audit.sql)
// from its first row to its head, in one snapshot. The hashes are
// recomputed by a query of this program's own, with PostgreSQL's built-in
// sha256(), not by the schema's functions: a function replaced on the
// server cannot vouch for the rows it wrote.
namespace lab {

struct ChainBreak {
  std::int64_t seq = 0;  // the first row that does not fit
  std::string why;
  std::string row;  // when, who, what and of which result or person; empty for a missing row
};

struct ChainCheck {
  std::int64_t rows = 0;  // rows that fit before any break
  std::optional<ChainBreak> first_break;
  std::optional<history::pg::Error> error;
};

ChainCheck CheckChain(history::pg::Connection& connection, std::size_t page_rows = 5000);

}  // namespace lab
