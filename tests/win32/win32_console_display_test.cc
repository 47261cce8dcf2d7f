// The console presenter against a recording console: which cells and
// attributes it draws, when, and what the previous buffer shows at the end.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "host/win32_console_display.h"
#include "screen/console.h"
#include "testing/fixed_clock.h"

namespace zorvi {
namespace {

struct Recording {
  bool activate = true;
  int activations = 0;
  std::vector<ConsoleCells> draws;
  std::vector<std::wstring> restored;
};

class RecordingScreen : public ConsoleScreen {
 public:
  explicit RecordingScreen(Recording& recording) : recording_(recording) {}
  bool Activate() override {
    ++recording_.activations;
    return recording_.activate;
  }
  void Draw(const ConsoleCells& cells) override { recording_.draws.push_back(cells); }
  void Restore(std::wstring_view text) override { recording_.restored.emplace_back(text); }

 private:
  Recording& recording_;
};

class ConsoleDisplayTest : public testing::Test {
 protected:
  std::unique_ptr<Display> Open() {
    return MakeConsoleDisplay(clock_, std::make_unique<RecordingScreen>(recording_));
  }
  const ConsoleCell& DrawnAt(int row, int column) const {
    return recording_.draws.back()[(row - 1) * kScreenColumns + column - 1];
  }

  FixedClock clock_;
  Recording recording_;
  Console console_;
};

TEST_F(ConsoleDisplayTest, CellsBecomeUnicodeGlyphsWithTheConsolesAttributes) {
  auto display = Open();
  ASSERT_NE(display, nullptr);
  const struct {
    std::uint8_t character;
    std::uint8_t attribute;
    wchar_t glyph;
    std::uint16_t shown;
  } cases[] = {
      {0xC9, 0x1E, L'\u2554', 0x1E},  // ╔ yellow on blue
      {0x01, 0x4F, L'\u263A', 0x4F},  // ☺ bright white on red
      {0x1B, 0x07, L'\u2190', 0x07},  // ← : an escape byte is a glyph
      {'A', 0x9C, L'A', 0x1C},        // blinking bright red on blue: no blink bit
      {0x00, 0x70, L' ', 0x70},       // NUL is a blank, black on grey
  };
  int column = 1;
  for (const auto& c : cases) console_.Put(3, column++, c.character, c.attribute);
  display->Flush(console_.screen());
  ASSERT_EQ(recording_.draws.size(), 1u);
  column = 1;
  for (const auto& c : cases) {
    EXPECT_EQ(DrawnAt(3, column).glyph, c.glyph) << int{c.character};
    EXPECT_EQ(DrawnAt(3, column).attributes, c.shown) << int{c.character};
    ++column;
  }
  EXPECT_EQ(DrawnAt(25, 80), (ConsoleCell{L' ', 0x07}));
}

// Under NO_COLOR the console shows what a monochrome terminal shows.
TEST_F(ConsoleDisplayTest, WithoutColourCellsArePlainBrightOrReverse) {
  auto display = MakeConsoleDisplay(clock_, std::make_unique<RecordingScreen>(recording_), false);
  ASSERT_NE(display, nullptr);
  const struct {
    std::uint8_t attribute;
    std::uint16_t shown;
  } cases[] = {
      {0x1E, 0x0F},  // yellow on blue: bright
      {0x02, 0x07},  // green on black: plain
      {0x70, 0x70},  // black on grey: reverse
      {0x40, 0x70},  // black on red: reverse
      {0x9C, 0x0F},  // blinking bright red on blue: bright
      {0x07, 0x07},
  };
  int column = 1;
  for (const auto& c : cases) console_.Put(2, column++, 'X', c.attribute);
  display->Flush(console_.screen());
  column = 1;
  for (const auto& c : cases) {
    EXPECT_EQ(DrawnAt(2, column++).attributes, c.shown) << int{c.attribute};
  }
}

TEST_F(ConsoleDisplayTest, DrawsOnlyChangesAndAtMostOnceAFrame) {
  auto display = Open();
  display->Show(console_.screen());
  EXPECT_EQ(recording_.draws.size(), 1u);
  display->Show(console_.screen());  // nothing changed
  console_.ShowText("x");
  display->Show(console_.screen());  // changed, but within the frame interval
  EXPECT_EQ(recording_.draws.size(), 1u);
  clock_.Advance(kFrameIntervalMilliseconds);
  display->Show(console_.screen());
  ASSERT_EQ(recording_.draws.size(), 2u);
  EXPECT_EQ(DrawnAt(1, 1).glyph, L'x');
  display->Flush(console_.screen());  // nothing changed since
  EXPECT_EQ(recording_.draws.size(), 2u);
}

TEST_F(ConsoleDisplayTest, ClosingRestoresThePreviousBufferWithTheStopLineOnce) {
  auto display = Open();
  display->Close("\r\nDisk full in module ZORVI21  at address 0102:0003");
  display->Close("again");
  display->Show(console_.screen());
  ASSERT_EQ(recording_.restored.size(), 1u);
  EXPECT_EQ(recording_.restored[0], L"\r\nDisk full in module ZORVI21  at address 0102:0003\r\n");
  EXPECT_TRUE(recording_.draws.empty());

  Recording normal_end;
  MakeConsoleDisplay(clock_, std::make_unique<RecordingScreen>(normal_end)).reset();
  EXPECT_EQ(normal_end.restored, std::vector<std::wstring>{L""});
}

TEST_F(ConsoleDisplayTest, AConsoleThatRefusesABufferGivesNoDisplay) {
  recording_.activate = false;
  EXPECT_EQ(Open(), nullptr);
  EXPECT_EQ(recording_.activations, 1);
  EXPECT_TRUE(recording_.restored.empty());
}

}  // namespace
}  // namespace zorvi
