#pragma once

#include <cstdint>

namespace core {

// What one press of "Okey" showed, typed, for the consumers that keep or
// count it; the result field's text is for the eye only. An error raised on
// the way leaves as an exception, as everywhere in the core.
struct ContentOutcome {
  enum class Kind {
    kContent,    // the result field shows a content
    kNoContent,  // it shows "Error"
  };
  Kind kind = Kind::kNoContent;
  // The content shown, in whole hundredths of a percent (1 to 9999); 0 when
  // none is shown.
  std::int64_t hundredths = 0;

  friend bool operator==(const ContentOutcome&, const ContentOutcome&) = default;
};

}  // namespace core
