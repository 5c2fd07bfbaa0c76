#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "history/result_row.h"
#include "history/sqlite_handle.h"

// Presses that could not reach the lab's server, kept in an SQLite file on
// this PC until they are sent: each with the uuid made at its press, so the
// server records it once however often it is sent. The presses of one lab
// record (its key, history::OutboxKey) are kept apart from another's, so
// that a bench pointed elsewhere never sends them to the wrong server.
namespace history {

class Outbox {
 public:
  // Opens or makes the file; nullptr with `why` set when it cannot, such
  // as when it is damaged (then it is not written).
  static std::unique_ptr<Outbox> Open(const std::filesystem::path& file, std::string record,
                                      std::string* why);

  // Keeps a press; a uuid kept already is left as it is. False with `why`
  // set when it could not be written.
  bool Keep(const NewResult& result, std::string* why);
  // Up to `limit` presses waiting, in the order pressed.
  std::vector<NewResult> Waiting(std::size_t limit);
  // A press the server now holds, or refused: it waits no longer.
  bool Remove(std::string_view uuid);
  // How many wait; -1 when the file could not be read.
  std::int64_t Count();

  // The other records with presses waiting in the file, each with how many.
  std::vector<std::pair<std::string, std::int64_t>> OtherRecords();
  // Takes the presses waiting for `other` as this record's own, in the
  // order pressed; one waiting for both is kept once.
  bool Adopt(std::string_view other);

 private:
  Outbox(sqlite::Database db, std::string record)
      : db_(std::move(db)), record_(std::move(record)) {}

  sqlite::Database db_;
  std::string record_;
};

}  // namespace history
