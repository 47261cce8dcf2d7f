// Reading entry lines: which lines are entries, their size column and their status.
#include "lists/list_format.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace zorvi {
namespace {

// A line with the given text in columns 14-21 (the LENGTH column) and an
// online date after it.
std::string WithSize(std::string_view size_column) {
  return "FILE.ZIP     " + std::string(size_column) + "  03-07-91  A description";
}

struct SizeCase {
  std::string line;
  bool entry;
  std::int64_t size;
};

TEST(EntryLineTest, SizeColumnDecidesAndGivesTheSize) {
  const SizeCase cases[] = {
      {WithSize("    1234"), true, 1234},  // two blanks and 1234 in 16-21
      {WithSize("  001234"), true, 1234},  // leading zeros
      {WithSize("   1234 "), false, 0},    // not ending in column 21
      {WithSize("  12AB34"), false, 0},    // letters
      {WithSize("  ABCDEF"), false, 0},
      {WithSize(" 1234567"), true, 1234567},   // 7 digits from column 15
      {WithSize("11239241"), true, 11239241},  // 8 digits fill the column
      {WithSize("     999"), true, 999},       // blank in column 18
      {WithSize("       0"), true, 0},         // a file of no bytes
      {WithSize("        "), false, 0},        // no digit at all
      {WithSize("  12 345"), false, 0},        // a blank inside the digits
      {WithSize("\t  12345"), false, 0},       // a tab is not a blank
      {WithSize("  -12345"), false, 0},        // no sign
      {"FILE.ZIP        1234", false, 0},      // 20 characters: never an entry
      {"FILE.ZIP        12345", true, 12345},  // 21 characters, ending in column 21
      {"", false, 0},
      // A continuation line with a number in column 18 that runs on.
      {" | version 2.0  12345 bytes free on disk", false, 0},
      {"                 123456789", false, 0},
  };
  for (const SizeCase& c : cases) {
    EXPECT_EQ(IsEntryLine(c.line), c.entry) << "line '" << c.line << "'";
    if (c.entry) {
      EXPECT_EQ(EntrySize(c.line), c.size) << "line '" << c.line << "'";
    }
  }
}

// The size column is read as a whole, eight bytes at once: bytes next to a
// digit or a blank in value, and each column's place, must still be told apart.
TEST(EntryLineTest, SizeColumnReadAsAWholeTellsNeighbouringBytesApart) {
  const std::pair<std::string, std::int64_t> cases[] = {
      {WithSize("99999999"), 99999999},  // the largest size
      {WithSize("10000000"), 10000000},
      {WithSize("12345678"), 12345678},  // each digit at its own place
      {WithSize("       9"), 9},
      {WithSize("1      9"), -1},  // a blank after a digit
      {WithSize("  12345/"), -1},  // '/' and ':' stand next to the digits
      {WithSize("  12345:"), -1},
      {WithSize(" :123456"), -1},
      {WithSize("!  12345"), -1},  // '!' stands next to the blank
      {WithSize(std::string(" \x10") + "12345"), -1},
      {WithSize(std::string("  \0", 3) + "12345"), -1},
      {WithSize(std::string("  \xB0") + "12345"), -1},  // a digit's low bits with the top bit set
      {WithSize(std::string("  \x80") + "12345"), -1},
      {WithSize(std::string("  \xF9") + "12345"), -1},
      {WithSize("0000000\xB9"), -1},
  };
  for (const auto& [line, size] : cases) {
    EXPECT_EQ(EntryLineSize(line), size) << "line '" << line << "'";
  }
  // Every column of blanks, digits and their neighbours, against a reading
  // byte by byte.
  const std::string alphabet = std::string(" 0159/:!\x10\xB0") + '\0';
  std::uint32_t seed = 12345;
  for (int round = 0; round < 20000; ++round) {
    std::string column;
    for (int i = 0; i < 8; ++i) {
      seed = seed * 1103515245 + 12345;
      // Mostly blanks then digits, so that many columns are sizes.
      const std::size_t pick = (seed >> 16) % (alphabet.size() + 6);
      column += pick < alphabet.size() ? alphabet[pick] : (i < 4 ? ' ' : '7');
    }
    std::int64_t expected = -1;
    const std::size_t digits = column.find_first_not_of(' ');
    if (digits != std::string::npos &&
        column.find_first_not_of("0123456789", digits) == std::string::npos) {
      expected = std::stoll(column.substr(digits));
    }
    EXPECT_EQ(EntryLineSize(WithSize(column)), expected) << "column '" << column << "'";
  }
}

TEST(EntryLineTest, FirstEntryLineHasNoTotalInColumnsThreeToSeven) {
  const std::string total = "  Total         12345  03-07-91";
  EXPECT_TRUE(IsEntryLine(total));
  EXPECT_FALSE(IsFirstEntryLine(total));
  EXPECT_TRUE(IsFirstEntryLine(" Total          12345  03-07-91"));  // "Total" in 2-6
  EXPECT_TRUE(IsFirstEntryLine(WithSize("    1234")));
  EXPECT_FALSE(IsFirstEntryLine(WithSize("   1234 ")));
  EXPECT_TRUE(IsFirstEntryLine("xxtotal      " + std::string("    1234")));  // lower case
}

struct StatusCase {
  std::string status;  // from column 24
  EntryStatus expected;
};

TEST(ClassifyEntryTest, StatusWordsInOrder) {
  const StatusCase cases[] = {
      {"03-07-91  Text", EntryStatus::kOnline},
      {"DELETED", EntryStatus::kDeleted},         // ends in column 30
      {"DELETEDX  Text", EntryStatus::kDeleted},  // anything in column 31
      {"OFF-LINE", EntryStatus::kOffLine},
      {"OFF-LINE  Text", EntryStatus::kOffLine},
      {"OFF-LIN", EntryStatus::kOnline},  // ends in column 30
      {"deleted   Text", EntryStatus::kOnline},
      {"OFFLINE   Text", EntryStatus::kOnline},
      {" DELETED  Text", EntryStatus::kOnline},     // starts in column 25
      {"          Text", EntryStatus::kUncounted},  // 24-31 blank
      {"        ", EntryStatus::kUncounted},
      {"   ", EntryStatus::kUncounted},    // blank as far as the line reaches
      {"", EntryStatus::kUncounted},       // ends before column 24
      {"       x", EntryStatus::kOnline},  // non-blank in column 31
      {"11-2 -93  Damaged date", EntryStatus::kOnline},
  };
  for (const StatusCase& c : cases) {
    const std::string line = "FILE.ZIP        12345  " + c.status;
    EXPECT_EQ(ClassifyEntry(line), c.expected) << "status '" << c.status << "'";
  }
  // A line that ends in column 22 or 23.
  EXPECT_EQ(ClassifyEntry("FILE.ZIP        12345 "), EntryStatus::kUncounted);
  EXPECT_EQ(ClassifyEntry("FILE.ZIP        12345"), EntryStatus::kUncounted);
}

}  // namespace
}  // namespace zorvi
