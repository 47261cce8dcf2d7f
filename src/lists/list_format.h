// The file-list line format: what an entry line is, where its size and status
// stand, and the status words.
//
// An entry line has at least 21 characters, and its columns 14 to 21 (the
// LENGTH column) hold zero or more blanks followed by one or more digits, the
// last of them in column 21 (column 22, when there is one, holds no digit);
// that number is its size. Columns 24 to 31 hold
// the date or a status word: "DELETED" in 24-30 or "OFF-LINE" in 24-31.
// Columns 1-13 are the name, 14-22 the size, 23-31 the date or status and
// 32-79 the description; characters beyond column 79 reach the plain list
// only.
#ifndef ZORVI_LISTS_LIST_FORMAT_H_
#define ZORVI_LISTS_LIST_FORMAT_H_

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "dosfs/byte_scan.h"

namespace zorvi {

enum class EntryStatus { kOnline, kOffLine, kDeleted, kUncounted };

// The columns, as offsets from 0. IsEntryLine, EntrySize and ClassifyEntry
// run for every line of a list, so they are defined here, where the counting
// loop can take them in.
namespace list_columns {

// The LENGTH column, columns 14 to 21.
inline constexpr std::size_t kSizeStart = 13;
inline constexpr std::size_t kSizeWidth = 8;
inline constexpr std::size_t kEntryMinLength = kSizeStart + kSizeWidth;
// The date or status field, columns 24 to 31.
inline constexpr std::size_t kStatusStart = 23;
inline constexpr std::size_t kStatusWidth = 8;

inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The size column's value when it holds blanks, then digits to its end (as on
// every entry line); -1 otherwise.
inline std::int64_t PlainSize(std::string_view line) {
  if (line.size() < kEntryMinLength) return -1;
  return byte_scan::BlanksThenDigits(line.data() + kSizeStart);
}
}  // namespace list_columns

// The size of an entry line, or -1 for any other line.
inline std::int64_t EntryLineSize(std::string_view line) {
  constexpr std::size_t kEnd = list_columns::kEntryMinLength;
  const std::int64_t size = list_columns::PlainSize(line);
  // A digit in column 22 would make the number end past column 21, and reading
  // the columns up to 21 alone would cut it.
  if (size < 0 || (line.size() > kEnd && list_columns::IsDigit(line[kEnd]))) return -1;
  return size;
}

inline bool IsEntryLine(std::string_view line) { return EntryLineSize(line) >= 0; }

// Decided in this order: "DELETED" from column 24, "OFF-LINE" from column 24,
// columns 24-31 blank (or absent) as far as the line reaches, else Online.
inline EntryStatus ClassifyEntry(std::string_view line) {
  constexpr std::size_t kStart = list_columns::kStatusStart;
  const std::string_view status =
      line.size() > kStart ? line.substr(kStart, list_columns::kStatusWidth) : std::string_view();
  if (status.substr(0, 7) == "DELETED") return EntryStatus::kDeleted;
  if (status == "OFF-LINE") return EntryStatus::kOffLine;
  if (status.find_first_not_of(' ') == std::string_view::npos) return EntryStatus::kUncounted;
  return EntryStatus::kOnline;
}

// Any other size column: its number as ParseNumber reads it.
std::int64_t SizeByNumber(std::string_view line);

// The size of an entry line, in bytes.
inline std::int64_t EntrySize(std::string_view line) {
  if (line.size() < list_columns::kEntryMinLength) return 0;
  const std::int64_t size = list_columns::PlainSize(line);
  return size >= 0 ? size : SizeByNumber(line);
}

// Whether a line may start the body of a list: an entry line without "Total"
// in columns 3 to 7, which is where a header's totals lines hold it.
bool IsFirstEntryLine(std::string_view line);

// Empty, or blanks only.
bool IsBlankLine(std::string_view line);

}  // namespace zorvi

#endif  // ZORVI_LISTS_LIST_FORMAT_H_
