// Whole rows of the cell buffer as texts, so tests compare entire rows and a
// failure prints them.
#ifndef ZORVI_TESTING_SCREEN_ROWS_H_
#define ZORVI_TESTING_SCREEN_ROWS_H_

#include <cstdint>
#include <string>

#include "screen/console.h"

namespace zorvi {

// The 80 attribute bytes of a row, each as two hexadecimal digits and a blank
// ("17 17 07 ..."), readable in a failure message.
inline std::string RowAttributes(const Console& console, int row) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string text;
  for (int column = 1; column <= kScreenColumns; ++column) {
    const std::uint8_t attribute = console.At(row, column).attribute;
    text += kHex[attribute >> 4];
    text += kHex[attribute & 0x0F];
    if (column < kScreenColumns) text += ' ';
  }
  return text;
}

// The same form for an expected row: `attribute` in columns first to last,
// `rest` elsewhere.
inline std::string AttributesRow(std::uint8_t rest, int first = 0, int last = -1,
                                 std::uint8_t attribute = 0) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string text;
  for (int column = 1; column <= kScreenColumns; ++column) {
    const std::uint8_t a = (column >= first && column <= last) ? attribute : rest;
    text += kHex[a >> 4];
    text += kHex[a & 0x0F];
    if (column < kScreenColumns) text += ' ';
  }
  return text;
}

// An 80-character row of blanks with `text` placed from `column` on.
inline std::string RowWith(int column, const std::string& text, std::string row = {}) {
  if (row.empty()) row.assign(kScreenColumns, ' ');
  row.replace(column - 1, text.size(), text);
  return row;
}

inline std::string Chars(int count, int code) {
  return std::string(count, static_cast<char>(code));
}

}  // namespace zorvi

#endif  // ZORVI_TESTING_SCREEN_ROWS_H_
