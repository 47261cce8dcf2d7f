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

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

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
  if constexpr (std::endian::native == std::endian::little) {
    // The eight bytes are tested and summed at once, column 14 in the lowest
    // byte. XOR with '0' makes a digit 0 to 9 and a blank 0x10.
    constexpr std::uint64_t kOnes = 0x0101010101010101;
    std::uint64_t column;
    std::memcpy(&column, line.data() + kSizeStart, sizeof column);
    column ^= kOnes * '0';
    const std::uint64_t high = column & (kOnes * 0xF0);
    const std::uint64_t low = column & (kOnes * 0x0F);
    const std::uint64_t blanks = (high >> 4) * 0xFF;  // 0xFF where a byte may be a blank
    // Every byte a digit (high nibble 0, low nibble at most 9) or a blank
    // (exactly 0x10); the blanks a run from column 14; column 21 a digit.
    if ((high & ~(kOnes * 0x10)) != 0 || (low & blanks) != 0 ||
        ((low + kOnes * 6) & (kOnes * 0x10)) != 0 || (blanks & (blanks + 1)) != 0 ||
        (blanks >> 56) != 0) {
      return -1;
    }
    // Blanks count as leading zeros. Pairs, then fours, then all eight.
    std::uint64_t value = low * 10 + (low >> 8);
    value = ((value & 0x000000FF000000FF) * (100 + (1000000ULL << 32)) +
             ((value >> 16) & 0x000000FF000000FF) * (1 + (10000ULL << 32))) >>
            32;
    return static_cast<std::int64_t>(value);
  }
  std::size_t i = kSizeStart;
  while (i < kEntryMinLength && line[i] == ' ') ++i;
  if (i == kEntryMinLength) return -1;
  std::int64_t value = 0;
  for (; i < kEntryMinLength; ++i) {
    if (!IsDigit(line[i])) return -1;
    value = value * 10 + (line[i] - '0');
  }
  return value;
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
