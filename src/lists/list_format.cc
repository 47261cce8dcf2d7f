// The rules of the file-list line format, by column (columns count from 1).
#include "lists/list_format.h"

#include <cmath>

#include "support/values.h"

namespace zorvi {
namespace {

// The LENGTH column, columns 14 to 21.
constexpr std::size_t kSizeStart = 13;
constexpr std::size_t kSizeWidth = 8;
constexpr std::size_t kEntryMinLength = kSizeStart + kSizeWidth;
// The date or status field, columns 24 to 31.
constexpr std::size_t kStatusStart = 23;
constexpr std::size_t kStatusWidth = 8;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

bool IsEntryLine(std::string_view line) {
  if (line.size() < kEntryMinLength) return false;
  const std::string_view size = line.substr(kSizeStart, kSizeWidth);
  std::size_t i = 0;
  while (i < size.size() && size[i] == ' ') ++i;
  if (i == size.size()) return false;
  for (; i < size.size(); ++i) {
    if (!IsDigit(size[i])) return false;
  }
  // A digit in column 22 would make the number end past column 21, and reading
  // the columns up to 21 alone would cut it.
  return line.size() == kEntryMinLength || !IsDigit(line[kEntryMinLength]);
}

std::int64_t EntrySize(std::string_view line) {
  if (line.size() < kEntryMinLength) return 0;
  const std::string_view size = line.substr(kSizeStart, kSizeWidth);
  // On an entry line the column holds blanks, then digits to its end: read
  // as an integer. Anything else goes through ParseNumber; at most eight
  // digits, which a double holds exactly, so both give the same value.
  std::size_t i = 0;
  while (i < size.size() && size[i] == ' ') ++i;
  if (i < size.size()) {
    std::int64_t value = 0;
    std::size_t j = i;
    for (; j < size.size() && IsDigit(size[j]); ++j) value = value * 10 + (size[j] - '0');
    if (j == size.size()) return value;
  }
  return static_cast<std::int64_t>(std::llround(ParseNumber(size)));
}

EntryStatus ClassifyEntry(std::string_view line) {
  const std::string_view status =
      line.size() > kStatusStart ? line.substr(kStatusStart, kStatusWidth) : std::string_view();
  if (status.substr(0, 7) == "DELETED") return EntryStatus::kDeleted;
  if (status == "OFF-LINE") return EntryStatus::kOffLine;
  if (status.find_first_not_of(' ') == std::string_view::npos) return EntryStatus::kUncounted;
  return EntryStatus::kOnline;
}

bool IsFirstEntryLine(std::string_view line) {
  return IsEntryLine(line) && line.substr(2, 5) != "Total";
}

bool IsBlankLine(std::string_view line) {
  return line.find_first_not_of(' ') == std::string_view::npos;
}

}  // namespace zorvi
