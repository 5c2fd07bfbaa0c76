// Where titration-calc takes its decimal mark from: the numeric locale, as the
// window does, unless --decimal-mark names one.
#include <gtest/gtest.h>
#include <langinfo.h>
#include <locale.h>

#include <optional>
#include <string>

#include "program_runner.h"

namespace cli_test {
namespace {

// The first installed locale among some common ones whose decimal mark is a
// comma. Test machines often have none generated.
std::optional<std::string> CommaLocale() {
  // A locale that exists may still use a point, so each name has to pass two checks: it opens, and
  // its mark is a comma. The first name to pass both is returned.
  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8", "ru_RU.UTF-8",
                           "ru_RU.utf8", "de_DE", "fr_FR", "ru_RU"}) {
    // The null base makes a new locale object, so the test process's own global locale stays as it
    // was.
    const locale_t numeric = newlocale(LC_NUMERIC_MASK, name, static_cast<locale_t>(nullptr));
    if (numeric == static_cast<locale_t>(nullptr)) continue;
    // The comparison is finished before freelocale, because the text from nl_langinfo_l belongs to
    // the locale object.
    const bool comma = std::string(nl_langinfo_l(RADIXCHAR, numeric)) == ",";
    freelocale(numeric);
    if (comma) return name;
  }
  return std::nullopt;
}

TEST(DecimalMark, PointLocaleReadsAPointAndRejectsAComma) {
  EXPECT_EQ(RunTitrationCalc({"Eu", "0.5", "10", "10"}).out, "15.2%\n");
  const ProgramResult comma = RunTitrationCalc({"Eu", "0,5", "10", "10"});
  EXPECT_EQ(comma.exit_status, 2);
  EXPECT_EQ(comma.err, "'0,5' is not a valid floating point value.\n");
}

TEST(DecimalMark, OverrideReadsAndWritesItsCharacterInstead) {
  const ProgramResult comma = RunTitrationCalc({"--decimal-mark", ",", "Eu", "0,5", "10", "10"});
  EXPECT_EQ(comma.exit_status, 0);
  EXPECT_EQ(comma.out, "15,2%\n");

  // The override replaces the point and does not merely add a second accepted mark, so the text
  // that works by default now fails.
  const ProgramResult point = RunTitrationCalc({"--decimal-mark", ",", "Eu", "0.5", "10", "10"});
  EXPECT_EQ(point.exit_status, 2);
  EXPECT_EQ(point.err, "'0.5' is not a valid floating point value.\n");
}

TEST(DecimalMark, CommaLocaleGivesACommaAndTheOverrideStillWins) {
  // This comes before the search for a locale, since what the host has installed says nothing
  // about a program that does not read it.
  if (!TITRATION_CALC_READS_LOCALE) {
    GTEST_SKIP() << "the program under test has no locales of its own (the WebAssembly build)";
  }
  const std::optional<std::string> locale = CommaLocale();
  if (!locale) {
    GTEST_SKIP() << "no locale with a decimal comma is installed (see locale -a); "
                    "the locale's own mark is not checked here";
  }
  // The empty string is standard input, given here only to reach the locale parameter.
  const ProgramResult from_locale = RunTitrationCalc({"Eu", "0,5", "10", "10"}, "", *locale);
  EXPECT_EQ(from_locale.exit_status, 0) << from_locale.err;
  EXPECT_EQ(from_locale.out, "15,2%\n");

  // Checking the output covers both directions: a field read with the comma would fail and print
  // no result, and a result written with it would be 15,2%.
  const ProgramResult overridden =
      RunTitrationCalc({"--decimal-mark", ".", "Eu", "0.5", "10", "10"}, "", *locale);
  EXPECT_EQ(overridden.out, "15.2%\n");
}

}  // namespace
}  // namespace cli_test
