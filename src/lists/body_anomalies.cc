// Finding what a regeneration changes in a list's body, line by line.
#include "lists/body_anomalies.h"

#include <algorithm>

#include "lists/body.h"
#include "lists/header.h"
#include "lists/list_format.h"

namespace zorvi {
namespace {

// A line looks like an entry when it has 20 characters or more, a digit in
// column 18 (the old entry-line rule) and a name in column 1: continuation
// lines are indented, and a number in their text proves nothing.
constexpr std::size_t kEntryLikeLength = 20;
constexpr std::size_t kSizeDigitColumn = 18;
// Columns 14 to 21, and column 22 after them.
constexpr std::size_t kSizeStart = 13;
constexpr std::size_t kSizeEnd = 21;
// Where the colour list cuts a line.
constexpr std::size_t kColourWidth = 79;
// The totals lines of a header, from 1.
constexpr std::int64_t kFilesLine = 9;
constexpr std::int64_t kBytesLine = 10;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

void MarkedLines::Add(std::int64_t line_number) {
  ++count;
  if (first.size() < kMarkedLinesKept) first.push_back(line_number);
}

std::optional<UncountedReason> WhyNotCounted(std::string_view line) {
  if (IsEntryLine(line)) {
    if (ClassifyEntry(line) == EntryStatus::kUncounted) return UncountedReason::kNoStatus;
    return std::nullopt;
  }
  if (line.size() < kEntryLikeLength || !IsDigit(line[kSizeDigitColumn - 1]) || line[0] == ' ') {
    return std::nullopt;
  }
  if (line.size() > kSizeEnd && IsDigit(line[kSizeEnd])) {
    // The LENGTH column itself may be sound; the number only runs on.
    std::string_view size = line.substr(kSizeStart, kSizeEnd - kSizeStart);
    size.remove_prefix(std::min(size.find_first_not_of(' '), size.size()));
    if (!size.empty() && size.find_first_not_of("0123456789") == std::string_view::npos) {
      return UncountedReason::kDigitInColumn22;
    }
  }
  return UncountedReason::kSizeNotEndingInColumn21;
}

void BodyAnomalyScanner::Add(std::string_view line, LineRole role) {
  const std::int64_t number = ++found_.lines_read;
  if (role == LineRole::kEarlierHeader) {
    const std::int64_t header_line = ++found_.earlier_header_lines;
    if (header_line == kFilesLine) earlier_files_line_ = line;
    if (header_line == kBytesLine) earlier_bytes_line_ = line;
    return;
  }
  if (const std::optional<UncountedReason> why = WhyNotCounted(line)) {
    ++found_.uncounted_count;
    if (found_.uncounted.size() < kMarkedLinesKept) {
      found_.uncounted.push_back({number, *why, role == LineRole::kDropped});
    }
  }
  if (role == LineRole::kDropped) {
    found_.dropped.Add(number);
    return;
  }
  if (role == LineRole::kBody && FormOf(line) == BodyForm::kShort) found_.short_lines.Add(number);
  if (line.size() > kColourWidth) found_.long_lines.Add(number);
}

BodyAnomalies BodyAnomalyScanner::Finish(const ListTotals& totals) {
  if (found_.earlier_header_lines >= kBytesLine) {
    HeaderFields fields;
    fields.totals = totals;
    const HeaderBlock header = PlainHeaderLines(fields);
    const bool current = header[kFilesLine - 1] == earlier_files_line_ &&
                         header[kBytesLine - 1] == earlier_bytes_line_;
    found_.header = current ? HeaderState::kCurrent : HeaderState::kStale;
  }
  return found_;
}

}  // namespace zorvi
