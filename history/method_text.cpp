/*
 * Reads a method's figures from typed text and writes them back as text. ParseMethodLimits cuts
 * the text at each ';' and gives the pieces to ParseEntry; one unreadable piece voids the whole
 * text. Both writers share FiguresText, which names the kind of figure only for the summary.
 */
#include "history/method_text.h"

namespace history {

namespace {

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// Reads "10 to 20: 0,05" by cutting at the colon: the left part gives the range 10 and 20, the
// right part the value 0,05. Without a colon the whole entry is the value and the range stays
// unset.
std::optional<MethodLimit> ParseEntry(std::string_view entry, char mark, bool relative) {
  MethodLimit limit;
  limit.relative = relative;
  const std::size_t colon = entry.find(':');
  if (colon != std::string_view::npos) {
    const std::string_view range = entry.substr(0, colon);
    const std::size_t to = range.find(" to ");
    if (to == std::string_view::npos) return std::nullopt;
    const auto from = ParseMethodDecimal(Trimmed(range.substr(0, to)), mark);
    // The 4 is the length of " to ", both spaces included.
    const auto upto = ParseMethodDecimal(Trimmed(range.substr(to + 4)), mark);
    if (!from || !upto) return std::nullopt;
    limit.range = ContentRange{*from, *upto};
    entry = entry.substr(colon + 1);
  }
  const auto value = ParseMethodDecimal(Trimmed(entry), mark);
  if (!value) return std::nullopt;
  limit.value = *value;
  return limit;
}

// Each figure with its range; with its kind too where the words must tell
// every two methods apart.
std::string FiguresText(const std::vector<MethodLimit>& limits, char mark, bool with_kind) {
  std::string text;
  for (const MethodLimit& limit : limits) {
    if (!text.empty()) text += "; ";
    if (limit.range) {
      text +=
          FormatFixed(limit.range->from, mark) + " to " + FormatFixed(limit.range->to, mark) + ": ";
    }
    text += FormatFixed(limit.value, mark);
    if (with_kind) text += limit.relative ? " % of the content" : " %";
  }
  return text;
}

}  // namespace

std::optional<std::vector<MethodLimit>> ParseMethodLimits(std::string_view text, char mark,
                                                          bool relative) {
  std::vector<MethodLimit> limits;
  // A blank text succeeds with an empty list, unlike the nullopt of an unreadable one.
  if (Trimmed(text).empty()) return limits;
  // ';' parts the entries: the decimal mark may be ',' but never ';'.
  while (true) {
    const std::size_t end = text.find(';');
    const auto limit = ParseEntry(Trimmed(text.substr(0, end)), mark, relative);
    if (!limit) return std::nullopt;
    limits.push_back(*limit);
    // Must come before the cut: npos + 1 wraps to 0, so nothing would be removed and the last
    // entry would be read forever.
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return limits;
}

std::string MethodLimitsText(const std::vector<MethodLimit>& limits, char mark) {
  return FiguresText(limits, mark, false);
}

std::string MethodSummary(const ElementMethod& method, char mark) {
  std::string summary = "r = " + FiguresText(method.repeatability, mark, true);
  // Left out when there are no figures, so the summary never shows a bare "U = ".
  if (!method.uncertainty.empty())
    summary += "; U = " + FiguresText(method.uncertainty, mark, true);
  return summary + "; " + std::to_string(method.parallels) + " parallels";
}

}  // namespace history
