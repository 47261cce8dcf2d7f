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

#include <cstdint>
#include <string_view>

namespace zorvi {

enum class EntryStatus { kOnline, kOffLine, kDeleted, kUncounted };

bool IsEntryLine(std::string_view line);
// The size of an entry line, in bytes.
std::int64_t EntrySize(std::string_view line);
// Decided in this order: "DELETED" from column 24, "OFF-LINE" from column 24,
// columns 24-31 blank (or absent) as far as the line reaches, else Online.
EntryStatus ClassifyEntry(std::string_view line);

// Whether a line may start the body of a list: an entry line without "Total"
// in columns 3 to 7, which is where a header's totals lines hold it.
bool IsFirstEntryLine(std::string_view line);

// Empty, or blanks only.
bool IsBlankLine(std::string_view line);

}  // namespace zorvi

#endif  // ZORVI_LISTS_LIST_FORMAT_H_
