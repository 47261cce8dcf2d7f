// The title screen, the progress panel and the activity marks, row by row,
// and the console state each leaves for the text written after it.
#include "screen/screens.h"

#include <gtest/gtest.h>

#include <string>

#include "testing/screen_rows.h"

namespace zorvi {
namespace {

// Character code expected in column 27 of row 17 or 19, whichever belongs to the current activity.
constexpr int kMark = 254;

class ScreensTest : public ::testing::Test {
 protected:
  // The start of a run: a status text on row 25, the clear, the title screen.
  void SetUp() override {
    // Written before the clear and in the starting colour, so that tests can see row 25 survive
    // with its text and its 07h.
    console_.MoveCursor(25, 1);
    console_.ShowText("row 25 before the run");
    console_.ClearScreen();
    ShowTitleScreen(console_);
  }

  // Checks the state the next text inherits: where it will land and in which colour. The screen
  // functions hand this on to their caller, so a change here moves messages written later.
  void ExpectCursor(int row, int column, int foreground, int background) {
    EXPECT_EQ(console_.cursor_row(), row);
    EXPECT_EQ(console_.cursor_column(), column);
    EXPECT_EQ(console_.foreground(), foreground);
    EXPECT_EQ(console_.background(), background);
  }

  Console console_;
};

// The left border stands in column 4, the 71 fill characters in columns 5 to 75 and the right
// border in column 76.
std::string Framed(int left, int fill, int right) {
  return RowWith(4, Chars(1, left) + Chars(71, fill) + Chars(1, right));
}

TEST_F(ScreensTest, TitleScreenIsTheTableRowByRow) {
  const std::string single_side = Framed(186, ' ', 186);
  // 26 entries so that the index is the row number; entry 0 is not used.
  std::string rows[26];
  rows[1] = Framed(214, 196, 183);
  // The last argument of RowWith is the row to write over, so the title lies on a bordered row and
  // the borders stay in the expected text.
  rows[2] = RowWith(32, "Z.O.R.V.I. v: 2.1", single_side);
  rows[3] = single_side;
  rows[4] = single_side;
  rows[5] = Framed(211, 196, 189);
  rows[6] = std::string(80, ' ');
  rows[7] = Framed(201, 205, 187);
  for (int row = 8; row <= 13; ++row) rows[row] = single_side;
  rows[14] = Framed(200, 205, 188);
  rows[15] = std::string(80, ' ');
  rows[16] = Framed(201, 205, 187);
  rows[17] = RowWith(15, "Reading : ", single_side);
  rows[18] = single_side;
  rows[19] = RowWith(15, "Writing : ", single_side);
  rows[20] = Framed(200, 205, 188);
  for (int row = 21; row <= 24; ++row) rows[row] = std::string(80, ' ');
  rows[25] = RowWith(1, "row 25 before the run");
  for (int row = 1; row <= 25; ++row) {
    if (row == 3 || row == 4) continue;  // the worded lines, below
    EXPECT_EQ(console_.RowText(row), rows[row]) << "row " << row;
  }
  // The subtitle fills columns 24 to 57 and the notice 26 to 55, with no
  // blank at either end.
  const std::string row3 = console_.RowText(3);
  const std::string row4 = console_.RowText(4);
  // Offsets count from 0 and columns from 1: the subtitle in columns 24 to 57 has offsets 23 to
  // 56, so offset 57 is the first one after it. The parts on both sides must equal the plain
  // bordered row, and the end cells must not be blank, which fixes the extent without fixing the
  // wording.
  EXPECT_EQ(row3.substr(0, 23), rows[3].substr(0, 23));
  EXPECT_EQ(row3.substr(57), rows[3].substr(57));
  EXPECT_NE(row3[23], ' ');
  EXPECT_NE(row3[56], ' ');
  EXPECT_EQ(row4.substr(0, 25), rows[4].substr(0, 25));
  EXPECT_EQ(row4.substr(55), rows[4].substr(55));
  EXPECT_NE(row4[25], ' ');
  EXPECT_NE(row4[54], ' ');

  for (int row = 1; row <= 25; ++row) {
    // The blank rows between the frames, 6 and 15, and rows 21 to 25 keep 07h, as do the columns
    // outside 4 to 76.
    const bool framed =
        (row >= 1 && row <= 5) || (row >= 7 && row <= 14) || (row >= 16 && row <= 20);
    EXPECT_EQ(RowAttributes(console_, row),
              framed ? AttributesRow(0x07, 4, 76, 0x17) : AttributesRow(0x07))
        << "row " << row;
  }
  ExpectCursor(20, 1, 7, 9);
}

TEST_F(ScreensTest, PanelShowsTheThreeValuesIn26Columns) {
  // The argument order is not the row order: file spec, description, area go to rows 11, 12 and 9.
  ProgressPanel(console_, "C:\\FILES\\LIST1.TXT", "Games and more", "Utilities");
  const std::string side = Framed(186, ' ', 186);
  EXPECT_EQ(console_.RowText(9), RowWith(15, "Processing : Utilities", side));
  EXPECT_EQ(console_.RowText(10), side);
  EXPECT_EQ(console_.RowText(11), RowWith(15, "File spec  : C:\\FILES\\LIST1.TXT", side));
  EXPECT_EQ(console_.RowText(12), RowWith(15, "Description: Games and more", side));
  EXPECT_EQ(console_.RowText(13), side);
  for (int row : {9, 11, 12}) {
    EXPECT_EQ(RowAttributes(console_, row), AttributesRow(0x07, 4, 76, 0x17)) << row;
  }
  // The panel leaves 7 on 0 at row 13, while the title screen and the marks leave 7 on 9 at row
  // 20. Text written straight after the panel would land inside the frame.
  ExpectCursor(13, 1, 7, 0);
}

TEST_F(ScreensTest, PanelValuesAreCutOrFilledTo26) {
  struct Case {
    std::string value;
    std::string shown;
  } cases[] = {
      {"", std::string(26, ' ')},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", "ABCDEFGHIJKLMNOPQRSTUVWXYZ"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123", "ABCDEFGHIJKLMNOPQRSTUVWXYZ"},
      {"\x1B[2J", "\x1B[2J" + std::string(22, ' ')},
  };
  for (const Case& c : cases) {
    // The console is not reset between cases, so each panel is painted over the one before. The
    // same value goes into all three fields to test them alike.
    ProgressPanel(console_, c.value, c.value, c.value);
    for (int row : {9, 11, 12}) {
      const std::string text = console_.RowText(row);
      // The 13 characters of the label start in column 15, so the value fills columns 28 to 53,
      // offsets 27 to 52. The escape text has 4 bytes and is filled with 22 blanks; its bytes are
      // shown, not obeyed.
      EXPECT_EQ(text.substr(27, 26), c.shown) << "value '" << c.value << "' row " << row;
      // From column 54 on, the row must still be the plain frame: the 30-character value may not
      // spill past its field.
      EXPECT_EQ(text.substr(53), Framed(186, ' ', 186).substr(53)) << "value '" << c.value << "'";
    }
    ExpectCursor(13, 1, 7, 0);
  }
}

TEST_F(ScreensTest, ShorterValuesLeaveNoRemainsOfLongerOnes) {
  ProgressPanel(console_, "C:\\BBS\\FILES\\UTILS\\LIST.TXT", "A long description of files",
                "Long area name here");
  ProgressPanel(console_, "A.TXT", "Short", "Area");
  // The blanks that fill the field to 26 are what erase the older value: 4 characters and 22
  // blanks here.
  EXPECT_EQ(console_.RowText(9).substr(27, 26), "Area" + std::string(22, ' '));
  EXPECT_EQ(console_.RowText(11).substr(27, 26), "A.TXT" + std::string(21, ' '));
  EXPECT_EQ(console_.RowText(12).substr(27, 26), "Short" + std::string(21, ' '));
}

TEST_F(ScreensTest, MarksShowReadingOrWriting) {
  const std::string side = Framed(186, ' ', 186);
  struct Case {
    Activity activity;
    // One side carries the mark and the other must be blank. The third case goes back to reading,
    // which shows that each call also removes the mark the previous one left.
    int reading_mark, writing_mark;
  } cases[] = {{Activity::kReading, kMark, ' '},
               {Activity::kWriting, ' ', kMark},
               {Activity::kReading, kMark, ' '}};
  for (const Case& c : cases) {
    ActivityMarks(console_, c.activity);
    const std::string name = c.activity == Activity::kReading ? "reading" : "writing";
    EXPECT_EQ(console_.RowText(17), RowWith(15, "Reading :   " + Chars(1, c.reading_mark), side))
        << name;
    EXPECT_EQ(console_.RowText(19), RowWith(15, "Writing :   " + Chars(1, c.writing_mark), side))
        << name;
    EXPECT_EQ(console_.At(17, 27).attribute, 0x17) << name;
    EXPECT_EQ(console_.At(19, 27).attribute, 0x17) << name;
    // The marks restore row 20, column 1 and 7 on 9, whatever mark was shown before.
    ExpectCursor(20, 1, 7, 9);
  }
}

TEST_F(ScreensTest, SameMarksAgainChangeNothing) {
  ActivityMarks(console_, Activity::kWriting);
  const auto version = console_.version();
  for (int i = 0; i < 1000; ++i) ActivityMarks(console_, Activity::kWriting);
  EXPECT_EQ(console_.version(), version);
  ActivityMarks(console_, Activity::kReading);
  // A switch changes exactly two cells: the mark on row 19 goes and the one on row 17 comes.
  // Anything else drawn again must match the cells already there.
  EXPECT_EQ(console_.version(), version + 2);
}

TEST_F(ScreensTest, FileNotFoundLandsOnRow20AfterTheTitleScreenAndAfterMarks) {
  for (bool after_marks : {false, true}) {
    // The fixture has already run SetUp once, so both rounds start over from a new console to keep
    // the marks of one out of the other.
    console_ = Console();
    SetUp();
    if (after_marks) {
      ProgressPanel(console_, "L.TXT", "D", "A");
      ActivityMarks(console_, Activity::kWriting);
    }
    console_.ShowLine("File Not found");
    // The message takes columns 1 to 14 of row 20 and so overwrites the left end of the frame's
    // bottom border. Columns 1 to 3, outside the frame, turn 17h too, hence the attribute range
    // from column 1 to 76.
    EXPECT_EQ(console_.RowText(20), RowWith(1, "File Not found", Framed(200, 205, 188)))
        << after_marks;
    EXPECT_EQ(RowAttributes(console_, 20), AttributesRow(0x07, 1, 76, 0x17)) << after_marks;
    ExpectCursor(21, 1, 7, 9);
  }
}

TEST_F(ScreensTest, FatalStopLineAfterTheMarksLandsOnRow21) {
  ActivityMarks(console_, Activity::kReading);
  console_.WriteDeviceText(
      "\r\nInput past end of file in module ZORVI21  at address 0106:0005\r\n");
  // The leading line end leaves row 20 before any character is written, so this border stays
  // whole, unlike after the File Not found line.
  EXPECT_EQ(console_.RowText(20), Framed(200, 205, 188));
  EXPECT_EQ(console_.RowText(21),
            RowWith(1, "Input past end of file in module ZORVI21  at address 0106:0005"));
  EXPECT_EQ(console_.cursor_row(), 22);
  EXPECT_EQ(console_.cursor_column(), 1);
}

TEST_F(ScreensTest, EndOfRunClearsTheTextAreaGreyOnBlackAndKeepsRow25) {
  ProgressPanel(console_, "L.TXT", "D", "A");
  ActivityMarks(console_, Activity::kWriting);
  // Needed before the clear: the marks leave 7 on 9, and ClearScreen fills with the current
  // colour, which would give 17h.
  console_.SetColour(7, 0);
  console_.ClearScreen();
  for (int row = 1; row <= 24; ++row) {
    EXPECT_EQ(console_.RowText(row), std::string(80, ' ')) << row;
    EXPECT_EQ(RowAttributes(console_, row), AttributesRow(0x07)) << row;
  }
  EXPECT_EQ(console_.RowText(25), RowWith(1, "row 25 before the run"));
  ExpectCursor(1, 1, 7, 0);
}

}  // namespace
}  // namespace zorvi
