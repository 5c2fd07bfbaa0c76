// Another program's visit to a results record, as a second running copy
// would come and go: opens it, does one thing and closes it again.
//   record_visitor FILE              prints how many live rows it holds
//   record_visitor FILE delete ID    marks that result deleted
//   record_visitor FILE restore ID   marks that result live again
//   record_visitor FILE swap A B     deletes A and restores B at once, so
//                                    that as many rows are live as before
//   record_visitor FILE press N      records N presses of Ni
#include <cstdint>
#include <iostream>
#include <string>

#include "history/record.h"

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const history::Record::Opening opening = history::Record::Open(argv[1]);
  if (!opening.record) return 1;
  history::Record& record = *opening.record;
  if (argc == 2) {
    std::cout << record.Count(history::Visibility::kLive) << '\n';
    return 0;
  }
  if (argc != 4 && argc != 5) return 2;
  const std::string command = argv[2];
  const std::int64_t number = std::stoll(argv[3]);
  if (command == "swap" && argc == 5) {
    const std::int64_t deleted[] = {number};
    const std::int64_t restored[] = {std::stoll(argv[4])};
    return record.MarkDeleted(deleted, "test") && record.Restore(restored, "test") ? 0 : 1;
  }
  if (argc != 4) return 2;
  if (command == "restore") {
    const std::int64_t ids[] = {number};
    return record.Restore(ids, "test") ? 0 : 1;
  }
  if (command == "delete") {
    const std::int64_t ids[] = {number};
    return record.MarkDeleted(ids, "test") ? 0 : 1;
  }
  if (command == "press") {
    for (std::int64_t i = 0; i < number; ++i) {
      if (!record.Insert({"2024-05-01T15:00:00+02:00", "Ni", "0.5", "10", "10", 725})) return 1;
    }
    return 0;
  }
  return 2;
}
