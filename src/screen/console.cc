// The console over the 80 x 25 cell buffer.
#include "screen/console.h"

#include <string>

#include "env/error.h"

namespace zorvi {
namespace {

constexpr int kTextAreaRows = 24;

int Index(int row, int column) { return (row - 1) * kScreenColumns + (column - 1); }

}  // namespace

std::uint8_t Attribute(int foreground, int background) {
  int attribute = (background & 0x07) * 16 + (foreground & 0x0F);
  if (foreground & 0x10) attribute += 128;
  return static_cast<std::uint8_t>(attribute);
}

Console::Console() = default;

void Console::ClearScreen() {
  const std::uint8_t attribute = Attribute(foreground_, background_);
  for (int row = 1; row <= kTextAreaRows; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) Put(row, column, ' ', attribute);
  }
  screen_.cursor_row = 1;
  screen_.cursor_column = 1;
}

void Console::SetColour(int foreground, int background) {
  if (foreground < 0 || foreground > 31 || background < 0 || background > 15) {
    Raise(ErrorCode::kIllegalFunctionCall, {Operation::kSetColour, 0},
          "colour " + std::to_string(foreground) + " on " + std::to_string(background) +
              " is out of range (foreground 0 to 31, background 0 to 15)");
  }
  foreground_ = foreground;
  background_ = background;
}

void Console::MoveCursor(int row, int column) {
  if (row < 1 || row > kScreenRows || column < 1 || column > kScreenColumns) {
    Raise(ErrorCode::kIllegalFunctionCall, {Operation::kMoveCursor, 0},
          "screen position row " + std::to_string(row) + ", column " + std::to_string(column) +
              " is outside the 80 x 25 screen");
  }
  screen_.cursor_row = row;
  screen_.cursor_column = column;
}

void Console::ShowText(std::string_view text) {
  // A text that does not fit into the rest of the row starts on the next one,
  // unless it already starts at column 1.
  const int rest = kScreenColumns - screen_.cursor_column + 1;
  if (screen_.cursor_column != 1 && static_cast<int>(text.size()) > rest) LineEnd();
  const std::uint8_t attribute = Attribute(foreground_, background_);
  for (char c : text) {
    if (screen_.cursor_column > kScreenColumns) LineEnd();
    Put(screen_.cursor_row, screen_.cursor_column, static_cast<std::uint8_t>(c), attribute);
    ++screen_.cursor_column;
  }
}

void Console::ShowLine(std::string_view text) {
  ShowText(text);
  LineEnd();
}

void Console::WriteDeviceText(std::string_view bytes) {
  const std::uint8_t attribute = Attribute(foreground_, background_);
  for (char c : bytes) {
    if (c == '\r') {
      screen_.cursor_column = 1;
    } else if (c == '\n') {
      const int column = screen_.cursor_column;
      LineEnd();
      screen_.cursor_column = column;
    } else {
      if (screen_.cursor_column > kScreenColumns) LineEnd();
      Put(screen_.cursor_row, screen_.cursor_column, static_cast<std::uint8_t>(c), attribute);
      ++screen_.cursor_column;
    }
  }
}

void Console::Put(int row, int column, std::uint8_t character, std::uint8_t attribute) {
  if (row < 1 || row > kScreenRows || column < 1 || column > kScreenColumns) return;
  Cell& cell = screen_.cells[Index(row, column)];
  // Only a real change counts: the activity marks are set for every line, and
  // the terminal redraws only when the version moves.
  if (cell.character == character && cell.attribute == attribute) return;
  cell.character = character;
  cell.attribute = attribute;
  ++screen_.version;
}

std::string Console::RowText(int row) const {
  std::string text(kScreenColumns, ' ');
  for (int column = 1; column <= kScreenColumns; ++column) {
    text[column - 1] = static_cast<char>(At(row, column).character);
  }
  return text;
}

void Console::LineEnd() {
  // Row 25 lies outside the text area; a line end there, as on row 24,
  // scrolls the text area and leaves the cursor on row 24.
  if (screen_.cursor_row >= kTextAreaRows) {
    ScrollTextArea();
    screen_.cursor_row = kTextAreaRows;
  } else {
    ++screen_.cursor_row;
  }
  screen_.cursor_column = 1;
}

void Console::ScrollTextArea() {
  for (int row = 1; row < kTextAreaRows; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      const Cell below = At(row + 1, column);
      Put(row, column, below.character, below.attribute);
    }
  }
  const std::uint8_t attribute = Attribute(foreground_, background_);
  for (int column = 1; column <= kScreenColumns; ++column) {
    Put(kTextAreaRows, column, ' ', attribute);
  }
}

}  // namespace zorvi
