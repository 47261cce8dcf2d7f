// The window painter: border styles, titles, explode, shadow and the
// attribute rules, checked on whole rows of the cell buffer.
#include "screen/window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/screen_rows.h"

namespace zorvi {
namespace {

// The frame rows of interior (5, 2) to (75, 4): rows 1 to 5, columns 4 to 76.
struct Frame {
  std::string top, middle, bottom;
};

Frame FrameRows(int top_left, int top_edge, int top_right, int side, int bottom_left,
                int bottom_edge, int bottom_right) {
  auto row = [](int first, int fill, int last) {
    return RowWith(4, Chars(1, first) + Chars(71, fill) + Chars(1, last));
  };
  return {row(top_left, top_edge, top_right), row(side, ' ', side),
          row(bottom_left, bottom_edge, bottom_right)};
}

TEST(PaintWindowTest, DrawsEachBorderStyle) {
  struct Case {
    int style;
    Frame frame;
  } cases[] = {
      {0, FrameRows(' ', ' ', ' ', ' ', ' ', ' ', ' ')},
      {1, FrameRows(218, 196, 191, 179, 192, 196, 217)},
      {2, FrameRows(201, 205, 187, 186, 200, 205, 188)},
      {3, FrameRows(214, 196, 183, 186, 211, 196, 189)},
      {4, FrameRows(213, 205, 184, 179, 212, 205, 190)},
      {5, FrameRows(213, 205, 184, 179, 212, 205, 190)},
      {200, FrameRows(213, 205, 184, 179, 212, 205, 190)},
      {256 + 2, FrameRows(201, 205, 187, 186, 200, 205, 188)},  // low 8 bits
  };
  for (const Case& c : cases) {
    Console console;
    PaintWindow(console, 5, 2, 75, 4, "", c.style, 0, 7, 9, 0);
    EXPECT_EQ(console.RowText(1), c.frame.top) << "style " << c.style;
    for (int row = 2; row <= 4; ++row) {
      EXPECT_EQ(console.RowText(row), c.frame.middle) << "style " << c.style << " row " << row;
    }
    EXPECT_EQ(console.RowText(5), c.frame.bottom) << "style " << c.style;
    for (int row = 1; row <= 5; ++row) {
      EXPECT_EQ(RowAttributes(console, row), AttributesRow(0x07, 4, 76, 0x17))
          << "style " << c.style << " row " << row;
    }
    EXPECT_EQ(console.RowText(6), std::string(80, ' ')) << "style " << c.style;
    EXPECT_EQ(RowAttributes(console, 6), AttributesRow(0x07)) << "style " << c.style;
  }
}

TEST(PaintWindowTest, TitleGoesInWholeOnlyWhenItLeavesOneEdgeCharacter) {
  struct Case {
    int length;
    int style;
    bool drawn;
  } cases[] = {{68, 3, true}, {69, 3, false}, {70, 3, false}, {1, 3, true}, {10, 0, true}};
  for (const Case& c : cases) {
    Console console;
    std::string title;
    for (int i = 0; i < c.length; ++i) title += static_cast<char>('a' + i % 26);
    PaintWindow(console, 5, 2, 75, 4, title, c.style, 0, 7, 9, 0);
    const int edge = c.style == 0 ? ' ' : 196;
    const int left = c.style == 0 ? ' ' : 214;
    const int right = c.style == 0 ? ' ' : 183;
    std::string top = Chars(1, left) + Chars(71, edge) + Chars(1, right);
    if (c.drawn) top.replace(1, c.length + 2, "[" + title + "]");
    EXPECT_EQ(console.RowText(1), RowWith(4, top)) << c.length << " style " << c.style;
  }
}

TEST(PaintWindowTest, AttributeRules) {
  struct Case {
    int foreground, background;
    int window, shadow;
  } cases[] = {
      {7, 9, 0x17, 0x07},     // background 9 is blue
      {23, 9, 0x97, 0x07},    // foreground 23 blinks; the shadow does not
      {39, 0, 0x07, 0x07},    // foreground 39 is 7
      {14, 255, 0x7E, 0x0E},  // only the low three bits of the background
  };
  for (const Case& c : cases) {
    Console console;
    PaintWindow(console, 10, 5, 20, 8, "", 1, 2, c.foreground, c.background, 0);
    EXPECT_EQ(console.At(4, 9).attribute, c.window) << c.foreground << " on " << c.background;
    EXPECT_EQ(console.At(5, 7).attribute, c.shadow) << c.foreground << " on " << c.background;
  }
}

TEST(PaintWindowTest, ShadowIsTheOutlineOneDownAndTwoLeft) {
  Console console;
  console.SetColour(7, 1);
  console.ClearScreen();  // blue ground, so the black shadow shows
  PaintWindow(console, 10, 5, 20, 8, "", 1, 2, 14, 4, 0);
  // Frame rows 4 to 9, columns 9 to 21; shadow columns 7 and 8 on rows 5 to
  // 9 and row 10 from column 7 to 19.
  const std::string blue = AttributesRow(0x17);
  EXPECT_EQ(RowAttributes(console, 3), blue);
  EXPECT_EQ(RowAttributes(console, 4), AttributesRow(0x17, 9, 21, 0x4E));
  for (int row = 5; row <= 9; ++row) {
    std::string expected = AttributesRow(0x17, 9, 21, 0x4E);
    expected.replace(6 * 3, 5, "0E 0E");
    EXPECT_EQ(RowAttributes(console, row), expected) << row;
  }
  EXPECT_EQ(RowAttributes(console, 10), AttributesRow(0x17, 7, 19, 0x0E));
  EXPECT_EQ(console.RowText(10), std::string(80, ' '));
  EXPECT_EQ(RowAttributes(console, 11), blue);
}

TEST(PaintWindowTest, EffectSelectsExplodeAndShadow) {
  struct Case {
    int effect;
    bool explode, shadow;
  } cases[] = {{0, false, false}, {1, true, false}, {2, false, true},     {3, true, true},
               {4, false, true},  {5, true, true},  {256 + 3, true, true}};
  Console plain;
  PaintWindow(plain, 10, 5, 20, 8, "T", 2, 0, 7, 9, 0);
  for (const Case& c : cases) {
    Console console;
    PaintWindow(console, 10, 5, 20, 8, "T", 2, c.effect, 7, 9, 0);
    // Explode leaves exactly the plain frame: no remains of earlier frames.
    for (int row = 4; row <= 9; ++row) {
      EXPECT_EQ(console.RowText(row), plain.RowText(row))
          << "effect " << c.effect << " row " << row;
    }
    // The shadow turns the cell under the frame's bottom-left corner black
    // (attribute 07h) from the start; without one it stays untouched, so
    // paint a blue ground to tell them apart.
    Console ground;
    ground.SetColour(7, 1);
    ground.ClearScreen();
    PaintWindow(ground, 10, 5, 20, 8, "T", 2, c.effect, 7, 9, 0);
    EXPECT_EQ(ground.At(10, 7).attribute == 0x07, c.shadow) << "effect " << c.effect;
    EXPECT_EQ(ground.At(6, 8).attribute == 0x07, c.shadow) << "effect " << c.effect;
  }
}

TEST(ExplodeFramesTest, GrowsFromTheMiddleToTheWholeWindow) {
  const std::vector<WindowInterior> frames = ExplodeFrames(5, 2, 75, 4);
  ASSERT_EQ(frames.size(), 12u);
  EXPECT_EQ(frames.front(), (WindowInterior{37, 2, 43, 4}));
  EXPECT_EQ(frames.back(), (WindowInterior{5, 2, 75, 4}));
  for (std::size_t i = 1; i < frames.size(); ++i) {
    EXPECT_EQ(frames[i].left, std::max(frames[i - 1].left - 3, 5)) << i;
    EXPECT_EQ(frames[i].right, std::min(frames[i - 1].right + 3, 75)) << i;
  }
}

TEST(ExplodeFramesTest, FrameCountIsTheGreaterOfTheHalves) {
  struct Case {
    int left, top, right, bottom;
    std::size_t frames;
  } cases[] = {
      {10, 10, 10, 10, 1},  // one cell: a single frame
      {10, 10, 11, 11, 1},  // two by two: already whole after one step
      {10, 2, 12, 20, 9},   // tall and narrow: v = 9
      {2, 12, 79, 12, 13},  // h = 38, ceil(38 / 3) = 13
  };
  for (const Case& c : cases) {
    const auto frames = ExplodeFrames(c.left, c.top, c.right, c.bottom);
    EXPECT_EQ(frames.size(), c.frames)
        << c.left << "," << c.top << "-" << c.right << "," << c.bottom;
    EXPECT_EQ(frames.back(), (WindowInterior{c.left, c.top, c.right, c.bottom})) << c.left;
  }
}

TEST(ExplodeFramesTest, EndsForCoordinatesOutOfOrder) {
  const auto frames = ExplodeFrames(40, 10, 30, 5);
  EXPECT_EQ(frames.back(), (WindowInterior{40, 10, 30, 5}));
  EXPECT_LE(frames.size(), 10u);
}

TEST(PaintWindowTest, TitleAppearsOnceTheExplodingFrameIsWideEnough) {
  Console console;
  // The last frame is wide enough; the first frames are not, and each frame
  // covers the one before, so only the final title shows.
  PaintWindow(console, 5, 2, 75, 4, "Title", 1, 1, 7, 9, 0);
  EXPECT_EQ(console.RowText(1),
            RowWith(4, Chars(1, 218) + "[Title]" + Chars(64, 196) + Chars(1, 191)));
}

TEST(PaintWindowTest, LeavesCursorAndColourAlone) {
  Console console;
  console.SetColour(12, 3);
  console.MoveCursor(17, 42);
  PaintWindow(console, 5, 2, 75, 20, "x", 2, 3, 7, 9, 0);
  EXPECT_EQ(console.cursor_row(), 17);
  EXPECT_EQ(console.cursor_column(), 42);
  EXPECT_EQ(console.foreground(), 12);
  EXPECT_EQ(console.background(), 3);
}

TEST(PaintWindowTest, ArgumentsAreTakenThroughTheirLowEightBits) {
  Console expected;
  PaintWindow(expected, 5, 2, 75, 4, "", 1, 0, 7, 1, 0);
  Console console;
  PaintWindow(console, 256 + 5, 512 + 2, 256 + 75, 256 + 4, "", 1, 0, 256 + 7, 256 + 1, 256);
  for (int row = 1; row <= kScreenRows; ++row) {
    EXPECT_EQ(console.RowText(row), expected.RowText(row)) << row;
    EXPECT_EQ(RowAttributes(console, row), RowAttributes(expected, row)) << row;
  }
}

TEST(PaintWindowTest, OtherPagesAreNotShown) {
  Console console;
  const auto start = console.version();
  PaintWindow(console, 5, 2, 75, 4, "", 1, 0, 7, 9, 1);
  EXPECT_EQ(console.version(), start);
}

TEST(PaintWindowTest, FramePastTheScreenEdgeFollowsTheCellAddress) {
  Console console;
  // Interior columns 78 to 80 of row 24: each right border falls on column 1
  // of the next row, as in video memory, and the bottom-right corner, past
  // the last cell, is not drawn.
  PaintWindow(console, 78, 24, 80, 24, "", 1, 0, 7, 9, 0);
  EXPECT_EQ(console.RowText(23), RowWith(77, Chars(1, 218) + Chars(3, 196)));
  EXPECT_EQ(console.RowText(24), RowWith(1, Chars(1, 191), RowWith(77, Chars(1, 179))));
  EXPECT_EQ(console.RowText(25),
            RowWith(1, Chars(1, 179), RowWith(77, Chars(1, 192) + Chars(3, 196))));
}

}  // namespace
}  // namespace zorvi
