#include "core/correction_factor.h"

#include "core/decimal_mark.h"
#include "core/errors.h"
#include "core/parse_decimal.h"

namespace core {

std::optional<CorrectionFactor> CorrectionFactor::FromText(std::string_view text) {
  return FromText(text, DecimalMark());
}

std::optional<CorrectionFactor> CorrectionFactor::FromText(std::string_view text,
                                                           char decimal_mark) {
  Extended value;
  try {
    value = ParseDecimal(text, decimal_mark);
  } catch (const EConvertError&) {
    return std::nullopt;
  }
  // The comparisons are quiet and ParseDecimal never gives a NaN, so no
  // flag can be raised here.
  FpEnv env;
  if (Compare(value, kLowest, env) == Ordering::kLess ||
      Compare(value, kHighest, env) == Ordering::kGreater) {
    return std::nullopt;
  }
  return CorrectionFactor(value);
}

}  // namespace core
