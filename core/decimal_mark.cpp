#include "core/decimal_mark.h"

#include <utility>

namespace core {

namespace {

char g_decimal_mark = '.';

DecimalSeparatorSource& Source() {
  static DecimalSeparatorSource source = LocaleDecimalSeparator;
  return source;
}

}  // namespace

char DecimalMark() { return g_decimal_mark; }

// An empty source puts the C library's locale back, so that LoadDecimalMark
// always has something to call.
void SetDecimalSeparatorSource(DecimalSeparatorSource source) {
  Source() = source ? std::move(source) : DecimalSeparatorSource(LocaleDecimalSeparator);
}

// A separator of several bytes (a multibyte character included) cannot be
// one mark, so it gives "." like a locale that delivers nothing.
void LoadDecimalMark() {
  const std::string separator = Source()();
  g_decimal_mark = separator.size() == 1 ? separator.front() : '.';
}

}  // namespace core
