/*
 * Gives review states and signature meanings their fixed wording, as views of string literals.
 */
#include "history/signature.h"

namespace history {

std::string_view SignatureStateText(SignatureState state) {
  switch (state) {
    case SignatureState::kRecorded:
      return "recorded";
    case SignatureState::kReviewed:
      return "reviewed";
    case SignatureState::kReleased:
      return "released";
    case SignatureState::kChangedAfterSigning:
      return "changed after signing";
  }
  // A value outside the enumerators ends here and yields an empty view.
  return {};
}

std::string_view SignatureMeaningText(SignatureMeaning meaning) {
  return meaning == SignatureMeaning::kReleased ? "Released" : "Reviewed";
}

}  // namespace history
