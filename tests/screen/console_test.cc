// The console: colours and their attribute, cursor limits, clearing, text
// written at the cursor, wrapping and the scroll that spares row 25.
#include "screen/console.h"

#include <gtest/gtest.h>

#include <string>

#include "env/error.h"
#include "testing/screen_rows.h"

namespace zorvi {
namespace {

// The low four bits of the foreground stay in place, its bit 4 (blink) moves to bit 7, and the low
// three bits of the background go to bits 4 to 6. So 16 on 1 gives 80h + 10h = 90h. Higher bits
// drop out: 39 on 9 equals 7 on 1, 17h. There is no range check here, unlike SetColour, which
// refuses 39.
TEST(AttributeTest, FollowsTheColourRule) {
  struct Case {
    int foreground, background;
    int attribute;
  } cases[] = {
      {7, 0, 0x07},  {7, 9, 0x17},   {15, 7, 0x7F}, {23, 0, 0x87},
      {16, 1, 0x90}, {31, 15, 0xFF}, {0, 8, 0x00},  {39, 9, 0x17},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Attribute(c.foreground, c.background), c.attribute)
        << c.foreground << " on " << c.background;
  }
}

TEST(ConsoleTest, StartsBlankGreyOnBlackAtTheTopLeft) {
  Console console;
  EXPECT_EQ(console.cursor_row(), 1);
  EXPECT_EQ(console.cursor_column(), 1);
  EXPECT_EQ(console.foreground(), 7);
  EXPECT_EQ(console.background(), 0);
  for (int row = 1; row <= kScreenRows; ++row) {
    EXPECT_EQ(console.RowText(row), std::string(80, ' ')) << row;
    EXPECT_EQ(RowAttributes(console, row), AttributesRow(0x07)) << row;
  }
}

TEST(ConsoleTest, ValuesOutOfRangeAreIllegalFunctionCalls) {
  struct Case {
    // Selects the call: true passes a and b to SetColour as foreground and background, false
    // passes them to MoveCursor as row and column.
    bool colour;
    int a, b;
  } cases[] = {
      {true, 32, 0}, {true, -1, 0},  {true, 0, 16}, {true, 0, -1},
      {false, 0, 1}, {false, 26, 1}, {false, 1, 0}, {false, 1, 81},
  };
  for (const Case& c : cases) {
    Console console;
    try {
      if (c.colour) {
        console.SetColour(c.a, c.b);
      } else {
        console.MoveCursor(c.a, c.b);
      }
      // Reached only when the call returns without throwing, so a missing range check cannot pass
      // unnoticed.
      ADD_FAILURE() << "no error for " << c.colour << " " << c.a << "," << c.b;
    } catch (const RunError& error) {
      EXPECT_EQ(error.code(), ErrorCode::kIllegalFunctionCall) << c.a << "," << c.b;
      EXPECT_EQ(error.site().operation, c.colour ? Operation::kSetColour : Operation::kMoveCursor)
          << c.a << "," << c.b;
      EXPECT_FALSE(error.detail().empty());
    }
    // A refused call leaves no half-made change. In the case 0 on 16 the foreground is valid by
    // itself, yet it must stay 7, so both values are checked before either is stored.
    EXPECT_EQ(console.foreground(), 7);
    EXPECT_EQ(console.cursor_row(), 1);
  }
}

TEST(ConsoleTest, LimitValuesAreAccepted) {
  Console console;
  console.SetColour(31, 15);
  console.MoveCursor(25, 80);
  EXPECT_EQ(console.foreground(), 31);
  EXPECT_EQ(console.background(), 15);
  EXPECT_EQ(console.cursor_row(), 25);
  EXPECT_EQ(console.cursor_column(), 80);
}

TEST(ConsoleTest, ClearScreenBlanksTheTextAreaInTheCurrentColourAndSparesRow25) {
  Console console;
  // The status line is written while the colour is still 7 on 0. Row 25 must therefore show 07h
  // afterwards, which proves the clear neither blanks nor recolours it.
  console.MoveCursor(25, 1);
  console.ShowText("status line");
  console.MoveCursor(7, 30);
  console.ShowText("text");
  console.SetColour(7, 9);
  console.ClearScreen();
  for (int row = 1; row <= 24; ++row) {
    EXPECT_EQ(console.RowText(row), std::string(80, ' ')) << row;
    EXPECT_EQ(RowAttributes(console, row), AttributesRow(0x17)) << row;
  }
  EXPECT_EQ(console.RowText(25), RowWith(1, "status line"));
  EXPECT_EQ(RowAttributes(console, 25), AttributesRow(0x07));
  EXPECT_EQ(console.cursor_row(), 1);
  EXPECT_EQ(console.cursor_column(), 1);
}

TEST(ConsoleTest, SetColourKeepsTheCellsAndTheCursor) {
  Console console;
  console.MoveCursor(3, 5);
  console.ShowText("ab");
  console.SetColour(23, 2);
  EXPECT_EQ(console.cursor_column(), 7);
  EXPECT_EQ(console.At(3, 5).attribute, 0x07);
  console.ShowText("c");
  // 23 is 7 plus the blink bit, so 23 on 2 gives 80h + 20h + 07h = A7h. Only text written after
  // the colour change takes it.
  EXPECT_EQ(console.At(3, 7), (Cell{'c', 0xA7}));
}

TEST(ConsoleTest, ShowTextWritesAtTheCursorAndShowLineEndsTheLine) {
  Console console;
  console.SetColour(7, 9);
  console.MoveCursor(5, 10);
  console.ShowText("Hello");
  EXPECT_EQ(console.cursor_row(), 5);
  EXPECT_EQ(console.cursor_column(), 15);
  console.ShowLine(", world");
  EXPECT_EQ(console.RowText(5), RowWith(10, "Hello, world"));
  // The 12 characters of both calls run from column 10 to 21; cells beyond the text keep 07h, as
  // the line end does not colour the rest of the row.
  EXPECT_EQ(RowAttributes(console, 5), AttributesRow(0x07, 10, 21, 0x17));
  EXPECT_EQ(console.cursor_row(), 6);
  EXPECT_EQ(console.cursor_column(), 1);
}

TEST(ConsoleTest, ShowTextKeepsEveryByte) {
  Console console;
  // The explicit length is needed because the text holds a zero byte. ShowText puts carriage
  // return and line feed into cells like other bytes; WriteDeviceText is the call that obeys them.
  const std::string bytes("\x1B[2J\0\xFE\r\n", 8);
  console.ShowText(bytes);
  EXPECT_EQ(console.RowText(1), RowWith(1, bytes));
}

// Text that does not fit in the 81 - column cells left gets a line end first, unless it starts in
// column 1, where that would only leave an empty row. From column 41, 200 characters exceed the 40
// cells left, so they start on row 4 and fill rows 4 and 5; the last 40 end on row 6 with the
// cursor in column 41.
TEST(ConsoleTest, TextLongerThanTheRestOfTheRowStartsOnTheNextRow) {
  struct Case {
    int column;
    int length;
    int first_row, first_column;  // where the text begins
    // Column 81 means the row is full and the wrap is still pending: the cursor moves down only
    // when another character or a line end follows.
    int end_row, end_column;      // the cursor after it
  } cases[] = {
      {75, 6, 3, 75, 3, 81},   // exactly the rest of the row: stays
      {75, 7, 4, 1, 4, 8},     // one more: a line end first
      {1, 80, 3, 1, 3, 81},    // a whole row from column 1
      {1, 85, 3, 1, 4, 6},     // from column 1 it wraps instead
      {41, 200, 4, 1, 6, 41},  // a line end, then two wraps
  };
  for (const Case& c : cases) {
    Console console;
    console.MoveCursor(3, c.column);
    std::string text;
    for (int i = 0; i < c.length; ++i) text += static_cast<char>('A' + i % 26);
    console.ShowText(text);
    EXPECT_EQ(console.At(c.first_row, c.first_column).character, 'A')
        << c.column << " " << c.length;
    EXPECT_EQ(console.cursor_row(), c.end_row) << c.column << " " << c.length;
    EXPECT_EQ(console.cursor_column(), c.end_column) << c.column << " " << c.length;
  }
}

TEST(ConsoleTest, WrapPutsTheCharacterBeyondColumn80OnTheNextRow) {
  Console console;
  // The text starts in column 1, so it is split at column 80 instead of being moved down as a
  // whole.
  console.ShowText(std::string(80, 'x') + "yz");
  EXPECT_EQ(console.RowText(1), std::string(80, 'x'));
  EXPECT_EQ(console.RowText(2), RowWith(1, "yz"));
  // From column 3 exactly 78 cells are left. The cursor then waits in column 81, and the line end
  // takes it to row 3; a wrap made at once would have led to row 4.
  console.ShowLine(std::string(78, 'w'));  // fills row 2 exactly: one line end
  EXPECT_EQ(console.cursor_row(), 3);
  EXPECT_EQ(console.cursor_column(), 1);
}

// Rows 1 to 24 carry their number; row 25 a status text.
Console NumberedScreen() {
  Console console;
  for (int row = 1; row <= 24; ++row) {
    console.MoveCursor(row, 1);
    // ShowText and not ShowLine, since a line end on row 24 would scroll the numbered rows away.
    console.ShowText("row " + std::to_string(row));
  }
  console.MoveCursor(25, 1);
  console.ShowText("status");
  return console;
}

TEST(ConsoleTest, LineEndOnRow24ScrollsTheTextAreaOnly) {
  Console console = NumberedScreen();
  // The new colour shows which attribute the row opened by the scroll gets: the current one, 17h,
  // not the 07h of the rows around it.
  console.SetColour(7, 9);
  console.MoveCursor(24, 10);
  console.ShowLine("!");
  for (int row = 1; row <= 22; ++row) {
    EXPECT_EQ(console.RowText(row), RowWith(1, "row " + std::to_string(row + 1))) << row;
  }
  // Row 23 is checked apart from the loop because it holds the old row 24 together with the mark
  // written at column 10.
  EXPECT_EQ(console.RowText(23), RowWith(10, "!", RowWith(1, "row 24")));
  EXPECT_EQ(console.RowText(24), std::string(80, ' '));
  EXPECT_EQ(RowAttributes(console, 24), AttributesRow(0x17));
  EXPECT_EQ(console.RowText(25), RowWith(1, "status"));
  EXPECT_EQ(console.cursor_row(), 24);
  EXPECT_EQ(console.cursor_column(), 1);
}

TEST(ConsoleTest, WrapOnRow24Scrolls) {
  Console console = NumberedScreen();
  console.MoveCursor(24, 1);
  // The 80 characters overwrite row 24 without moving anything; only the \"b\" forces the wrap and
  // with it the scroll.
  console.ShowText(std::string(80, 'a') + "b");
  EXPECT_EQ(console.RowText(23), std::string(80, 'a'));
  EXPECT_EQ(console.RowText(24), RowWith(1, "b"));
  EXPECT_EQ(console.RowText(1), RowWith(1, "row 2"));
  EXPECT_EQ(console.RowText(25), RowWith(1, "status"));
}

// There is no row 26 to go to, so the cursor returns to row 24 and rows 1 to 24 move up by one,
// just as for a line end on row 24. The text written on row 25 stays there.
TEST(ConsoleTest, LineEndOnRow25ScrollsTheTextAreaAndKeepsRow25) {
  Console console = NumberedScreen();
  console.MoveCursor(25, 10);
  console.ShowLine("X");
  EXPECT_EQ(console.RowText(25), RowWith(10, "X", RowWith(1, "status")));
  EXPECT_EQ(console.RowText(23), RowWith(1, "row 24"));
  EXPECT_EQ(console.cursor_row(), 24);
  EXPECT_EQ(console.cursor_column(), 1);
}

TEST(ConsoleTest, DeviceTextTakesCarriageReturnAndLineFeed) {
  Console console;
  console.SetColour(7, 9);
  console.MoveCursor(20, 1);
  // The leading pair moves down before the first character, which is why row 20 stays blank and
  // the message starts on row 21.
  console.WriteDeviceText("\r\nDisk full in module\r\nHit");
  EXPECT_EQ(console.RowText(20), std::string(80, ' '));
  EXPECT_EQ(console.RowText(21), RowWith(1, "Disk full in module"));
  EXPECT_EQ(RowAttributes(console, 21), AttributesRow(0x07, 1, 19, 0x17));
  EXPECT_EQ(console.RowText(22), RowWith(1, "Hit"));
  EXPECT_EQ(console.cursor_row(), 22);
  EXPECT_EQ(console.cursor_column(), 4);
  // After \"Hit\" the cursor is in column 4 of row 22, so the star lands in column 4 of row 23.
  // Only a carriage return goes back to column 1.
  console.WriteDeviceText("\n*");  // a line feed keeps the column
  EXPECT_EQ(console.At(23, 4).character, '*');
}

TEST(ConsoleTest, VersionMovesOnlyWhenACellChanges) {
  Console console;
  const auto start = console.version();
  console.ClearScreen();  // already blank grey on black
  console.MoveCursor(10, 10);
  console.SetColour(7, 9);
  console.ShowText("   ");  // same characters, other attribute: changes
  const auto after_text = console.version();
  // The version grows by one for each changed cell, so three recoloured blanks add 3, while the
  // clear, the cursor move and the colour change add nothing.
  EXPECT_EQ(start, console.version() - 3);
  console.MoveCursor(10, 10);
  console.ShowText("   ");  // the same cells again
  EXPECT_EQ(console.version(), after_text);
  console.Put(10, 10, ' ', 0x17);
  EXPECT_EQ(console.version(), after_text);
  console.Put(10, 10, 'x', 0x17);
  EXPECT_EQ(console.version(), after_text + 1);
}

// Put ignores positions outside rows 1 to 25 and columns 1 to 80, where MoveCursor would throw.
// Painters can therefore run past an edge without a check of their own.
TEST(ConsoleTest, PutOffTheScreenIsDropped) {
  Console console;
  const auto start = console.version();
  console.Put(0, 5, 'x', 0x17);
  console.Put(26, 5, 'x', 0x17);
  console.Put(5, 0, 'x', 0x17);
  console.Put(5, 81, 'x', 0x17);
  EXPECT_EQ(console.version(), start);
}

}  // namespace
}  // namespace zorvi
