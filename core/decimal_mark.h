#pragma once

#include <functional>
#include <string>

namespace core {

// The one process-wide character between integer and fraction digits.
char DecimalMark();

// Where LoadDecimalMark takes the locale's separator from. The default reads
// the user's numeric locale through the C library; the window layer may feed
// it from its toolkit's system locale instead. An empty source restores the
// default.
using DecimalSeparatorSource = std::function<std::string()>;
void SetDecimalSeparatorSource(DecimalSeparatorSource source);

// Sets DecimalMark from the source: its text when that is exactly one byte,
// "." otherwise. Never fails.
void LoadDecimalMark();

// The user's numeric-locale decimal separator as the C library gives it
// ("" when the locale cannot be loaded). Platform-specific.
std::string LocaleDecimalSeparator();

}  // namespace core
