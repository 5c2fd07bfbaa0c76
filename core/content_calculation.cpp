#include "core/content_calculation.h"

#include <cstdint>
#include <string>

#include "core/errors.h"
#include "core/extended.h"
#include "core/format_general.h"
#include "core/fp_faults.h"
#include "core/parse_decimal.h"

namespace core {
namespace {

// 7.6 rounded to a 64-bit significand (not the double nearest to 7.6).
constexpr Extended kSevenPointSix{0x4001, 0xF333333333333333};

// Arithmetic under the calculation's fixed mode: round to nearest even at
// 64-bit precision, with invalid, zero-divide and overflow raising errors.
class TrappingArithmetic {
 public:
  Extended Mul(Extended a, Extended b) { return Checked(core::Mul(a, b, env_)); }
  Extended Div(Extended a, Extended b) { return Checked(core::Div(a, b, env_)); }
  Extended Widen(double d) { return Checked(FromDouble(d, env_)); }
  std::int64_t ToInteger(Extended x) { return Checked(ToInt64(x, env_)); }
  // The value is not stored when the narrowing overflows.
  double Narrow(Extended x) { return Checked(ToDouble(x, env_)); }
  Ordering CompareWith(Extended a, Extended b) { return Checked(Compare(a, b, env_)); }

 private:
  template <typename T>
  T Checked(T result) {
    const FpEnv raised = env_;
    env_ = {};
    RaiseUnmaskedFaults(raised);
    return result;
  }
  FpEnv env_;
};

double ReadField(const std::string& text, TrappingArithmetic& fpu) {
  return fpu.Narrow(ParseDecimal(text));
}

ContentOutcome ComputeAfterHeading(ContentWindow& window, WorkingValues& values,
                                   const CorrectionFactor& factor) {
  TrappingArithmetic fpu;
  values.VolumeX = ReadField(window.VolumeXText(), fpu);
  values.VolumeEdta = ReadField(window.VolumeEdtaText(), fpu);
  values.SampleMass = ReadField(window.SampleMassText(), fpu);

  const Extended volume_x = fpu.Widen(values.VolumeX);
  const Extended volume_edta = fpu.Widen(values.VolumeEdta);
  const Extended sample_mass = fpu.Widen(values.SampleMass);
  const Extended molar_mass = fpu.Widen(values.MolarMass);

  std::int64_t hundredths = 0;
  const Extended product =
      fpu.Mul(fpu.Mul(fpu.Mul(volume_x, volume_edta), sample_mass), molar_mass);
  if (fpu.CompareWith(product, FromInt64(0)) == Ordering::kGreater) {
    Extended t = fpu.Div(volume_edta, volume_x);
    t = fpu.Div(t, sample_mass);
    t = fpu.Mul(t, kSevenPointSix);
    // Left out without a factor, so that those results keep every bit.
    if (factor.IsSet()) t = fpu.Mul(t, factor.Value());
    t = fpu.Div(t, FromInt64(152));
    t = fpu.Mul(t, molar_mass);
    t = fpu.Mul(t, FromInt64(100));
    hundredths = fpu.ToInteger(t);
    values.ContentPercent = fpu.Narrow(fpu.Div(FromInt64(hundredths), FromInt64(100)));
  } else {
    // Invalid input ends the program, but only after this press has shown
    // "Error" and cleared its values.
    window.CloseMainWindow();
  }

  ContentOutcome outcome;
  const Extended content = fpu.Widen(values.ContentPercent);
  if (fpu.CompareWith(content, FromInt64(100)) == Ordering::kLess &&
      fpu.CompareWith(content, FromInt64(0)) == Ordering::kGreater) {
    window.SetResultText(FormatGeneral(content) + "%");
    outcome = {ContentOutcome::Kind::kContent, hundredths};
  } else {
    // 100 % or more is as impossible as 0: both show "Error" rather than
    // leaving the previous sample's result under the new heading.
    window.SetResultText("Error");
  }

  values.VolumeX = 0;
  values.VolumeEdta = 0;
  values.SampleMass = 0;
  values.ContentPercent = 0;
  return outcome;
}

}  // namespace

void StoreSampleMass(std::string_view text, WorkingValues& values) {
  TrappingArithmetic fpu;
  values.SampleMass = fpu.Narrow(ParseDecimal(text));
}

ContentOutcome ComputeContent(ContentWindow& window, WorkingValues& values,
                              const CorrectionFactor& factor) {
  window.SetHeading("Your sample has " + window.ElementText());
  try {
    return ComputeAfterHeading(window, values, factor);
  } catch (const Exception&) {
    // The heading already names the new element: the previous sample's
    // content must not stand under it while the error is reported.
    window.SetResultText("");
    throw;
  }
}

}  // namespace core
