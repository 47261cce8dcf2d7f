// What regenerating a list would change in its body, beyond the new header:
// the lines dropped before the first entry line, the short lines indented,
// the lines cut in the colour list, the entry-like lines that are not
// counted, and whether the list's present header already shows the totals.
//
// The scanner is fed the lines as the body scanner decides them, in the
// order of the list, so it sees exactly what counting and rewriting see.
#ifndef ZORVI_LISTS_BODY_ANOMALIES_H_
#define ZORVI_LISTS_BODY_ANOMALIES_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lists/body_scanner.h"
#include "lists/totals.h"

namespace zorvi {

// How many line numbers of each kind are kept; the count goes on.
inline constexpr std::size_t kMarkedLinesKept = 10;

// A count of lines and the numbers (from 1) of the first of them.
struct MarkedLines {
  std::int64_t count = 0;
  std::vector<std::int64_t> first;

  void Add(std::int64_t line_number);
};

// Why a line that looks like an entry (20 characters or more, a digit in
// column 18, the old rule, and no blank in column 1) adds nothing to the
// totals.
enum class UncountedReason {
  kSizeNotEndingInColumn21,  // the LENGTH column is not blanks then digits up to column 21
  kDigitInColumn22,          // the number runs on past column 21
  kNoStatus,                 // an entry line whose columns 24 to 31 are blank
};

// Empty for an entry line that counts and for a line that does not look like
// an entry at all.
std::optional<UncountedReason> WhyNotCounted(std::string_view line);

struct UncountedLine {
  std::int64_t line_number = 0;
  UncountedReason reason = UncountedReason::kNoStatus;
  bool dropped = false;  // before the first entry line, so not in the new lists either
};

// What the list's present header says about the new totals.
enum class HeaderState {
  kNone,     // no header of ours at the top of the list
  kCurrent,  // its totals lines are the ones a run writes
  kStale,    // it shows other totals
};

struct BodyAnomalies {
  std::int64_t lines_read = 0;
  std::int64_t earlier_header_lines = 0;
  HeaderState header = HeaderState::kNone;
  MarkedLines dropped;      // before the first entry line, an earlier header aside
  MarkedLines short_lines;  // fewer than 20 characters: indented by 23 blanks
  MarkedLines long_lines;   // more than 79 characters: cut in the colour list
  std::int64_t uncounted_count = 0;
  std::vector<UncountedLine> uncounted;  // the first kMarkedLinesKept
};

class BodyAnomalyScanner {
 public:
  // Every line of the list, in order, with the role the body scanner gave it.
  void Add(std::string_view line, LineRole role);
  // After the last line, with the totals the new header shows.
  BodyAnomalies Finish(const ListTotals& totals);

 private:
  BodyAnomalies found_;
  std::string earlier_files_line_;
  std::string earlier_bytes_line_;
};

}  // namespace zorvi

#endif  // ZORVI_LISTS_BODY_ANOMALIES_H_
