// The Win32 console presenter of the cell buffer.
#include "host/win32_console_display.h"

#include <windows.h>

#include <string>
#include <utility>

#include "env/cp437.h"
#include "host/host.h"
#include "host/win32_text.h"

namespace zorvi {
namespace {

bool IsConsole(DWORD which) {
  DWORD mode = 0;
  HANDLE handle = GetStdHandle(which);
  return handle != INVALID_HANDLE_VALUE && handle != nullptr && GetConsoleMode(handle, &mode) != 0;
}

class Win32ConsoleScreen final : public ConsoleScreen {
 public:
  ~Win32ConsoleScreen() override {
    if (buffer_ != INVALID_HANDLE_VALUE) Restore({});
  }

  bool Activate() override {
    previous_ = GetStdHandle(STD_OUTPUT_HANDLE);
    buffer_ =
        CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, CONSOLE_TEXTMODE_BUFFER, nullptr);
    if (buffer_ == INVALID_HANDLE_VALUE) return false;
    // 80 x 25 where the console allows it: the window first, since a buffer
    // may not be smaller than its window. A console that keeps a larger
    // window shows the screen in its top-left part.
    SMALL_RECT window{0, 0, kScreenColumns - 1, kScreenRows - 1};
    SetConsoleWindowInfo(buffer_, TRUE, &window);
    SetConsoleScreenBufferSize(buffer_, COORD{kScreenColumns, kScreenRows});
    CONSOLE_CURSOR_INFO cursor{1, FALSE};
    SetConsoleCursorInfo(buffer_, &cursor);
    if (!SetConsoleActiveScreenBuffer(buffer_)) {
      CloseHandle(std::exchange(buffer_, INVALID_HANDLE_VALUE));
      return false;
    }
    return true;
  }

  void Draw(const ConsoleCells& cells) override {
    std::array<CHAR_INFO, kScreenRows * kScreenColumns> out;
    for (std::size_t i = 0; i < cells.size(); ++i) {
      out[i].Char.UnicodeChar = cells[i].glyph;
      out[i].Attributes = cells[i].attributes;
    }
    SMALL_RECT region{0, 0, kScreenColumns - 1, kScreenRows - 1};
    WriteConsoleOutputW(buffer_, out.data(), COORD{kScreenColumns, kScreenRows}, COORD{0, 0},
                        &region);
  }

  void Restore(std::wstring_view text) override {
    if (buffer_ == INVALID_HANDLE_VALUE) return;
    SetConsoleActiveScreenBuffer(previous_);
    CloseHandle(std::exchange(buffer_, INVALID_HANDLE_VALUE));
    while (!text.empty()) {
      DWORD written = 0;
      if (!WriteConsoleW(previous_, text.data(), static_cast<DWORD>(text.size()), &written,
                         nullptr) ||
          written == 0) {
        return;
      }
      text.remove_prefix(written);
    }
  }

 private:
  HANDLE previous_ = INVALID_HANDLE_VALUE;
  HANDLE buffer_ = INVALID_HANDLE_VALUE;
};

class ConsoleDisplay final : public Display {
 public:
  ConsoleDisplay(Clock& clock, std::unique_ptr<ConsoleScreen> screen, bool colour)
      : clock_(clock), screen_(std::move(screen)), colour_(colour) {}
  ~ConsoleDisplay() override { Close({}); }

  void Show(const ScreenCells& screen) override {
    if (closed_ || !pacer_.Changed(screen.version)) return;
    const std::int64_t now = clock_.MonotonicMilliseconds();
    if (!pacer_.Due(now)) return;
    Draw(screen, now);
  }

  void Flush(const ScreenCells& screen) override {
    if (closed_ || !pacer_.Changed(screen.version)) return;
    Draw(screen, clock_.MonotonicMilliseconds());
  }

  void Close(std::string_view repeat) override {
    if (closed_) return;
    closed_ = true;
    std::wstring text = Cp437ToWide(repeat);
    if (!text.empty() && text.back() != L'\n') text += L"\r\n";
    screen_->Restore(text);
  }

 private:
  void Draw(const ScreenCells& screen, std::int64_t now) {
    ToConsoleCells(screen, &cells_, colour_);
    screen_->Draw(cells_);
    pacer_.Drawn(screen.version, now);
  }

  Clock& clock_;
  std::unique_ptr<ConsoleScreen> screen_;
  bool colour_;
  RedrawPacer pacer_;
  ConsoleCells cells_;
  bool closed_ = false;
};

}  // namespace

namespace {

// A cell as a monochrome screen shows it: bright text stays bright, and dark
// text on a coloured ground is shown in reverse, as the terminal does
// without colour.
std::uint16_t MonochromeAttribute(std::uint8_t attribute) {
  const int foreground = attribute & 0x0F;
  const int background = (attribute >> 4) & 0x07;
  if (background != 0 && (foreground & 7) == 0) return 0x70;
  return (foreground & 8) != 0 ? 0x0F : 0x07;
}

}  // namespace

void ToConsoleCells(const ScreenCells& screen, ConsoleCells* cells, bool colour) {
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      const Cell& cell = screen.At(row, column);
      ConsoleCell& out = (*cells)[(row - 1) * kScreenColumns + column - 1];
      out.glyph = static_cast<wchar_t>(Cp437Glyph(cell.character));
      out.attributes = colour ? static_cast<std::uint16_t>(cell.attribute & 0x7F)
                              : MonochromeAttribute(cell.attribute);
    }
  }
}

std::unique_ptr<Display> MakeConsoleDisplay(Clock& clock, std::unique_ptr<ConsoleScreen> screen,
                                            bool colour) {
  if (!screen->Activate()) return nullptr;
  return std::make_unique<ConsoleDisplay>(clock, std::move(screen), colour);
}

// The screen has a console buffer of its own, of the screen's size, so there
// is never a refusal to give.
std::unique_ptr<Display> OpenTerminalDisplay(Clock& clock, bool colour, std::string* /*refusal*/) {
  if (!IsConsole(STD_OUTPUT_HANDLE)) return nullptr;
  return MakeConsoleDisplay(clock, std::make_unique<Win32ConsoleScreen>(), colour);
}

bool StdoutIsDisplayTerminal() { return IsConsole(STD_OUTPUT_HANDLE); }

bool StderrIsDisplayTerminal() { return IsConsole(STD_ERROR_HANDLE); }

}  // namespace zorvi
