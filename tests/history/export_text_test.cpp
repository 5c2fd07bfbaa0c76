#include "history/export_text.h"

#include <gtest/gtest.h>

#include <vector>

namespace history {
namespace {

const std::vector<HistoryRow> kRows = {
    {"2024-05-01T14:03:07+02:00", "Eu", "0,5", "10", "10", {false, 1520}},
    {"2024-05-01T14:05:00+02:00", "Sr", "0.25", "12.5", "20", {false, 1095}},
    {"2024-05-01T14:06:00+02:00", "a\tb", "say \"x\"", "1", "1", {false, 500}},
};

TEST(ExportTextTest, ClipboardIsTabSeparatedWithTheMarkInUse) {
  EXPECT_EQ(ClipboardText(kRows, ','),
            "Date\tElement\tMass (g)\tV EDTA\tVx\tContent (%)\n"
            "2024-05-01T14:03:07+02:00\tEu\t0,5\t10\t10\t15,2\n"
            "2024-05-01T14:05:00+02:00\tSr\t0.25\t12.5\t20\t10,95\n"
            "2024-05-01T14:06:00+02:00\t\"a\tb\"\t\"say \"\"x\"\"\"\t1\t1\t5\n");
  EXPECT_EQ(ClipboardText({}, '.'), "Date\tElement\tMass (g)\tV EDTA\tVx\tContent (%)\n");
}

TEST(ExportTextTest, CsvSeparatorFollowsTheMark) {
  const std::span<const HistoryRow> first_two(kRows.data(), 2);
  EXPECT_EQ(CsvText(first_two, '.'),
            "Date,Element,Mass (g),V EDTA,Vx,Content (%)\r\n"
            "2024-05-01T14:03:07+02:00,Eu,\"0,5\",10,10,15.2\r\n"
            "2024-05-01T14:05:00+02:00,Sr,0.25,12.5,20,10.95\r\n");
  EXPECT_EQ(CsvText(first_two, ','),
            "Date;Element;Mass (g);V EDTA;Vx;Content (%)\r\n"
            "2024-05-01T14:03:07+02:00;Eu;0,5;10;10;15,2\r\n"
            "2024-05-01T14:05:00+02:00;Sr;0.25;12.5;20;10,95\r\n");
}

}  // namespace
}  // namespace history
