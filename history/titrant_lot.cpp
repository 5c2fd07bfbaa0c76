/*
 * Decides whether a lot may be kept and works out the mean and RSD of its titrations, in integers
 * throughout so that no binary rounding enters. Each K goes from text to digits and a decimal
 * count, all are brought to one scale, and each result is rounded once as it is written back to
 * text. LotProblem runs the same computation again and compares its text with what the lot states,
 * so the two must keep one format. Nothing is held between calls.
 */
#include "history/titrant_lot.h"

#include <algorithm>

#include "core/correction_factor.h"
#include "history/fixed_decimal.h"
#include "history/timestamp.h"
#include "history/unsigned_128.h"
#include "history/utf8.h"

namespace history {

namespace {

// A K of the plain form: its digits as one integer and its decimals.
struct PlainDecimal {
  std::uint64_t digits = 0;
  std::size_t decimals = 0;
};

// "1.0125" gives digits 10125 and decimals 4, "1" gives 1 and 0. A sign, an exponent, "1." and
// ".9" are refused. With at most 2 + 6 digits the integer cannot overflow.
std::optional<PlainDecimal> PlainDecimalOf(std::string_view text) {
  const std::size_t point = text.find('.');
  const std::string_view whole = text.substr(0, point);
  const std::string_view fraction =
      point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
  const auto digits_only = [](std::string_view part) {
    return std::ranges::all_of(part, [](char c) { return c >= '0' && c <= '9'; });
  };
  if (whole.empty() || whole.size() > 2 || fraction.size() > kMaxTitrationDecimals ||
      (point != std::string_view::npos && fraction.empty()) || !digits_only(whole) ||
      !digits_only(fraction)) {
    return std::nullopt;
  }
  PlainDecimal value{0, fraction.size()};
  for (const char c : whole) value.digits = value.digits * 10 + static_cast<unsigned>(c - '0');
  for (const char c : fraction) value.digits = value.digits * 10 + static_cast<unsigned>(c - '0');
  return value;
}

std::uint64_t PowerOfTen(std::size_t exponent) {
  std::uint64_t power = 1;
  for (std::size_t i = 0; i < exponent; ++i) power *= 10;
  return power;
}

bool IsFactorInRange(std::string_view text) {
  return core::CorrectionFactor::FromText(text, '.').has_value();
}

// Counts the bytes that do not continue a UTF-8 sequence, which equals the characters only in
// valid UTF-8; callers therefore test IsValidUtf8 first.
std::size_t Characters(std::string_view text) {
  return static_cast<std::size_t>(std::ranges::count_if(
      text, [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

}  // namespace

std::optional<TitrationMean> MeanOfTitrations(std::span<const std::string> factors) {
  if (factors.empty() || factors.size() > kMaxTitrations) return std::nullopt;
  std::vector<PlainDecimal> values;
  std::size_t decimals = 0;
  for (const std::string& factor : factors) {
    const std::optional<PlainDecimal> value = PlainDecimalOf(factor);
    // Both tests are needed: the plain form alone would let "99" through.
    if (!value || !IsFactorInRange(factor)) return std::nullopt;
    values.push_back(*value);
    decimals = std::max(decimals, value->decimals);
  }
  // Every K in units of 10^-decimals: below 1.2 * 10^6, so the sums of
  // squares of 20 of them, times 10^8 n, stay far within 128 bits.
  Unsigned128 sum;
  Unsigned128 sum_of_squares;
  for (const PlainDecimal& value : values) {
    // With 4 as the most decimals, "1.01" becomes 101 * 100 = 10100, so it adds up with 10125 from
    // "1.0125".
    const Unsigned128 units =
        Unsigned128(value.digits) * Unsigned128(PowerOfTen(decimals - value.decimals));
    sum = sum + units;
    sum_of_squares = sum_of_squares + units * units;
  }
  const Unsigned128 n(factors.size());
  TitrationMean mean;
  mean.mean = FormatFixed({false, RoundQuotient(sum, n), static_cast<int>(decimals)}, '.');
  if (factors.size() >= 2) {
    // 100 s / mean in hundredths of a percent is
    // sqrt(10^8 n (n sum_sq - sum^2) / ((n - 1) sum^2)).
    const Unsigned128 spread = n * sum_of_squares - sum * sum;
    const Unsigned128 numerator = Unsigned128(100'000'000u) * n * spread;
    const Unsigned128 denominator = (n - 1u) * sum * sum;
    mean.rsd_percent =
        FormatFixed({false, RoundSquareRootOfQuotient(numerator, denominator), 2}, '.');
  }
  return mean;
}

bool IsIsoDate(std::string_view text) {
  return text.size() == 10 && IsTimestamp(std::string(text) + "T00:00:00+00:00");
}

std::string LotProblem(const TitrantLot& lot) {
  if (lot.name.empty() || !IsValidUtf8(lot.name) || Characters(lot.name) > kMaxLotNameLength) {
    return "A lot needs a name of 1 to 200 characters.";
  }
  if (!IsFactorInRange(lot.factor)) {
    return "The correction factor K must be a number from 0.8 to 1.2.";
  }
  if (!IsIsoDate(lot.standardised_on) || !IsIsoDate(lot.expires_on)) {
    return "The dates must be real days, written YYYY-MM-DD.";
  }
  // Text order is date order only because both passed IsIsoDate; expiry on the day of
  // standardisation is accepted.
  if (lot.expires_on < lot.standardised_on) {
    return "A lot cannot expire before the day it was standardised.";
  }
  if (lot.standardised_by.empty() || !IsValidUtf8(lot.standardised_by) ||
      Characters(lot.standardised_by) > kMaxLoginLength) {
    return "A lot names who standardised it (1 to 200 characters).";
  }
  if (lot.titration_factors.empty()) {
    if (!lot.rsd_percent.empty()) return "An RSD is given only with the titrations' K.";
    return {};
  }
  const std::optional<TitrationMean> mean = MeanOfTitrations(lot.titration_factors);
  if (!mean) {
    return "Each titration's K must be a number from 0.8 to 1.2 with at most 6 decimals, and "
           "a lot has at most 20 of them.";
  }
  // Compared as text: titrations 1.00 and 1.02 need exactly "1.01" and "1.40", and "1.010" is
  // refused. A single titration needs an empty RSD.
  if (mean->mean != lot.factor || mean->rsd_percent != lot.rsd_percent) {
    return "The lot's K and RSD must be those of its titrations.";
  }
  return {};
}

// Compares text, so `today` must have the same YYYY-MM-DD form, which is not checked here.
bool IsExpiredOn(const TitrantLot& lot, std::string_view today) { return today > lot.expires_on; }

}  // namespace history
