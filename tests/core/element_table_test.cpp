/*
 * Checks that LookupMolarMass writes the mass for an exactly matching symbol into WorkingValues
 * and writes 0 otherwise. It also checks the table against the offered choices, since a choice may
 * have no row and a row may belong to no choice.
 */
#include "core/element_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

struct LookupCase {
  const char* text;
  double molar_mass;
};

class Lookup : public ::testing::TestWithParam<LookupCase> {};

TEST_P(Lookup, SetsMassOfExactSymbolOrClearsIt) {
  core::WorkingValues values;
  values.MolarMass = 999;  // a previous element's mass must never survive
  core::LookupMolarMass(GetParam().text, values);
  EXPECT_EQ(values.MolarMass, GetParam().molar_mass) << '"' << GetParam().text << '"';
}

// The expected 0 stands for no match: case, surrounding blanks and bare first letters such as C or
// E all count as different symbols.
INSTANTIATE_TEST_SUITE_P(
    Symbols, Lookup,
    ::testing::Values(LookupCase{"Eu", 152}, LookupCase{"Ba", 137}, LookupCase{"Sr", 87.6},
                      LookupCase{"Zn", 65.4}, LookupCase{"Cu", 64}, LookupCase{"Dy", 162.5},
                      LookupCase{"Cd", 112.4},  // reachable only by typing
                      LookupCase{"C", 0}, LookupCase{"E", 0}, LookupCase{"eu", 0},
                      LookupCase{"EU", 0}, LookupCase{" Eu", 0}, LookupCase{"Eu ", 0},
                      LookupCase{"", 0}, LookupCase{"none", 0}, LookupCase{"Sc", 0},
                      LookupCase{"Y", 0}, LookupCase{"Sm", 0}, LookupCase{"Gd", 0},
                      LookupCase{"Ni", 0}));

// Both lookups share one WorkingValues, so the second must replace the first's mass.
TEST(ElementTable, SwitchingElementsSwitchesMass) {
  core::WorkingValues values;
  core::LookupMolarMass("Eu", values);
  EXPECT_EQ(values.MolarMass, 152);
  core::LookupMolarMass("Ba", values);
  EXPECT_EQ(values.MolarMass, 137);
}

TEST(ElementTable, OfferedEntriesWithoutRowAreExactlyTheKnownGaps) {
  std::string missing;
  for (auto choice : core::ElementChoices) {
    const bool has_row = std::any_of(core::ElementTable.begin(), core::ElementTable.end(),
                                     [&](const core::ElementRow& r) { return r.symbol == choice; });
    if (!has_row) missing += std::string(choice) + " ";
  }
  // The names appear in the order of ElementChoices, so reordering the choices, or adding a row
  // for one of these, changes this string.
  EXPECT_EQ(missing, "none Sc Y Sm Gd Ni ");
  EXPECT_EQ(core::ElementChoices.front(), "none");
  EXPECT_EQ(core::ElementChoices.back(), "Co");
}

}  // namespace
