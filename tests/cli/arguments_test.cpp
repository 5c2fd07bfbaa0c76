// How arguments become a request; the wrong ones are checked on the built
// program, with their messages and exit status.
#include "cli/arguments.h"

#include <gtest/gtest.h>

#include <vector>

namespace cli {
namespace {

// The braced lists in the tests hold string literals. These outlive the vector, so a request that
// only points into its arguments can still be read after the call returns.
Request Parse(const std::vector<const char*>& args) { return ParseArguments(args); }

TEST(Arguments, FourOperandsAreElementMassEdtaVxInThatOrder) {
  // The -1 comes after the first operand, so it is taken as the Vx text and not looked up as an
  // option.
  const Request request = Parse({"Eu", "0.5", "10", "-1"});
  const auto* one = std::get_if<SingleRequest>(&request);
  // get_if gives null when the request is of another kind; the ASSERT ends the test before the
  // pointer is used.
  ASSERT_NE(one, nullptr);
  EXPECT_EQ(one->decimal_mark, std::nullopt);
  EXPECT_EQ(one->texts.element, "Eu");
  EXPECT_EQ(one->texts.mass, "0.5");
  EXPECT_EQ(one->texts.edta, "10");
  EXPECT_EQ(one->texts.vx, "-1");
}

TEST(Arguments, OptionsEndAtTheFirstOperandOrAtDoubleDash) {
  // Eu is the first operand, so --batch becomes the mass and --help the EDTA volume.
  const Request after_operand = Parse({"Eu", "--batch", "--help", "x"});
  const auto* one = std::get_if<SingleRequest>(&after_operand);
  ASSERT_NE(one, nullptr);
  EXPECT_EQ(one->texts.mass, "--batch");

  // The double dash is not an operand itself: five arguments leave exactly the four fields.
  const Request after_dashes = Parse({"--", "--help", "1", "2", "3"});
  ASSERT_TRUE(std::holds_alternative<SingleRequest>(after_dashes));
  EXPECT_EQ(std::get<SingleRequest>(after_dashes).texts.element, "--help");
}

TEST(Arguments, BatchTakesTheMarkInEitherOrderAndAnOptionalFile) {
  const Request with_file = Parse({"--decimal-mark", ",", "--batch", "samples.txt"});
  const auto* many = std::get_if<BatchRequest>(&with_file);
  ASSERT_NE(many, nullptr);
  EXPECT_EQ(many->decimal_mark, ',');
  EXPECT_EQ(many->file, "samples.txt");

  // With nothing after the options, file stays nullopt rather than becoming an empty name.
  const Request from_input = Parse({"--batch", "--decimal-mark", ";"});
  ASSERT_TRUE(std::holds_alternative<BatchRequest>(from_input));
  EXPECT_EQ(std::get<BatchRequest>(from_input).decimal_mark, ';');
  EXPECT_EQ(std::get<BatchRequest>(from_input).file, std::nullopt);
}

TEST(Arguments, FactorIsKeptAsTypedBesideTheFourFields) {
  // The mark follows the factor here, so the factor's text cannot be judged when it is met; it is
  // carried along unconverted.
  const Request request = Parse({"--factor", "0,9987", "--decimal-mark", ",", "Eu", "1", "2", "3"});
  const auto* one = std::get_if<SingleRequest>(&request);
  ASSERT_NE(one, nullptr);
  EXPECT_EQ(one->factor, "0,9987");
  EXPECT_EQ(one->decimal_mark, ',');
  EXPECT_EQ(one->texts.element, "Eu");
  EXPECT_EQ(std::get<SingleRequest>(Parse({"Eu", "1", "2", "3"})).factor, std::nullopt);
}

TEST(Arguments, LastDecimalMarkCounts) {
  const Request request =
      Parse({"--decimal-mark", ",", "--decimal-mark", ".", "Eu", "1", "2", "3"});
  ASSERT_TRUE(std::holds_alternative<SingleRequest>(request));
  EXPECT_EQ(std::get<SingleRequest>(request).decimal_mark, '.');
}

TEST(Arguments, HelpWinsOverWhateverFollows) {
  // An unknown option after --help raises no complaint, because the first deciding option settles
  // the request.
  EXPECT_TRUE(std::holds_alternative<HelpRequest>(Parse({"--help", "--bogus"})));
  EXPECT_TRUE(std::holds_alternative<HelpRequest>(Parse({"--batch", "--help"})));
}

TEST(Arguments, TheFirstOfHelpAndVersionWins) {
  EXPECT_TRUE(std::holds_alternative<VersionRequest>(Parse({"--version", "--bogus"})));
  EXPECT_TRUE(std::holds_alternative<VersionRequest>(Parse({"--batch", "--version"})));
  // The same two options in both orders show that position decides, not a fixed rank.
  EXPECT_TRUE(std::holds_alternative<VersionRequest>(Parse({"--version", "--help"})));
  EXPECT_TRUE(std::holds_alternative<HelpRequest>(Parse({"--help", "--version"})));
}

}  // namespace
}  // namespace cli
