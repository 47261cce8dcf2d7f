// The report of a run or a check as a JSON document (format 1; the fields
// are described in docs/report.md). Readers must ignore fields they do not
// know: a later format number only adds fields.
#ifndef ZORVI_REPORT_REPORT_JSON_H_
#define ZORVI_REPORT_REPORT_JSON_H_

#include <string>
#include <string_view>

#include "report/run_report.h"

namespace zorvi {

inline constexpr int kReportFormat = 1;

// The whole document, indented, ending with a line end. Always valid UTF-8
// and valid JSON, whatever bytes the board's texts hold. It is handed to
// write in pieces of about a list each, as the lists are read back, so that
// a document of any length takes the same memory.
std::error_code WriteReportJson(const RunReport& report, const TextSink& write);
std::string ReportJson(const RunReport& report);

// A list's totals as the report gives them, on one line:
// {"online":{"files":149,"bytes":168526811},"offline":{...},"deleted":{...}}.
std::string TotalsJson(const ListTotals& totals);

// The names the document gives to the reasons an entry-like line is not
// counted and to the header states.
std::string_view UncountedReasonName(UncountedReason reason);
std::string_view HeaderStateName(HeaderState state);

}  // namespace zorvi

#endif  // ZORVI_REPORT_REPORT_JSON_H_
