// The rules of the file-list line format, by column (columns count from 1).
#include "lists/list_format.h"

#include <cmath>

#include "support/values.h"

namespace zorvi {

std::int64_t SizeByNumber(std::string_view line) {
  // At most eight digits, which a double holds exactly, so the value is the
  // one PlainSize gives where both read the column.
  const std::string_view size = line.substr(list_columns::kSizeStart, list_columns::kSizeWidth);
  return static_cast<std::int64_t>(std::llround(ParseNumber(size)));
}

bool IsFirstEntryLine(std::string_view line) {
  return IsEntryLine(line) && line.substr(2, 5) != "Total";
}

bool IsBlankLine(std::string_view line) {
  return line.find_first_not_of(' ') == std::string_view::npos;
}

}  // namespace zorvi
