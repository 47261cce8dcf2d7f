// The regeneration phases together on a board in memory: backup, totals,
// header and body, and what a second run makes of the first run's lists.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lists/cp437_text.h"
#include "lists/list_fixture.h"
#include "lists/list_format.h"
#include "lists/worked_example.h"
#include "screen/screens.h"

namespace zorvi {
namespace {

// An entry line: name in columns 1-13, size ending in column 21, date or
// status word from column 24, description from column 32.
std::string Entry(const std::string& name, long long size, const std::string& status,
                  const std::string& description = "A file") {
  std::string line = name;
  line.resize(13, ' ');
  std::string digits = std::to_string(size);
  line += std::string(8 - digits.size(), ' ') + digits + "  ";
  std::string word = status;
  word.resize(8, ' ');
  return line + word + description;
}

using RegenerateTest = ListFixture;

TEST_F(RegenerateTest, WorkedExampleByteForByte) {
  std::vector<std::string> body;
  for (int i = 0; i < 12; ++i) {
    body.push_back(
        Entry("ON" + std::to_string(i) + ".ZIP", i == 0 ? 345678 - 11 * 1000 : 1000, "03-01-91"));
  }
  body.push_back(Entry("OFF1.ZIP", 15000, "OFF-LINE"));
  body.push_back("                         continued description");
  body.push_back(Entry("OFF2.ZIP", 15000, "OFF-LINE"));
  body.push_back(Entry("OFF3.ZIP", 15000, "OFF-LINE"));
  body.push_back(Entry("GONE.ZIP", 1024, "DELETED"));
  const Regenerated r = Regenerate(CrLf(body));
  ASSERT_TRUE(r.backup.made()) << r.backup.refusal;
  ASSERT_TRUE(r.verdict.rewrite()) << r.verdict.refusal;

  const std::vector<std::string>& header = WorkedExampleHeader();

  std::string expected;
  for (const std::string& line : header) expected += Cp437(line) + "\r\n";
  EXPECT_EQ(r.plain, expected + CrLf(body));
  EXPECT_EQ(r.colour.substr(0, ColourHeader(r.totals).size()), ColourHeader(r.totals));
}

TEST_F(RegenerateTest, ColourBodyFollowsTheHeader) {
  const std::string first = Entry("FIRST.ZIP", 1234, "03-07-91", "First file");
  const std::string second = Entry("SECOND.ZIP", 99, "03-08-91", "Second file");
  const Regenerated r = Regenerate(CrLf({"Free text above", first, " short", second}));
  ASSERT_TRUE(r.verdict.rewrite()) << r.verdict.refusal;
  EXPECT_EQ(r.plain,
            PlainHeader(r.totals) + CrLf({first, std::string(23, ' ') + " short", second}));
  EXPECT_EQ(r.colour, ColourHeader(r.totals) +
                          CrLf({"\x1B[33;40mFIRST.ZIP    \x1B[31;40m    1234 \x1B[35;40m 03-07-91"
                                "\x1B[36;40mFirst file",
                                std::string(23, ' ') + "\x1B[31;40;1m short\x1B[0m",
                                "\x1B[33;40;1mSECOND.ZIP   \x1B[31;40m      99 \x1B[35;40m 03-08-91"
                                "\x1B[36;40mSecond file\x1B[0m"}));
  EXPECT_FALSE(channels_->IsOpen(2));
  EXPECT_FALSE(channels_->IsOpen(3));
  EXPECT_FALSE(channels_->IsOpen(4));
  // Writing mark shown, reading mark cleared.
  EXPECT_EQ(console_.At(17, 27).character, ' ');
  EXPECT_NE(console_.At(19, 27).character, ' ');
}

struct TotalsCase {
  std::string name;
  std::string bytes;
  float online_files, offline_files, deleted_files;
  long long online_bytes, offline_bytes, deleted_bytes;
};

TEST_F(RegenerateTest, CountsEveryStatusIntoItsTotals) {
  const TotalsCase cases[] = {
      {"each status",
       CrLf({Entry("A.ZIP", 100, "01-01-91"), Entry("B.ZIP", 11239241, "01-01-91"),
             Entry("C.ZIP", 7, "OFF-LINE"), Entry("D.ZIP", 1234567, "DELETED"),
             Entry("E.ZIP", 5, "        ", "no status: not counted")}),
       2, 1, 1, 11239341, 7, 1234567},
      {"continuation lines with numbers",
       CrLf({Entry("A.ZIP", 100, "01-01-91"), " | part 2 of 3   12345 bytes on disk 1",
             "                 123456789 more"}),
       1, 0, 0, 100, 0, 0},
      {"a Total line before the first entry is dropped and not counted",
       CrLf({"  Total         12345  03-07-91", Entry("A.ZIP", 100, "01-01-91"),
             "  Total         12345  03-07-91"}),
       2, 0, 0, 12445, 0, 0},
      {"line ends LF",
       "  header\n" + Entry("A.ZIP", 10, "01-01-91") + "\n" + Entry("B.ZIP", 20, "01-01-91") + "\n",
       2, 0, 0, 30, 0, 0},
      {"Ctrl-Z at the end", CrLf({Entry("A.ZIP", 10, "01-01-91")}) + "\x1A", 1, 0, 0, 10, 0, 0},
      {"Ctrl-Z followed by line ends", CrLf({Entry("A.ZIP", 10, "01-01-91")}) + "\x1A\r\n\x1A", 1,
       0, 0, 10, 0, 0},
      {"more than 2 GiB online",
       CrLf({Entry("A.ZIP", 99999999, "01-01-91")}) +
           [] {
             std::string more;
             for (int i = 0; i < 30; ++i) more += Entry("B.ZIP", 99999999, "01-01-91") + "\r\n";
             return more;
           }(),
       31, 0, 0, 3099999969LL, 0, 0},
  };
  for (const TotalsCase& c : cases) {
    const Regenerated r = Regenerate(c.bytes);
    ASSERT_TRUE(r.verdict.rewrite()) << c.name << ": " << r.verdict.refusal;
    EXPECT_EQ(r.totals.online_files, c.online_files) << c.name;
    EXPECT_EQ(r.totals.offline_files, c.offline_files) << c.name;
    EXPECT_EQ(r.totals.deleted_files, c.deleted_files) << c.name;
    EXPECT_EQ(r.totals.online_bytes, c.online_bytes) << c.name;
    EXPECT_EQ(r.totals.offline_bytes, c.offline_bytes) << c.name;
    EXPECT_EQ(r.totals.deleted_bytes, c.deleted_bytes) << c.name;
    EXPECT_EQ(r.plain.substr(0, PlainHeader(r.totals).size()), PlainHeader(r.totals)) << c.name;
  }
}

TEST_F(RegenerateTest, CountingAddsIntoTheTotalsAndMarksReading) {
  AddList(CrLf({Entry("A.ZIP", 10, "01-01-91")}), "LIST.BAK");
  ListTotals totals;
  totals.online_files = 2;
  totals.online_bytes = 5;
  const BackupVerdict verdict = CountTotals(*channels_, console_, "C:\\BBS\\LIST.BAK", totals);
  EXPECT_TRUE(verdict.rewrite());
  EXPECT_EQ(totals.online_files, 3);
  EXPECT_EQ(totals.online_bytes, 15);
  EXPECT_FALSE(channels_->IsOpen(3));
  EXPECT_NE(console_.At(17, 27).character, ' ');
  EXPECT_EQ(console_.At(19, 27).character, ' ');
}

TEST_F(RegenerateTest, ListWithoutEntriesBecomesAHeaderAlone) {
  const std::string earlier_header = [this] {
    const HeaderBlock lines =
        PlainHeaderLines({site_name_, description_, {}, "01-01-1991", "00:00:00"});
    return CrLf(std::vector<std::string>(lines.begin(), lines.end()));
  }();
  const struct {
    std::string name;
    std::string bytes;
  } cases[] = {
      {"zero bytes", ""},
      {"Ctrl-Z alone", "\x1A"},
      {"line ends and Ctrl-Z", "\r\n\r\n\n\x1A\x1A"},
      {"blank lines", "   \r\n\r\n  \r\n"},
      {"an earlier header alone", earlier_header},
      {"an earlier header and blank lines", earlier_header + "\r\n   \r\n"},
  };
  for (const auto& c : cases) {
    const Regenerated r = Regenerate(c.bytes);
    ASSERT_TRUE(r.backup.made()) << c.name;
    ASSERT_TRUE(r.verdict.rewrite()) << c.name << ": " << r.verdict.refusal;
    EXPECT_EQ(r.plain, PlainHeader(ListTotals{})) << c.name;
    EXPECT_EQ(r.colour, ColourHeader(ListTotals{})) << c.name;
  }
}

TEST_F(RegenerateTest, ListThatWouldLoseLinesIsLeftAlone) {
  const struct {
    std::string name;
    std::string bytes;
    std::string reason;
  } cases[] = {
      {"another layout", CrLf({"FILE.ZIP  12345  A file in another layout", "More text"}),
       "no entry line"},
      {"a Total line alone", CrLf({"  Total         12345  03-07-91"}), "no entry line"},
      {"text after a Ctrl-Z",
       CrLf({Entry("A.ZIP", 10, "01-01-91")}) + "\x1A" + CrLf({Entry("B.ZIP", 10, "01-01-91")}),
       "Ctrl-Z"},
      {"a Ctrl-Z first", "\x1A" + CrLf({Entry("B.ZIP", 10, "01-01-91")}), "Ctrl-Z"},
  };
  for (const auto& c : cases) {
    fs_.AddFile("/board/BBS/LISTG", "old colour list");
    const Regenerated r = Regenerate(c.bytes);
    ASSERT_TRUE(r.backup.made()) << c.name;
    EXPECT_FALSE(r.verdict.rewrite()) << c.name;
    EXPECT_NE(r.verdict.refusal.find(c.reason), std::string::npos)
        << c.name << ": " << r.verdict.refusal;
    EXPECT_NE(r.verdict.refusal.find("C:\\BBS\\LIST.BAK"), std::string::npos) << r.verdict.refusal;
    EXPECT_EQ(r.totals.online_files, 0) << c.name;
    EXPECT_EQ(r.totals.online_bytes, 0) << c.name;
    EXPECT_EQ(r.plain, c.bytes) << c.name;
    EXPECT_EQ(r.colour, "old colour list") << c.name;
    EXPECT_EQ(Contents("LIST.BAK"), c.bytes) << c.name;
    EXPECT_FALSE(channels_->IsOpen(3)) << c.name;
  }
}

TEST_F(RegenerateTest, SingleEntryListEndsNormally) {
  const std::string only = Entry("ONLY.ZIP", 42, "01-01-91");
  for (const std::string& bytes : {only, only + "\r\n", only + "\r\n\x1A"}) {
    const Regenerated r = Regenerate(bytes);
    ASSERT_TRUE(r.verdict.rewrite());
    EXPECT_EQ(r.plain, PlainHeader(r.totals) + CrLf({only}));
    EXPECT_EQ(r.totals.online_files, 1);
  }
}

TEST_F(RegenerateTest, EarlierHeaderIsRecognisedWhole) {
  // A site name of 50 characters starts in column 15, so its first digits
  // stand where an entry's size stands; a ten-digit online total puts digits
  // in column 18 of the totals line.
  site_name_ = "1234567 Files of the Tool Shop BBS: Your Best Boar";
  description_ = "    1991 Files in the Utility Area, Sorted by Names";
  ASSERT_EQ(site_name_.size(), 50u);
  const HeaderBlock old = PlainHeaderLines({site_name_, description_, {}, "", ""});
  ASSERT_TRUE(IsFirstEntryLine(old[1]));
  ASSERT_TRUE(IsFirstEntryLine(old[3]));
  const std::string entry = Entry("BIG.ZIP", 99999999, "01-01-91");
  std::string bytes;
  for (int i = 0; i < 40; ++i) bytes += entry + "\r\n";
  Regenerated first = Regenerate(bytes);
  ASSERT_TRUE(first.verdict.rewrite());
  EXPECT_EQ(first.totals.online_bytes, 3999999960LL);

  clock_.Set({1991, 3, 8, 9, 0, 0, 0});
  Regenerated second = RegenerateExisting();
  ASSERT_TRUE(second.verdict.rewrite()) << second.verdict.refusal;
  EXPECT_EQ(second.totals.online_files, 40);
  EXPECT_EQ(second.totals.online_bytes, 3999999960LL);
  EXPECT_EQ(second.plain, PlainHeader(second.totals) + bytes);
}

TEST_F(RegenerateTest, HeaderLikeTopThatIsNotAHeaderIsKept) {
  // Line 1 is a top border, but line 13 is no bottom border: the lines are
  // judged one by one.
  std::vector<std::string> lines = {HeaderTopBorder()};
  for (int i = 0; i < 4; ++i) lines.push_back("text");
  lines.push_back(Entry("A.ZIP", 10, "01-01-91"));
  for (int i = 0; i < 10; ++i) lines.push_back(Entry("B.ZIP", 10, "01-01-91"));
  const Regenerated r = Regenerate(CrLf(lines));
  EXPECT_EQ(r.totals.online_files, 11);
  EXPECT_EQ(r.plain, PlainHeader(r.totals) + CrLf({lines.begin() + 5, lines.end()}));

  // A short list that starts with a top border.
  const Regenerated shorter = Regenerate(CrLf({HeaderTopBorder(), Entry("C.ZIP", 1, "01-01-91")}));
  EXPECT_EQ(shorter.totals.online_files, 1);
  EXPECT_EQ(shorter.plain, PlainHeader(shorter.totals) + CrLf({Entry("C.ZIP", 1, "01-01-91")}));
}

TEST_F(RegenerateTest, RegeneratingAgainGivesTheSameLists) {
  const std::string entry = Entry("BIG.ZIP", 99999999, "01-01-91", "Big file");
  std::string ten_digit_total;
  for (int i = 0; i < 11; ++i) ten_digit_total += entry + "\r\n";
  const struct {
    std::string name;
    std::string site;
    std::string bytes;
  } cases[] = {
      {"10-digit online total", "Example Board", ten_digit_total + "   a continuation\r\n"},
      {"site name of 50 with a digit in column 18",
       "   1991 Files of the Tool Shop BBS: Your Best Boar",
       CrLf({Entry("A.ZIP", 12, "01-01-91"), "", "  short", Entry("B.ZIP", 1, "DELETED")})},
      {"single entry", "Example Board", CrLf({Entry("A.ZIP", 12, "OFF-LINE")})},
      {"empty", "Example Board", ""},
  };
  for (const auto& c : cases) {
    site_name_ = c.site;
    clock_.Set({1991, 3, 7, 21, 4, 55, 0});
    const Regenerated first = Regenerate(c.bytes);
    clock_.Set({1992, 4, 8, 22, 5, 56, 0});
    const Regenerated second = RegenerateExisting();
    clock_.Set({1993, 5, 9, 23, 6, 57, 0});
    const Regenerated third = RegenerateExisting();
    ASSERT_TRUE(second.verdict.rewrite() && third.verdict.rewrite()) << c.name;
    std::vector<std::string> one = CrLfLines(first.plain);
    std::vector<std::string> two = CrLfLines(second.plain);
    ASSERT_EQ(one.size(), two.size()) << c.name;
    one[5] = two[5] = "";
    EXPECT_EQ(one, two) << c.name;
    std::vector<std::string> colour_two = CrLfLines(second.colour);
    std::vector<std::string> colour_three = CrLfLines(third.colour);
    ASSERT_EQ(colour_two.size(), colour_three.size()) << c.name;
    colour_two[5] = colour_three[5] = "";
    EXPECT_EQ(colour_two, colour_three) << c.name;
  }
}

using BackupTest = ListFixture;

TEST_F(BackupTest, ReplacesTheOldBackupAndKeepsTheListsTime) {
  AddList("new list\r\n");
  fs_.AddFile("/board/BBS/LIST.BAK", "an older backup that is longer\r\n", FileTime{1, 0});
  const Backup backup = BackupList(*paths_, console_, "C:\\BBS\\LIST");
  EXPECT_TRUE(backup.made()) << backup.refusal;
  EXPECT_EQ(backup.path, "C:\\BBS\\LIST.BAK");
  EXPECT_EQ(Contents("LIST.BAK"), "new list\r\n");
  EXPECT_EQ(fs_.Info("/board/BBS/LIST.BAK").modified, (FileTime{683000000, 0}));
  EXPECT_EQ(Contents("LIST"), "new list\r\n");
}

TEST_F(BackupTest, FailedCopyShowsFileNotFoundAndLeavesTheListAlone) {
  const struct {
    std::string name;
    std::string list;
    bool full_disk;
    std::string reason;
  } cases[] = {
      {"list name with an extension", "LIST.TXT", false, "LIST.TXT.BAK"},
      {"disk full", "LIST", true, "no space"},
  };
  for (const auto& c : cases) {
    AddList(CrLf({Entry("A.ZIP", 10, "01-01-91")}), c.list);
    if (c.full_disk) faulty_.SetSpaceLimit(5);
    ActivityMarks(console_, Activity::kWriting);
    const Regenerated r = RegenerateExisting(c.list);
    faulty_.Reset();
    EXPECT_FALSE(r.backup.made()) << c.name;
    EXPECT_NE(r.backup.refusal.find(c.reason), std::string::npos)
        << c.name << ": " << r.backup.refusal;
    EXPECT_NE(r.backup.refusal.find("backup list"), std::string::npos) << r.backup.refusal;
    EXPECT_EQ(console_.RowText(20).substr(0, 15), "File Not found ") << c.name;
    EXPECT_EQ(console_.cursor_row(), 21) << c.name;
    EXPECT_EQ(r.plain, CrLf({Entry("A.ZIP", 10, "01-01-91")})) << c.name;
    EXPECT_EQ(r.colour, "<missing>") << c.name;
  }
}

}  // namespace
}  // namespace zorvi
