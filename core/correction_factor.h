#pragma once

#include <optional>
#include <string_view>

#include "core/extended.h"

namespace core {

// The EDTA solution's correction factor K: its real concentration over the
// 0.05 mol/L that the formula's 7.6 / 152 stands for. The content is
// multiplied by it right after the constant 7.6, in the calculation's own
// extended arithmetic, so K is kept as it was read, never as a double.
class CorrectionFactor {
 public:
  // No factor: the calculation leaves out its step, and every content is
  // the one computed without K.
  CorrectionFactor() = default;

  // K read from its text as a field is read (ParseDecimal, with the given
  // decimal mark); empty when the text is no number or K lies outside
  // kLowest to kHighest, the range a standardised solution's factor keeps.
  static std::optional<CorrectionFactor> FromText(std::string_view text, char decimal_mark);
  static std::optional<CorrectionFactor> FromText(std::string_view text);  // DecimalMark()

  bool IsSet() const { return value_.has_value(); }
  // K; only when IsSet().
  Extended Value() const { return *value_; }

  // The accepted range, inclusive, as its ends read in the extended format.
  static constexpr Extended kLowest{0x3FFE, 0xCCCCCCCCCCCCCCCD};   // 0.8
  static constexpr Extended kHighest{0x3FFF, 0x999999999999999A};  // 1.2

 private:
  explicit CorrectionFactor(Extended value) : value_(value) {}
  std::optional<Extended> value_;
};

}  // namespace core
