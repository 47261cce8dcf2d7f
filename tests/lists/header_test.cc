// The header block: its lines, centring and colours, byte for byte.
#include "lists/header.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lists/cp437_text.h"
#include "lists/worked_example.h"

namespace zorvi {
namespace {

const std::string kCaption = "\x1B[37;40m";
const std::string kRule = "\x1B[32;40m";
const std::string kFrame = "\x1B[0;32;40;1m";
const std::string kSite = "\x1B[0;34;47;1m";
const std::string kDescription = "\x1B[0;36;41;1m";
const std::string kStatusCaption = "\x1B[0;33;40;1m";
const std::string kLabel = "\x1B[0;35;40;1m";
const std::string kNumber = "\x1B[0;36;40m";
const std::string kBody = "\x1B[37;40;1m";

HeaderFields Example() {
  ListTotals totals;
  totals.online_files = 12;
  totals.online_bytes = 345678;
  totals.offline_files = 3;
  totals.offline_bytes = 45000;
  totals.deleted_files = 1;
  totals.deleted_bytes = 1024;
  return {"Example Board", "Utilities", totals, "03-07-1991", "21:04:55"};
}

// The text without its ANSI colour sequences.
std::string Visible(const std::string& line) {
  std::string out;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '\x1B') {
      i = line.find('m', i);
      continue;
    }
    out += line[i];
  }
  return out;
}

std::string Blanks(int n) { return std::string(n, ' '); }

TEST(HeaderLinesTest, PlainExampleByteForByte) {
  const std::vector<std::string>& expected = WorkedExampleHeader();

  const HeaderBlock lines = PlainHeaderLines(Example());
  for (int i = 0; i < kHeaderLines; ++i) {
    EXPECT_EQ(lines[i], Cp437(expected[i])) << "line " << i + 1;
  }
}

TEST(HeaderLinesTest, ColourExampleByteForByte) {
  const std::vector<std::string> expected = {
      kFrame +
          Cp437("╔═════════════════════════════════════════════════════════════════════════════╗"),
      Cp437("║") + Blanks(32) + kSite + "Example Board" + kFrame + Blanks(32) + Cp437("║"),
      Cp437("╟─────────────────────────────────────────────────────────────────────────────╢"),
      Cp437("║──────────────────────────────────") + kDescription + "Utilities" + kFrame +
          Cp437("──────────────────────────────────║"),
      Cp437("╟─────────────────────────────────────────────────────────────────────────────╢"),
      Cp437("║                  Last Updated on: 03-07-1991 at 21:04:55                    ║"),
      Cp437("╟─────────────────────────────────────────────────────────────────────────────╢"),
      Cp437("║") + Blanks(19) + kStatusCaption + "ONLINE" + Blanks(13) + "OFF-LINE" + Blanks(14) +
          "DELETED" + kFrame + Blanks(10) + Cp437("║"),
      Cp437("║") + kLabel + " Total Files:" + kNumber + Blanks(9) + " 12" + Blanks(19) + " 3" +
          Blanks(19) + " 1" + kFrame + Blanks(10) + Cp437("║"),
      Cp437("║") + kLabel + " Total Bytes:" + kNumber + Blanks(5) + " 345678" + Blanks(15) +
          " 45000" + Blanks(16) + " 1024" + kFrame + Blanks(10) + Cp437("║"),
      Cp437("╠═══════════╦════════╦═════════╦══════════════════════════════════════════════╣"),
      Cp437("║") + kCaption + "    FILE   " + kRule + Cp437("║") + kCaption + " LENGTH" + kRule +
          Cp437(" ║") + kCaption + "  DATE  " + kRule + Cp437(" ║ ") + kCaption +
          "  DESCRIPTION                  ZORVI v:2.1  " + kRule + Cp437(" ║"),
      Cp437("╚═══════════╩════════╩═════════╩══════════════════════════════════════════════╝"),
      kBody,
  };
  const HeaderBlock lines = ColourHeaderLines(Example(), kCaption, kRule);
  for (int i = 0; i < kHeaderLines; ++i) {
    EXPECT_EQ(lines[i], expected[i]) << "line " << i + 1;
  }
}

TEST(HeaderLinesTest, ColourListShowsThePlainCharactersBesideLineFourAndFourteen) {
  const HeaderBlock plain = PlainHeaderLines(Example());
  const HeaderBlock colour = ColourHeaderLines(Example(), kCaption, kRule);
  for (int i = 0; i < 13; ++i) {
    std::string visible = Visible(colour[i]);
    if (i == 3) {
      EXPECT_EQ(visible.front(), '\xBA');
      EXPECT_EQ(visible.back(), '\xBA');
      visible.front() = '\xC7';
      visible.back() = '\xB6';
    }
    EXPECT_EQ(visible, plain[i]) << "line " << i + 1;
    EXPECT_EQ(plain[i].size(), 79u) << "line " << i + 1;
  }
  EXPECT_EQ(Visible(colour[13]), "");
}

struct FillCase {
  int length;
  int before;
  int after;
};

TEST(HeaderLinesTest, CentreFillsRoundHalvesToEven) {
  const FillCase cases[] = {
      {0, 38, 39},  {9, 34, 34}, {10, 33, 34}, {11, 32, 34}, {13, 32, 32},
      {43, 16, 18}, {76, 0, 1},  {77, 0, 0},   {78, 0, 0},   {200, 0, 0},  // cut to 77
  };
  for (const FillCase& c : cases) {
    const std::string text(c.length, 'x');
    const CentreFills fills = CentreFillsFor(text);
    EXPECT_EQ(fills.before, c.before) << "length " << c.length;
    EXPECT_EQ(fills.after, c.after) << "length " << c.length;
    HeaderFields fields = Example();
    fields.site_name = text;
    fields.description = text;
    const HeaderBlock lines = PlainHeaderLines(fields);
    const std::string shown(std::min(c.length, 77), 'x');
    EXPECT_EQ(lines[1], "\xBA" + Blanks(c.before) + shown + Blanks(c.after) + "\xBA")
        << "length " << c.length;
    EXPECT_EQ(lines[3], "\xC7" + std::string(c.before, '\xC4') + shown +
                            std::string(c.after, '\xC4') + "\xB6")
        << "length " << c.length;
  }
}

TEST(HeaderLinesTest, NumbersEndUnderTheirCaptions) {
  HeaderFields fields = Example();
  fields.totals = ListTotals{};
  HeaderBlock lines = PlainHeaderLines(fields);
  EXPECT_EQ(lines[8], "\xBA Total Files:" + Blanks(11) + "0" + Blanks(20) + "0" + Blanks(20) + "0" +
                          Blanks(10) + "\xBA");
  EXPECT_EQ(lines[9], "\xBA Total Bytes:" + Blanks(11) + "0" + Blanks(20) + "0" + Blanks(20) + "0" +
                          Blanks(10) + "\xBA");

  // A 10-digit online total fills columns 17 to 26; totals past 2 GiB keep
  // their integer form.
  fields.totals.online_bytes = 4294967296;
  fields.totals.deleted_bytes = 123456789012345;
  lines = PlainHeaderLines(fields);
  EXPECT_EQ(lines[9].substr(14, 12), "  4294967296");
  EXPECT_EQ(lines[9].substr(47, 21), "      123456789012345");
  EXPECT_EQ(lines[9].size(), 79u);
}

TEST(HeaderLinesTest, NumberLongerThanItsColumnGetsNoFill) {
  HeaderFields fields = Example();
  fields.totals.online_bytes = 123456789012;  // 12 digits in an 11-wide column
  fields.totals.online_files = 1e7f;          // "1E+07"
  const HeaderBlock lines = PlainHeaderLines(fields);
  EXPECT_EQ(lines[9].substr(0, 27), "\xBA Total Bytes: 123456789012");
  EXPECT_EQ(lines[8].substr(0, 26), "\xBA Total Files:" + Blanks(6) + " 1E+07");
}

}  // namespace
}  // namespace zorvi
