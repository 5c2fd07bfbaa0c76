// The page's module: a thin C API over the core, the command line's batch and
// the history's statistics, export texts and the file for the record. Strings are UTF-8 except
// where the element box's completion works in UTF-16 code units, as the page's input does. Every
// call passes the decimal mark, which is process-wide in the core, so the page's mark always rules.
// A returned string stays valid until the next call that returns one of the same kind.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "core/content_calculation.h"
#include "core/decimal_mark.h"
#include "core/element_completion.h"
#include "core/element_table.h"
#include "core/errors.h"
#include "core/full_stop.h"
#include "core/working_values.h"
#include "history/content_text.h"
#include "history/export_text.h"
#include "history/replicate_statistics.h"
#include "history/statistics_line.h"
#include "history/web_export.h"
#include "web/page_window.h"

namespace {

void UseMark(char mark) {
  core::SetDecimalSeparatorSource([mark] { return std::string(1, mark); });
  core::LoadDecimalMark();
}

// What a press gave, kept for the page to read.
struct Press {
  std::string heading;
  std::optional<std::string> result;
  std::int64_t hundredths = 0;
  std::string report;  // an error's message
};
Press press;

struct Batch {
  std::string out, err;
};
Batch batch;

std::optional<core::Completion> completion;
std::vector<history::HistoryRow> rows;
std::vector<history::GrubbsRowMark> grubbs_marks;
std::vector<history::web_export::WebResult> export_results;
std::string text_reply;

history::ReplicateSummary SummaryOfRows() {
  std::vector<std::size_t> all(rows.size());
  for (std::size_t i = 0; i < all.size(); ++i) all[i] = i;
  return history::SummariseReplicates(history::ReplicatesOf(rows, all));
}

// The symbol of the table that a text means when its case or the spaces
// around it are all that is wrong ("eu", " Eu " → "Eu"); empty otherwise.
std::string_view MeantSymbol(std::string_view text) {
  const auto space = [](char c) { return c == ' ' || c == '\t'; };
  while (!text.empty() && space(text.front())) text.remove_prefix(1);
  while (!text.empty() && space(text.back())) text.remove_suffix(1);
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
  const auto same = [&](char a, char b) { return lower(a) == lower(b); };
  for (const core::ElementRow& row : core::ElementTable) {
    if (std::equal(row.symbol.begin(), row.symbol.end(), text.begin(), text.end(), same)) {
      return row.symbol;
    }
  }
  return {};
}

}  // namespace

extern "C" {

// How a press ended; the page's own numbering of it.
enum PressKind : int {
  kContent = 0,    // the result field shows a content
  kNoContent = 1,  // it shows "Error"
  kReported = 2,   // an error the window reports in its box
  kGuard = 3,      // the product is not positive: the window would close
  // As kGuard, because the table holds no molar mass for the element's text.
  kUnknownElement = 4,
};

EMSCRIPTEN_KEEPALIVE int titration_press(const char* element, const char* mass, const char* edta,
                                         const char* vx, char mark) {
  UseMark(mark);
  press = {};
  web::PageWindow window(element, mass, edta, vx);
  core::WorkingValues values;  // fresh: each press reads every field again
  int kind = kNoContent;
  try {
    core::LookupMolarMass(element, values);
    const core::ContentOutcome outcome = core::ComputeContent(window, values);
    if (outcome.kind == core::ContentOutcome::Kind::kContent) {
      kind = kContent;
      press.hundredths = outcome.hundredths;
    }
    if (window.CloseRequested()) kind = values.MolarMass == 0 ? kUnknownElement : kGuard;
  } catch (const core::Exception& error) {
    kind = kReported;
    press.report = core::WithFullStop(error.Message());
  }
  press.heading = window.Heading();
  press.result = window.Result();
  return kind;
}
EMSCRIPTEN_KEEPALIVE const char* titration_press_heading() { return press.heading.c_str(); }
// 1 when the press gave the result field a text, 0 when it keeps its own.
EMSCRIPTEN_KEEPALIVE int titration_press_sets_result() { return press.result ? 1 : 0; }
EMSCRIPTEN_KEEPALIVE const char* titration_press_result() {
  return press.result ? press.result->c_str() : "";
}
// The content in whole hundredths of a percent (1 to 9999) after kContent.
EMSCRIPTEN_KEEPALIVE int titration_press_hundredths() { return static_cast<int>(press.hundredths); }
EMSCRIPTEN_KEEPALIVE const char* titration_press_report() { return press.report.c_str(); }
// The symbol an unknown element's text was meant to be, or "".
EMSCRIPTEN_KEEPALIVE const char* titration_meant_symbol(const char* element) {
  text_reply = MeantSymbol(element);
  return text_reply.c_str();
}

// Leaving the mass field: 0, or 1 with the report in titration_press_report.
EMSCRIPTEN_KEEPALIVE int titration_mass_exit(const char* mass, char mark) {
  UseMark(mark);
  press.report.clear();
  core::WorkingValues values;
  try {
    core::StoreSampleMass(mass, values);
  } catch (const core::Exception& error) {
    press.report = core::WithFullStop(error.Message());
    return 1;
  }
  return 0;
}

// A typed character in the element box, positions in UTF-16 code units:
// 1 when it completes to an entry (read the result with the three below),
// 0 when it goes in as typed.
EMSCRIPTEN_KEEPALIVE int titration_complete(const char16_t* text, int selection_start,
                                            int selection_length, const char16_t* typed) {
  completion = core::CompleteElement(text, static_cast<std::size_t>(selection_start),
                                     static_cast<std::size_t>(selection_length), typed);
  return completion ? 1 : 0;
}
EMSCRIPTEN_KEEPALIVE const char16_t* titration_completion_text() {
  return completion->text.c_str();
}
EMSCRIPTEN_KEEPALIVE int titration_completion_entry() {
  return static_cast<int>(completion->entry);
}
EMSCRIPTEN_KEEPALIVE int titration_completion_start() {
  return static_cast<int>(completion->selection_start);
}
EMSCRIPTEN_KEEPALIVE int titration_completion_length() {
  return static_cast<int>(completion->selection_length);
}

EMSCRIPTEN_KEEPALIVE int titration_element_count() {
  return static_cast<int>(core::ElementChoices.size());
}
EMSCRIPTEN_KEEPALIVE const char* titration_element(int index) {
  text_reply = core::ElementChoices.at(static_cast<std::size_t>(index));
  return text_reply.c_str();
}

// A batch exactly as `titration-calc --batch --decimal-mark MARK` reads it
// from standard input: returns the exit status; output and complaints below.
EMSCRIPTEN_KEEPALIVE int titration_batch(const char* input, int length, char mark) {
  std::istringstream in(std::string(input, static_cast<std::size_t>(length)));
  std::ostringstream out, err;
  const std::string mark_text(1, mark);
  const char* const args[] = {"--batch", "--decimal-mark", mark_text.c_str()};
  const int status = cli::RunCommandLine(args, in, out, err);
  batch = {out.str(), err.str()};
  return status;
}
EMSCRIPTEN_KEEPALIVE const char* titration_batch_out() { return batch.out.c_str(); }
EMSCRIPTEN_KEEPALIVE const char* titration_batch_err() { return batch.err.c_str(); }

// The rows that the next statistics, clipboard or CSV text covers.
EMSCRIPTEN_KEEPALIVE void titration_rows_clear() { rows.clear(); }
EMSCRIPTEN_KEEPALIVE void titration_rows_add(const char* time, const char* element,
                                             const char* mass, const char* edta, const char* vx,
                                             int hundredths, const char* label) {
  rows.push_back({time, element, mass, edta, vx, history::HundredthsOf(hundredths), label});
}
EMSCRIPTEN_KEEPALIVE const char* titration_rows_statistics(char mark) {
  text_reply = history::StatisticsLine(SummaryOfRows(), mark);
  return text_reply.c_str();
}
// The rows Grubbs' test names: how many; then each one's index into the
// rows and its note.
EMSCRIPTEN_KEEPALIVE int titration_rows_grubbs() {
  grubbs_marks = history::GrubbsRowMarks(SummaryOfRows());
  return static_cast<int>(grubbs_marks.size());
}
EMSCRIPTEN_KEEPALIVE int titration_grubbs_row(int mark) {
  return static_cast<int>(grubbs_marks.at(static_cast<std::size_t>(mark)).row);
}
EMSCRIPTEN_KEEPALIVE const char* titration_grubbs_note(int mark) {
  return grubbs_marks.at(static_cast<std::size_t>(mark)).note.c_str();
}
// As the History window's Copy: the rows, and for replicates their
// statistics line after an empty line.
EMSCRIPTEN_KEEPALIVE const char* titration_rows_clipboard(char mark) {
  text_reply = history::ClipboardText(rows, mark);
  const history::ReplicateSummary summary = SummaryOfRows();
  if (summary.kind == history::SummaryKind::kStatistics) {
    text_reply += '\n' + history::StatisticsLine(summary, mark) + '\n';
  }
  return text_reply.c_str();
}
EMSCRIPTEN_KEEPALIVE const char* titration_rows_csv(char mark) {
  text_reply = history::CsvText(rows, mark);
  return text_reply.c_str();
}
// The results that the next file for the record holds.
EMSCRIPTEN_KEEPALIVE void titration_export_clear() { export_results.clear(); }
EMSCRIPTEN_KEEPALIVE void titration_export_add(const char* uuid, const char* time,
                                               const char* element, const char* mass,
                                               const char* edta, const char* vx, int hundredths,
                                               const char* label) {
  export_results.push_back({uuid, time, element, mass, edta, vx, hundredths, label});
}
EMSCRIPTEN_KEEPALIVE const char* titration_export_text() {
  text_reply = history::web_export::EncodeFile(export_results);
  return text_reply.c_str();
}
EMSCRIPTEN_KEEPALIVE const char* titration_content_text(int hundredths, char mark) {
  text_reply = history::ContentText(history::HundredthsOf(hundredths), mark);
  return text_reply.c_str();
}

}  // extern "C"
