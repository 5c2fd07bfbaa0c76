#include "core/decimal_mark.h"

#include <gtest/gtest.h>

#include <locale.h>
#include <cstdlib>
#include <optional>
#include <string>

namespace core {
namespace {

// Every test leaves the mark at "." and the C library as the source.
class DecimalMarkTest : public ::testing::Test {
 protected:
  void TearDown() override {
    SetDecimalSeparatorSource([] { return std::string("."); });
    LoadDecimalMark();
    SetDecimalSeparatorSource(nullptr);
  }
};

TEST_F(DecimalMarkTest, OneByteIsTakenAnythingElseGivesPoint) {
  const struct {
    std::string separator;
    char mark;
  } cases[] = {
      {",", ','},
      {".", '.'},
      {"'", '\''},
      {"", '.'},              // the locale delivered nothing
      {"ab", '.'},            // two characters do not fit
      {"\xD9\xAB", '.'},      // U+066B ARABIC DECIMAL SEPARATOR, two bytes in UTF-8
      {"\xE2\x80\xA4", '.'},  // U+2024 ONE DOT LEADER, three bytes
  };
  for (const auto& c : cases) {
    SetDecimalSeparatorSource([&] { return c.separator; });
    LoadDecimalMark();
    EXPECT_EQ(DecimalMark(), c.mark) << "separator '" << c.separator << "'";
  }
}

// Feeding a fresh source does nothing until the next load.
TEST_F(DecimalMarkTest, MarkChangesOnlyOnLoad) {
  SetDecimalSeparatorSource([] { return std::string(","); });
  LoadDecimalMark();
  SetDecimalSeparatorSource([] { return std::string("."); });
  EXPECT_EQ(DecimalMark(), ',');
  LoadDecimalMark();
  EXPECT_EQ(DecimalMark(), '.');
}

#if !defined(_WIN32)

// The C library's reading, steered through the environment as a user's
// settings would steer it. (On Windows the regional settings are the
// user's, not the process's: scripts/cross.sh checks them under Wine.)
class LocaleSeparatorTest : public DecimalMarkTest {
 protected:
  void SetUp() override {
    if (const char* all = std::getenv("LC_ALL")) {
      saved_ = all;
    }
  }
  void TearDown() override {
    if (saved_) {
      setenv("LC_ALL", saved_->c_str(), 1);
    } else {
      unsetenv("LC_ALL");
    }
    DecimalMarkTest::TearDown();
  }

 private:
  std::optional<std::string> saved_;
};

TEST_F(LocaleSeparatorTest, CLocaleGivesPoint) {
  setenv("LC_ALL", "C", 1);
  EXPECT_EQ(LocaleDecimalSeparator(), ".");
}

TEST_F(LocaleSeparatorTest, UnknownLocaleGivesNothingAndLoadFallsBackToPoint) {
#ifdef __EMSCRIPTEN__
  GTEST_SKIP() << "emscripten's C library has no locales: it takes every name, with \".\"";
#endif
  setenv("LC_ALL", "xx_NOWHERE.UTF-8", 1);
  EXPECT_EQ(LocaleDecimalSeparator(), "");
  SetDecimalSeparatorSource([] { return std::string(","); });
  LoadDecimalMark();
  SetDecimalSeparatorSource(nullptr);  // back to the C library
  LoadDecimalMark();
  EXPECT_EQ(DecimalMark(), '.');
}

TEST_F(LocaleSeparatorTest, CommaLocaleGivesComma) {
#ifdef __EMSCRIPTEN__
  GTEST_SKIP() << "emscripten's C library has no locales: it takes every name, with \".\"";
#endif
  setenv("LC_ALL", "de_DE.UTF-8", 1);
  const locale_t probe = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(nullptr));
  if (probe == static_cast<locale_t>(nullptr)) {
    GTEST_SKIP() << "locale de_DE.UTF-8 is not installed";
  }
  freelocale(probe);
  SetDecimalSeparatorSource(nullptr);
  LoadDecimalMark();
  EXPECT_EQ(DecimalMark(), ',');
  EXPECT_EQ(setlocale(LC_NUMERIC, nullptr), std::string("C")) << "the global locale moved";
}

#endif  // !_WIN32

}  // namespace
}  // namespace core
