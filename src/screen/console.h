// The 80 x 25 text screen as cells of a code page 437 character and an
// attribute byte, with the console's cursor and current colour. Text is
// written at the cursor; rows 1 to 24 are the text area, which clearing and
// scrolling touch, and row 25 is never cleared or scrolled. A terminal
// presenter mirrors the cells; version() changes only when a cell changed, so
// it redraws only then.
#ifndef ZORVI_SCREEN_CONSOLE_H_
#define ZORVI_SCREEN_CONSOLE_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "env/display.h"

namespace zorvi {

// (background mod 8) x 16 + (foreground mod 16), plus 128 for a foreground of
// 16 or more (blink).
std::uint8_t Attribute(int foreground, int background);

class Console {
 public:
  Console();

  void ClearScreen();
  // Foreground 0 to 31, background 0 to 15; else "Illegal function call".
  void SetColour(int foreground, int background);
  // Row 1 to 25, column 1 to 80; else "Illegal function call".
  void MoveCursor(int row, int column);
  void ShowText(std::string_view text);
  void ShowLine(std::string_view text);  // ShowText, then a line end
  // Bytes as the console device writes them (the fatal-stop line, "*Break*",
  // the key prompt): CR goes to column 1, LF to the same column of the next
  // row (scrolling on row 24), every other byte is drawn as its character in
  // the current colour, wrapping at column 80.
  void WriteDeviceText(std::string_view bytes);

  // Direct cell access for the window painter; row and column from 1.
  void Put(int row, int column, std::uint8_t character, std::uint8_t attribute);
  const Cell& At(int row, int column) const { return screen_.At(row, column); }
  // The 80 characters of a row.
  std::string RowText(int row) const;

  int cursor_row() const { return screen_.cursor_row; }
  // 81 just after a character was written in column 80: the next character
  // goes to the next row.
  int cursor_column() const { return screen_.cursor_column; }
  int foreground() const { return foreground_; }
  int background() const { return background_; }
  std::uint64_t version() const { return screen_.version; }
  // The cells, cursor and version, as a display draws them.
  const ScreenCells& screen() const { return screen_; }

 private:
  void LineEnd();
  void ScrollTextArea();

  ScreenCells screen_;
  int foreground_ = 7;
  int background_ = 0;
};

}  // namespace zorvi

#endif  // ZORVI_SCREEN_CONSOLE_H_
