// Makes a record for the screen-reader test of the control chart: the
// control sample CRM of Eu at 10.000 % ± 0.200 % from 2024 on, and its
// results 10.00, then S-2's 15.20 (another sample of Eu), then 10.45 (a
// 1-2s warning) and 10.50, which completes a 2-2s: the latest result, a
// rejection.
// Usage: control_record_main RECORD_FILE
#include <cstdio>
#include <filesystem>
#include <vector>

#include "history/control_limit_version.h"
#include "history/record.h"
#include "history/uuid.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: control_record_main RECORD_FILE\n", stderr);
    return 2;
  }
  const std::filesystem::path file(argv[1]);
  std::filesystem::create_directories(file.parent_path());
  auto record = history::Record::Open(file).record;
  if (!record) {
    std::fputs("the record cannot be opened\n", stderr);
    return 1;
  }
  const struct {
    const char* label;
    std::int64_t content;
  } pressed[] = {{"CRM", 1000}, {"S-2", 1520}, {"CRM", 1045}, {"CRM", 1050}};
  std::vector<history::ImportedResult> results;
  for (const auto& [label, content] : pressed) {
    results.push_back({{"2024-05-01T14:03:07+02:00", "Eu", "0.5", "10", "10", content,
                        history::NewUuid(), history::Origin::kDesktop},
                       label});
  }
  history::ControlLimits limits;
  limits.limits = *history::AssignedLimits("2024-01-01T00:00:00+00:00", "10", "0.2", '.').version;
  const history::ImportOutcome imported = record->ImportResults(results);
  const history::Insertion sample = record->AddControlSample("CRM", "Eu", limits, "test");
  if (!imported || !sample) {
    std::fprintf(stderr, "not kept: %s%s\n", imported.error.c_str(), sample.error.c_str());
    return 1;
  }
  return 0;
}
