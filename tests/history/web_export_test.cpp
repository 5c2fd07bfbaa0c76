#include "history/web_export.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace history::web_export {
namespace {

// Must match the start of EncodeFile's output byte for byte, because Line cuts off exactly this
// many characters.
constexpr std::string_view kHead =
    "titration-web-export 1\r\nuuid,time,element,mass,edta,vx,hundredths,label\r\n";

// The decimal comma in the mass is also the field separator, so this field has to be quoted in the
// file.
const WebResult kEu{"0f8e6c1a-3b2d-4c5e-9f70-1a2b3c4d5e6f",
                    "2024-05-01T14:03:07+02:00",
                    "Eu",
                    "0,5",
                    "10",
                    "10",
                    1520,
                    "sample 7"};
// The label combines the characters that need quoting (quotes, a comma, a line break) with
// non-ASCII text. The content of 1 is the smallest the tests accept, since 0 is among the
// malformed lines, and "1e1" has to come back as that same text, not as 10.
const WebResult kOdd{"00000000-0000-4000-8000-00000000000a",
                     "2025-01-02T03:04:05-09:30",
                     "Sr",
                     "0.25",
                     "1e1",
                     "20",
                     1,
                     "Проба \"3\",\r\nвторая строка"};
// The content of 9999 is the largest accepted here, as 10000 is among the malformed lines. With an
// empty label the record ends in a comma before its line break.
const WebResult kLast{"ffffffff-ffff-4fff-bfff-ffffffffffff",
                      "2024-05-01T14:03:08+02:00",
                      "Ca",
                      "1",
                      "3",
                      "4",
                      9999,
                      ""};

// One encoded record with its line break but without the head, ready to be joined into a larger
// file.
std::string Line(const WebResult& result) { return EncodeFile({&result, 1}).substr(kHead.size()); }

TEST(WebExportTest, WritesTheDocumentedText) {
  EXPECT_EQ(EncodeFile({&kEu, 1}),
            std::string(kHead) +
                "0f8e6c1a-3b2d-4c5e-9f70-1a2b3c4d5e6f,2024-05-01T14:03:07+02:00,Eu,\"0,5\",10,10,"
                "1520,sample 7\r\n");
}

TEST(WebExportTest, ResultsReadBackAsWritten) {
  const std::vector<WebResult> results = {kEu, kOdd, kLast};
  const Decoded decoded = DecodeFile(EncodeFile(results));
  EXPECT_EQ(decoded.header, Header::kOurs);
  EXPECT_EQ(decoded.results, results);
  EXPECT_TRUE(decoded.skipped_lines.empty());
}

// Files that went through a Windows editor or a Unix tool still read.
TEST(WebExportTest, ByteOrderMarkAndBareLineFeedsRead) {
  // kOdd is left out on purpose: erasing every carriage return would also change the line break
  // inside its label, and the results would no longer compare equal.
  std::string text = EncodeFile(std::vector<WebResult>{kEu, kLast});
  std::erase(text, '\r');
  const Decoded decoded = DecodeFile("\xEF\xBB\xBF" + text);
  EXPECT_EQ(decoded.header, Header::kOurs);
  EXPECT_EQ(decoded.results, (std::vector<WebResult>{kEu, kLast}));
  EXPECT_TRUE(decoded.skipped_lines.empty());
}

TEST(WebExportTest, HeaderSaysWhoseFileItIs) {
  const std::string columns = "uuid,time,element,mass,edta,vx,hundredths,label\r\n";
  // The version must be a plain number without a leading zero or trailing characters, and the
  // column names must match in number and order. The twenty-digit version exceeds 64 bits, yet it
  // must count as newer and not as foreign.
  const struct {
    std::string text;
    Header header;
  } cases[] = {
      {"", Header::kForeign},
      {"titration-web-export 1\r\n", Header::kForeign},  // no column line
      {"titration-web-export 1\r\nuuid,time,element,mass,edta,vx,hundredths\r\n", Header::kForeign},
      {"titration-web-export 1\r\nuuid,time,element,mass,edta,vx,label,hundredths\r\n",
       Header::kForeign},
      {"titration-history 1\r\n" + columns, Header::kForeign},
      {"titration-web-export\r\n" + columns, Header::kForeign},
      {"titration-web-export 01\r\n" + columns, Header::kForeign},
      {"titration-web-export 1a\r\n" + columns, Header::kForeign},
      {"titration-web-export 1,x\r\n" + columns, Header::kForeign},
      {"Date,Element,Mass (g),V EDTA,Vx,Content (%),Sample\r\n", Header::kForeign},
      {"titration-web-export 1\r\n" + columns, Header::kOurs},
      {"titration-web-export 2\r\n" + columns, Header::kNewerVersion},
      {"titration-web-export 99999999999999999999\r\n" + columns, Header::kNewerVersion},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const Decoded decoded = DecodeFile(c.text);
    EXPECT_EQ(decoded.header, c.header);
    EXPECT_TRUE(decoded.results.empty());
  }
  // A newer version's results are not guessed at.
  EXPECT_TRUE(DecodeFile("titration-web-export 2\r\n" + columns + Line(kEu)).results.empty());
}

// Each damaged line costs only itself: it is counted by its line number,
// and the results around it are read.
TEST(WebExportTest, MalformedLinesAreSkippedOneByOne) {
  // Each line departs from a readable record in one respect: field count, UUID shape, time,
  // content, an empty required field, invalid UTF-8, misplaced quotes or a bare carriage return.
  // The UUID with a shifted hyphen still has 36 characters, so a length check alone would let it
  // through.
  const std::string_view bad_lines[] = {
      "0f8e6c1a-3b2d-4c5e-9f70-1a2b3c4d5e6f,2024-05-01T14:03:07+02:00,Eu,0.5,10,10,1520\r\n",
      "0f8e6c1a-3b2d-4c5e-9f70-1a2b3c4d5e6f,2024-05-01T14:03:07+02:00,Eu,0.5,10,10,1520,a,b\r\n",
      "0f8e6c1a-3b2d-4c5e-9f70-1a2b3c4d5e6,2024-05-01T14:03:07+02:00,Eu,0.5,10,10,1520,\r\n",
      "0f8e6c1a-3b2d-4c5e-9f70-1a2b3c4d5e6g,2024-05-01T14:03:07+02:00,Eu,0.5,10,10,1520,\r\n",
      "0f8e6c1a-3b2d-4c5e-9f70_1a2b3c4d5e6f,2024-05-01T14:03:07+02:00,Eu,0.5,10,10,1520,\r\n",
      "0f8e6c1a3b2d-4c5e-9f70-1a2b3c4d5e6f0,2024-05-01T14:03:07+02:00,Eu,0.5,10,10,1520,\r\n",
      "0f8e6c1a-3b2d-4c5e-9f70-1a2b3c4d5e6f,2024-05-01 14:03:07+02:00,Eu,0.5,10,10,1520,\r\n",
      "0f8e6c1a-3b2d-4c5e-9f70-1a2b3c4d5e6f,2024-02-30T14:03:07+02:00,Eu,0.5,10,10,1520,\r\n",
      "0f8e6c1a-3b2d-4c5e-9f70-1a2b3c4d5e6f,2024-05-01T14:03:07+02:00,Eu,0.5,10,10,0,\r\n",
      "0f8e6c1a-3b2d-4c5e-9f70-1a2b3c4d5e6f,2024-05-01T14:03:07+02:00,Eu,0.5,10,10,10000,\r\n",
      "0f8e6c1a-3b2d-4c5e-9f70-1a2b3c4d5e6f,2024-05-01T14:03:07+02:00,Eu,0.5,10,10,01520,\r\n",
      "0f8e6c1a-3b2d-4c5e-9f70-1a2b3c4d5e6f,2024-05-01T14:03:07+02:00,Eu,0.5,10,10,-152,\r\n",
      "0f8e6c1a-3b2d-4c5e-9f70-1a2b3c4d5e6f,2024-05-01T14:03:07+02:00,Eu,0.5,10,10,+152,\r\n",
      "0f8e6c1a-3b2d-4c5e-9f70-1a2b3c4d5e6f,2024-05-01T14:03:07+02:00,Eu,0.5,10,10,15.2,\r\n",
      "0f8e6c1a-3b2d-4c5e-9f70-1a2b3c4d5e6f,2024-05-01T14:03:07+02:00,Eu,0.5,10,10,,\r\n",
      "0f8e6c1a-3b2d-4c5e-9f70-1a2b3c4d5e6f,2024-05-01T14:03:07+02:00,,0.5,10,10,1520,\r\n",
      "0f8e6c1a-3b2d-4c5e-9f70-1a2b3c4d5e6f,2024-05-01T14:03:07+02:00,Eu,0.5,,10,1520,\r\n",
      "0f8e6c1a-3b2d-4c5e-9f70-1a2b3c4d5e6f,2024-05-01T14:03:07+02:00,Eu,0.5,10,10,1520,"
      "\xC0\xAF\r\n",
      "0f8e6c1a-3b2d-4c5e-9f70-1a2b3c4d5e6f,2024-05-01T14:03:07+02:00,E\"u,0.5,10,10,1520,\r\n",
      "0f8e6c1a-3b2d-4c5e-9f70-1a2b3c4d5e6f,2024-05-01T14:03:07+02:00,\"Eu\"x,0.5,10,10,1520,\r\n",
      "0f8e6c1a-3b2d-4c5e-9f70-1a2b3c4d5e6f,2024-05-01T14:03:07+02:00,Eu,0.5,10,10,1520,a\rb\r\n",
  };
  for (std::string_view bad : bad_lines) {
    SCOPED_TRACE(bad);
    // The good record after the bad one shows that reading resumes at the next line, even when the
    // bad line holds an unpaired quote.
    const Decoded decoded =
        DecodeFile(std::string(kHead) + Line(kOdd) + std::string(bad) + Line(kLast));
    EXPECT_EQ(decoded.header, Header::kOurs);
    EXPECT_EQ(decoded.results, (std::vector<WebResult>{kOdd, kLast}));
    // kOdd's label holds a line break, so it takes lines 3 and 4.
    EXPECT_EQ(decoded.skipped_lines, std::vector<std::size_t>{5});
  }
}

// However often a result is in the file, it is read once: the later lines
// with its UUID, in any case, are skipped.
TEST(WebExportTest, AUuidIsReadOnce) {
  // Differs from kLast in the case of its UUID and in its label, so the label reveals which of the
  // two was kept.
  WebResult again = kLast;
  again.uuid = "FFFFFFFF-FFFF-4FFF-BFFF-FFFFFFFFFFFF";
  again.label = "changed";
  const Decoded decoded =
      DecodeFile(std::string(kHead) + Line(kLast) + Line(kEu) + Line(again) + Line(kLast));
  EXPECT_EQ(decoded.results, (std::vector<WebResult>{kLast, kEu}));
  EXPECT_EQ(decoded.skipped_lines, (std::vector<std::size_t>{5, 6}));
}

TEST(WebExportTest, UpperCaseUuidsReadInLowerCase) {
  WebResult upper = kEu;
  upper.uuid = "0F8E6C1A-3B2D-4C5E-9F70-1A2B3C4D5E6F";
  // Comparing with kEu, not with upper, is what tests the change to lower case; the other fields
  // are the same.
  const Decoded decoded = DecodeFile(std::string(kHead) + Line(upper));
  EXPECT_EQ(decoded.results, std::vector<WebResult>{kEu});
}

// A file cut short loses its last, torn record, which might hold a label
// cut in the middle; empty lines are no results and no damage.
TEST(WebExportTest, TornLastRecordIsSkippedAndEmptyLinesPassedOver) {
  std::string cut = Line(kLast);
  // Removes only the final CR and LF. All eight fields are still there, so the absent line break
  // is the sole sign that the record is torn.
  cut.resize(cut.size() - 2);
  const Decoded torn = DecodeFile(std::string(kHead) + Line(kEu) + cut);
  EXPECT_EQ(torn.results, std::vector<WebResult>{kEu});
  EXPECT_EQ(torn.skipped_lines, std::vector<std::size_t>{4});

  // Empty lines stand before the record and after it, at the end of the file.
  const Decoded blank = DecodeFile(std::string(kHead) + "\r\n" + Line(kEu) + "\r\n\r\n");
  EXPECT_EQ(blank.results, std::vector<WebResult>{kEu});
  EXPECT_TRUE(blank.skipped_lines.empty());
}

TEST(WebExportTest, AFileOfNoResultsIsOurs) {
  // Even without results the encoder has to write both head lines, since an empty text would be
  // read as foreign.
  const Decoded decoded = DecodeFile(EncodeFile({}));
  EXPECT_EQ(decoded.header, Header::kOurs);
  EXPECT_TRUE(decoded.results.empty());
  EXPECT_TRUE(decoded.skipped_lines.empty());
}

}  // namespace
}  // namespace history::web_export
