// The new-files list for callers: its description, its heading lines, which
// keep the 79 columns and are never taken for an entry, and its entries as
// a regenerated list forms its body.
#include "lists/new_files_list.h"

#include <gtest/gtest.h>

#include "lists/body.h"
#include "lists/list_format.h"
#include "testing/board_bytes.h"
#include "testing/fixed_clock.h"
#include "testing/memory_file_system.h"

namespace zorvi {
namespace {

TEST(NewFilesListTest, SaysHowManyDays) {
  EXPECT_EQ(NewFilesDescription(14), "New files in the last 14 days");
  EXPECT_EQ(NewFilesDescription(1), "New files in the last day");
  EXPECT_TRUE(IsNewFilesDescription(NewFilesDescription(3650)));
  EXPECT_FALSE(IsNewFilesDescription("DOS Utilities"));
  EXPECT_FALSE(IsNewFilesDescription(""));
}

TEST(NewFilesListTest, HeadingsKeepTheColumnsAndEntriesKeepTheirForm) {
  MemoryFileSystem fs;
  fs.AddDirectory("/board");
  fs.SetCurrentDirectory("/board");
  DosPaths paths(fs, DriveMap{{'C', "/board"}});
  Channels channels(paths, nullptr);
  FixedClock clock;
  ListTotals totals;
  AddEntry(totals, "A.ZIP           1000  03-01-94  A file");
  const std::string esc = "\x1B";
  NewFilesListWriter writer(channels, clock, "Owl BBS", 7, "NEWFILES", totals, esc + "[37;40m",
                            esc + "[32;40m");
  const std::string area_of_digits = "12-24-2026 - Area 1: 12345678901234567890";
  const std::string long_text(100, 'x');
  for (const std::string& text : {std::string("12-24-2026 - Area 1: Utils"), area_of_digits,
                                  std::string(73, 'y'), long_text}) {
    writer.Heading(text);
  }
  ListEntry entry;
  entry.line = "A.ZIP           1000  03-01-94  A file";
  entry.continuation = {"short", "                               | more about it"};
  writer.Entry(entry);
  writer.Finish();

  const std::vector<std::string> plain = CrLfLines(fs.Contents("/board/NEWFILES"));
  ASSERT_EQ(plain.size(), 14u + 4 + 3);
  EXPECT_NE(plain[3].find("New files in the last 7 days"), std::string::npos);
  for (int i = 14; i < 18; ++i) {
    const std::string& heading = plain[i];
    EXPECT_EQ(heading.size(), 79u) << i;
    EXPECT_TRUE(heading.starts_with("\xC4\xC4 ")) << i;
    EXPECT_TRUE(heading.ends_with("\xC4")) << i;
    EXPECT_FALSE(IsEntryLine(heading)) << heading;
  }
  EXPECT_EQ(plain[14], "\xC4\xC4 12-24-2026 - Area 1: Utils " + std::string(49, '\xC4'));
  EXPECT_EQ(plain[17].substr(3, 73), std::string(73, 'x'));
  std::string formed;
  PlainBodyLine(entry.line, BodyForm::kLong, formed);
  EXPECT_EQ(plain[18], formed);
  EXPECT_EQ(plain[19], std::string(23, ' ') + "short");
  EXPECT_EQ(plain[20], entry.continuation[1]);

  const std::vector<std::string> colour = CrLfLines(fs.Contents("/board/NEWFILES.G"));
  ASSERT_EQ(colour.size(), plain.size());
  EXPECT_EQ(colour[14], "\x1B[0;33;40;1m" + plain[14] + "\x1B[0m");
  ColourBodyLine(entry.line, BodyForm::kLong, formed);
  EXPECT_EQ(colour[18], formed);
}

}  // namespace
}  // namespace zorvi
