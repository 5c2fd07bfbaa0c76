#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "history/record.h"

// A record of a million presses, made once per process in the temporary
// folder (in one transaction, as no press would) and removed at exit.
namespace bench {

inline history::NewResult Result(int number) {
  return {"2024-05-01T14:03:07+02:00",
          number % 2 == 0 ? "Eu" : "Sr",
          "0." + std::to_string(number % 1000 + 1),
          "10",
          "10",
          number % 9999 + 1};
}

class MillionRecord {
 public:
  static constexpr int kRows = 1000000;

  static const std::filesystem::path& File() {
    static const MillionRecord record;
    return record.file_;
  }

 private:
  MillionRecord()
      : folder_(std::filesystem::temp_directory_path() /
                ("million_record_" + std::to_string(::getpid()))),
        file_(folder_ / "history.sqlite") {
    std::filesystem::remove_all(folder_);
    history::Record::Opening opening = history::Record::Open(file_);
    std::vector<history::NewResult> chunk;
    for (int i = 0; i < kRows; ++i) {
      chunk.push_back(Result(i));
      if (chunk.size() == 100000) {
        opening.record->InsertAll(chunk);
        chunk.clear();
      }
    }
  }
  ~MillionRecord() { std::filesystem::remove_all(folder_); }

  std::filesystem::path folder_;
  std::filesystem::path file_;
};

}  // namespace bench
