// The screen shown in the Windows console: a console screen buffer of the
// run's own, 80 x 25, made active while the run goes on and drawn whole from
// the cell buffer with WriteConsoleOutputW. At the end the buffer that was
// active before is active again, and the fatal-stop line is written there.
//
// A console attribute has the cell's layout, four bits of foreground (blue,
// green, red, bright) and then the background, so the cell's attribute is
// taken as it is but for the blink bit, which a console has no way to show:
// there it would make the background bright. Glyphs are code page 437 shown
// as Unicode.
#ifndef ZORVI_HOST_WIN32_CONSOLE_DISPLAY_H_
#define ZORVI_HOST_WIN32_CONSOLE_DISPLAY_H_

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "env/clock.h"
#include "env/display.h"

namespace zorvi {

struct ConsoleCell {
  wchar_t glyph = L' ';
  std::uint16_t attributes = 0x07;
  bool operator==(const ConsoleCell&) const = default;
};
using ConsoleCells = std::array<ConsoleCell, kScreenRows * kScreenColumns>;

// The cells in row order as the console shows them; without colour (under
// NO_COLOR) as a monochrome screen shows them: plain, bright or reverse.
void ToConsoleCells(const ScreenCells& screen, ConsoleCells* cells, bool colour = true);

// What the display needs of a console; the Win32 one, or a recording one in
// tests.
class ConsoleScreen {
 public:
  virtual ~ConsoleScreen() = default;
  // Makes the run's own buffer active; false when the console refuses.
  virtual bool Activate() = 0;
  virtual void Draw(const ConsoleCells& cells) = 0;
  // Makes the previous buffer active again, then writes text there (CR and
  // LF end lines).
  virtual void Restore(std::wstring_view text) = 0;
};

// The display on screen, or null when it cannot be activated.
std::unique_ptr<Display> MakeConsoleDisplay(Clock& clock, std::unique_ptr<ConsoleScreen> screen,
                                            bool colour = true);

}  // namespace zorvi

#endif  // ZORVI_HOST_WIN32_CONSOLE_DISPLAY_H_
