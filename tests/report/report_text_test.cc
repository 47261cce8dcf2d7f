// Board and host texts made into UTF-8 for reports, and ISO 8601 times.
#include "report/report_text.h"

#include <gtest/gtest.h>

#include <string>

namespace zorvi {
namespace {

// The two forms differ only on control bytes: JSON keeps 00h, 01h, 1Bh and 7Fh as they are, while
// a person gets a blank, ☺, ← and ⌂. Quotes and backslashes pass through both unescaped.
TEST(ReportTextTest, BoardBytesKeepControlsForJsonAndShowGlyphsToAPerson) {
  struct Case {
    std::string bytes;
    std::string json;
    std::string person;
  } cases[] = {
      {"Board", "Board", "Board"},
      {"\xC9\xCD\xBB", "╔═╗", "╔═╗"},
      {std::string("\x00\x01\x1B\x7F", 4), std::string("\x00\x01\x1B\x7F", 4), " ☺←⌂"},
      {"\"C:\\\"", "\"C:\\\"", "\"C:\\\""},
      {"\x82t\xE9", "étΘ", "étΘ"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BoardTextForJson(c.bytes), c.json) << c.person;
    EXPECT_EQ(BoardTextForPerson(c.bytes), c.person) << c.person;
  }
}

// A malformed sequence falls back byte by byte, so ED A0 80 becomes φ, á and Ç. The two forms part
// only at the escape byte.
TEST(ReportTextTest, HostTextKeepsValidUtf8AndReadsOtherBytesAsCodePage437) {
  struct Case {
    std::string text;
    std::string json;
    std::string person;
  } cases[] = {
      {"/srv/bbs/café", "/srv/bbs/café", "/srv/bbs/café"},
      {"/srv/\xC9\xCD", "/srv/╔═", "/srv/╔═"},                       // not UTF-8: each byte a glyph
      {"a\x1B[2Jb", "a\x1B[2Jb", "a←[2Jb"},                          // no escape reaches a terminal
      {"\xC0\xAF", "└»", "└»"},                                      // an overlong "/"
      {"\xED\xA0\x80", "φáÇ", "φáÇ"},                                // a surrogate
      {"end\xE2\x94", "endΓö", "endΓö"},                             // cut short
      {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},  // four bytes
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HostTextForJson(c.text), c.json) << c.person;
    EXPECT_EQ(HostTextForPerson(c.text), c.person) << c.person;
  }
}

// The offset is in minutes: -210 is 3 * 60 + 30 west, hence -03:30, and zero is written +00:00.
// The 99 hundredths are dropped, not rounded, so second 55 stays.
TEST(ReportTextTest, IsoTimeCarriesTheOffset) {
  const LocalTime t{1991, 3, 7, 21, 4, 55, 99};
  EXPECT_EQ(IsoTimeText({t, 60}), "1991-03-07T21:04:55+01:00");
  EXPECT_EQ(IsoTimeText({t, 0}), "1991-03-07T21:04:55+00:00");
  EXPECT_EQ(IsoTimeText({t, -210}), "1991-03-07T21:04:55-03:30");
  EXPECT_EQ(IsoTimeText({{2026, 12, 31, 0, 0, 0, 0}, 345}), "2026-12-31T00:00:00+05:45");
}

// Each box character takes three bytes in UTF-8, so this text has 12 bytes but 6 columns.
TEST(ReportTextTest, ColumnsCountCharactersNotBytes) {
  EXPECT_EQ(TextColumns("╔═╗ ab"), 6u);
  EXPECT_EQ(TextColumns(""), 0u);
}

}  // namespace
}  // namespace zorvi
