// Where the 80 x 25 text screen is shown while the run goes on: the host's
// terminal, or nothing when the run has none. The screen reaches a display as
// plain cells (a character byte and an attribute byte each), the cursor and a
// version that moves only when a cell changed. Redrawing never slows the run:
// Show is made for every line and returns at once unless cells changed and the
// last draw is at least a frame interval old.
#ifndef ZORVI_ENV_DISPLAY_H_
#define ZORVI_ENV_DISPLAY_H_

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace zorvi {

inline constexpr int kScreenRows = 25;
inline constexpr int kScreenColumns = 80;

// A code page 437 character and its attribute: (background mod 8) x 16 +
// (foreground mod 16), plus 128 for blink.
struct Cell {
  std::uint8_t character = ' ';
  std::uint8_t attribute = 0x07;
  bool operator==(const Cell&) const = default;
};

// The cells of the screen, row by row, with the cursor and the version.
struct ScreenCells {
  std::array<Cell, kScreenRows * kScreenColumns> cells;
  int cursor_row = 1;     // 1 to 25
  int cursor_column = 1;  // 1 to 81: 81 just after a character in column 80
  std::uint64_t version = 0;

  // Row and column from 1.
  const Cell& At(int row, int column) const {
    return cells[(row - 1) * kScreenColumns + (column - 1)];
  }
};

class Display {
 public:
  virtual ~Display() = default;
  // Draws the screen when it changed since the last draw and the last draw
  // is a frame interval old; else returns at once.
  virtual void Show(const ScreenCells& screen) = 0;
  // Draws now if anything changed: before a wait and at the end.
  virtual void Flush(const ScreenCells& screen) = 0;
  // Gives the terminal back as it was, then writes `repeat` there (the
  // fatal-stop line or "*Break*", code page 437 bytes; CR and LF end lines),
  // so it stays readable after the run; empty on the normal end. Later calls
  // do nothing.
  virtual void Close(std::string_view repeat) = 0;
};

// About 30 draws a second at most.
inline constexpr std::int64_t kFrameIntervalMilliseconds = 33;

// Decides when a console version is drawn.
class RedrawPacer {
 public:
  explicit RedrawPacer(std::int64_t interval = kFrameIntervalMilliseconds) : interval_(interval) {}

  // Whether cells changed since the last draw (always before the first).
  bool Changed(std::uint64_t version) const { return !drawn_ || *drawn_ != version; }
  // Whether a changed console is drawn at `now`: the first draw at once,
  // later ones a frame interval after the last.
  bool Due(std::int64_t now) const { return !drawn_ || now - drawn_at_ >= interval_; }
  void Drawn(std::uint64_t version, std::int64_t now) {
    drawn_ = version;
    drawn_at_ = now;
  }

 private:
  std::int64_t interval_;
  std::optional<std::uint64_t> drawn_;
  std::int64_t drawn_at_ = 0;
};

}  // namespace zorvi

#endif  // ZORVI_ENV_DISPLAY_H_
