// Reading the configuration file into the site values.
#include "driver/site_config.h"

#include <gtest/gtest.h>

#include "testing/memory_file_system.h"

namespace zorvi {
namespace {

TEST(FindFieldTest, LocatesFieldsAsTheTableGives) {
  struct Case {
    std::string_view text;
    std::string_view delimiter;
    int n;
    int start;
    int length;
  } cases[] = {
      {"", ";", 1, 1, 0},     {"", ";", 7, 1, 0},      {"ABC", ";", 1, 1, 3},
      {";ABC", ";", 1, 1, 0}, {"ABC;", ";", 1, 1, 3},  {"ABC;DEF", ";", 2, 5, 3},
      {"A;;B", ";", 2, 3, 0}, {"ABC;", ";", 2, 5, 0},  {"ABC", ";", 2, 4, 0},
      {"A;B", ";", 3, 4, 0},  {"A;B;C", ";", 3, 5, 1}, {"AB,CD", ",;", 2, 4, 2},
  };
  for (const Case& c : cases) {
    int start = -99;
    int length = -99;
    FindField(c.text, c.delimiter, c.n, start, length);
    EXPECT_EQ(start, c.start) << "'" << c.text << "' field " << c.n;
    EXPECT_EQ(length, c.length) << "'" << c.text << "' field " << c.n;
  }
}

TEST(FindFieldTest, EmptyDelimiterLeavesStartAlone) {
  int start = 42;
  int length = 0;
  FindField("ABC", "", 1, start, length);
  EXPECT_EQ(start, 42);
  EXPECT_EQ(length, -1);
}

class ReadSiteConfigTest : public ::testing::Test {
 protected:
  ReadSiteConfigTest() : paths_(fs_, {{'C', "/board"}}), channels_(paths_, nullptr) {
    fs_.AddDirectory("/board");
    fs_.SetCurrentDirectory("/board");
  }

  SiteConfig Read(const std::string& bytes) {
    fs_.AddFile("/board/zorvi.cfg", bytes);
    return ReadSiteConfig(channels_, "zorvi.cfg");
  }

  MemoryFileSystem fs_;
  DosPaths paths_;
  Channels channels_;
};

TEST_F(ReadSiteConfigTest, TakesCountedItemsAndPassesOverComments) {
  struct Case {
    std::string file;
    std::string site;
    std::string areas;
    std::string flags;
  } cases[] = {
      {"Night Owl\r\nunused\r\nAREAS.DAT\r\nSCAN:X.X\r\n", "Night Owl", "AREAS.DAT", "X.X"},
      // Comments, empty lines and lines of one character take no number.
      {"; a comment\r\n\r\nx\r\nNight Owl\r\n;more\r\nunused\r\nAREAS.DAT\r\nSCAN:XX\r\n",
       "Night Owl", "AREAS.DAT", "XX"},
      // name;remark is stored whole.
      {"Night Owl;the best\r\nunused\r\nAREAS.DAT;file\r\nSCAN:X\r\n", "Night Owl;the best",
       "AREAS.DAT;file", "X"},
      // A comma ends the site name; the rest counts as item 2 and moves every
      // later item up by one.
      {"Night, Owl\r\nunused\r\nAREAS.DAT\r\nSCAN:X\r\n", "Night", "unused", ".DAT"},
      // Quotes keep the commas.
      {"\"Night, Owl\"\r\nunused\r\nAREAS.DAT\r\nSCAN:X\r\n", "Night, Owl", "AREAS.DAT", "X"},
      // Blanks at the front of the flags line are dropped before counting.
      {"Owl\r\nunused\r\nA.DAT\r\n   SCAN:X\r\n", "Owl", "A.DAT", "X"},
      // A flags line shorter than six characters selects nothing.
      {"Owl\r\nunused\r\nA.DAT\r\nSCAN\r\n", "Owl", "A.DAT", ""},
      // Lines after the fourth counted item change nothing.
      {"Owl\r\nunused\r\nA.DAT\r\nSCAN:X\r\nOTHER\r\nMORE\r\n", "Owl", "A.DAT", "X"},
      // Fewer than four counted items leave the rest empty.
      {"Owl\r\n", "Owl", "", ""},
      // Line ends written on the host (LF alone) work as well.
      {"; comment\nOwl\nunused\nA.DAT\nSCAN:X\n", "Owl", "A.DAT", "X"},
      // A byte-order mark at the start is not part of the first item: a
      // comment stays a comment, quotes still keep commas. Anywhere else its
      // bytes are the item's.
      {"\xEF\xBB\xBF; comment\r\nOwl\r\nunused\r\nA.DAT\r\nSCAN:X\r\n", "Owl", "A.DAT", "X"},
      {"\xEF\xBB\xBF\"Owl, Inc\"\r\nunused\r\nA.DAT\r\nSCAN:X\r\n", "Owl, Inc", "A.DAT", "X"},
      {"Owl\r\n\xEF\xBB\xBFunused\r\nA.DAT\r\nSCAN:X\r\n", "Owl", "A.DAT", "X"},
      {"Owl\r\nunused\r\n\xEF\xBB\xBF"
       "A.DAT\r\nSCAN:X\r\n",
       "Owl",
       "\xEF\xBB\xBF"
       "A.DAT",
       "X"},
  };
  for (const Case& c : cases) {
    SiteConfig config = Read(c.file);
    EXPECT_EQ(config.site_name, c.site) << c.file;
    EXPECT_EQ(config.area_file_path, c.areas) << c.file;
    EXPECT_EQ(config.area_flags, c.flags) << c.file;
    EXPECT_FALSE(channels_.IsOpen(1)) << c.file;
  }
}

TEST_F(ReadSiteConfigTest, FlagsAreCharactersSixToFortyFour) {
  std::string flags_line = "SCAN:" + std::string(39, 'X') + "IGNORED";
  SiteConfig config = Read("Owl\r\nunused\r\nA.DAT\r\n" + flags_line + "\r\n");
  EXPECT_EQ(config.area_flags, std::string(39, 'X'));
}

TEST_F(ReadSiteConfigTest, EmptyFileIsInputPastEnd) {
  try {
    Read("");
    FAIL() << "no error";
  } catch (const RunError& error) {
    EXPECT_EQ(error.code(), ErrorCode::kInputPastEnd);
  }
}

TEST_F(ReadSiteConfigTest, MissingFileIsFileNotFound) {
  try {
    ReadSiteConfig(channels_, "missing.cfg");
    FAIL() << "no error";
  } catch (const RunError& error) {
    EXPECT_EQ(error.code(), ErrorCode::kFileNotFound);
    EXPECT_NE(error.detail().find("missing.cfg"), std::string::npos) << error.detail();
  }
}

TEST_F(ReadSiteConfigTest, EmptyPathIsBadFileNameOrNumber) {
  try {
    ReadSiteConfig(channels_, "");
    FAIL() << "no error";
  } catch (const RunError& error) {
    EXPECT_EQ(error.code(), ErrorCode::kBadFileNameOrNumber);
  }
}

}  // namespace
}  // namespace zorvi
