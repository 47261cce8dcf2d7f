// The printout of a check for a person: per area and per list, in the order a
// run takes them, what a run would do and what it would change, in aligned
// columns that fit an 80-column terminal (only a path or a word longer than a
// line runs past it), in UTF-8 with every byte of the board's texts shown as
// its glyph.
#ifndef ZORVI_REPORT_CHECK_TEXT_H_
#define ZORVI_REPORT_CHECK_TEXT_H_

#include <string>

#include "report/run_report.h"

namespace zorvi {

inline constexpr std::size_t kCheckTextWidth = 80;

// The pieces, so that a check can print each as it comes: the opening lines,
// an area's heading, one list, and the summary with the exit status.
std::string CheckOpening(const RunReport& report);
std::string CheckAreaHeading(const AreaReport& area);
std::string CheckList(const ListReport& list);
std::string CheckSummary(const RunReport& report);

// All of them, for a whole report, handed to write in pieces as the lists
// are read back.
std::error_code WriteCheckText(const RunReport& report, const TextSink& write);
std::string CheckText(const RunReport& report);

}  // namespace zorvi

#endif  // ZORVI_REPORT_CHECK_TEXT_H_
