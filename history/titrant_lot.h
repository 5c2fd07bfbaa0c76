#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// A lot of the EDTA solution as the record keeps it. A lot is never changed
// once kept: a new standardisation is a new lot, so every result names the
// lot and the factor it was computed with for good.
namespace history {

inline constexpr std::size_t kMaxLotNameLength = 200;
inline constexpr std::size_t kMaxLoginLength = 200;
// The standardisation titrations of one lot, and the decimals of each K,
// bound so that their mean and spread stay exact in 128 bits.
inline constexpr std::size_t kMaxTitrations = 20;
inline constexpr std::size_t kMaxTitrationDecimals = 6;
// The concentration the formula's 7.6 / 152 stands for, in mol/L.
inline constexpr std::string_view kNominalConcentration = "0.05";

struct TitrantLot {
  std::int64_t id = 0;  // set by the record
  std::string name;
  std::string factor;           // K as typed, with '.' as its decimal mark
  std::string standardised_on;  // YYYY-MM-DD
  std::string standardised_by;  // the login name of who standardised it
  std::string expires_on;       // YYYY-MM-DD, the last day it may be used
  // The K of each standardisation titration, as factor is written; when
  // given, factor is their mean (MeanOfTitrations).
  std::vector<std::string> titration_factors;
  std::string rsd_percent;  // of those K, from two of them on; else empty
  friend bool operator==(const TitrantLot&, const TitrantLot&) = default;
};

// The lots of a record and the one in use, or why they could not be read.
struct TitrantLots {
  std::vector<TitrantLot> lots;  // in the order they were kept
  std::optional<std::int64_t> current;
  std::string error;
  explicit operator bool() const { return error.empty(); }
};

// The lot a result was computed with, as its row keeps it.
struct TitrantUse {
  std::string lot;     // the lot's name
  std::string factor;  // its K, '.' as the mark
  bool expired = false;
  friend bool operator==(const TitrantUse&, const TitrantUse&) = default;
};

struct TitrationMean {
  std::string mean;         // as many decimals as the K with most of them
  std::string rsd_percent;  // 100 s / mean, 2 decimals; empty for one K
};

// The mean of the titrations' K (each digits, '.', at most
// kMaxTitrationDecimals digits, within 0.8 to 1.2), rounded once from the
// exact value to nearest, ties to even; the RSD from the exact mean and the
// sample s (n - 1 in the denominator), rounded the same way. Empty when a
// K is not of that form or there are none or more than kMaxTitrations.
std::optional<TitrationMean> MeanOfTitrations(std::span<const std::string> factors);

// Whether `text` is YYYY-MM-DD naming a real day.
bool IsIsoDate(std::string_view text);

// Why the lot cannot be kept, in words for the user; empty when it can.
std::string LotProblem(const TitrantLot& lot);

// Whether the lot is past its last day on `today` (YYYY-MM-DD).
bool IsExpiredOn(const TitrantLot& lot, std::string_view today);

}  // namespace history
