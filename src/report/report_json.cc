// Writing the report with nlohmann::json, keys in the order they are set.
#include "report/report_json.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace zorvi {
namespace {

using Json = nlohmann::ordered_json;

Json Board(std::string_view cp437) { return BoardTextForJson(cp437); }
Json Host(std::string_view text) { return HostTextForJson(text); }
Json HostOrNull(std::string_view text) { return text.empty() ? Json() : Host(text); }

template <typename T>
Json OrNull(const std::optional<T>& value) {
  return value ? Json(*value) : Json();
}

Json Status(float files, std::int64_t bytes) {
  return Json{{"files", std::llround(files)}, {"bytes", bytes}};
}

Json Totals(const ListTotals& totals) {
  return Json{{"online", Status(totals.online_files, totals.online_bytes)},
              {"offline", Status(totals.offline_files, totals.offline_bytes)},
              {"deleted", Status(totals.deleted_files, totals.deleted_bytes)}};
}

Json Marked(const MarkedLines& lines) {
  return Json{{"count", lines.count}, {"first", lines.first}};
}

Json Anomalies(const BodyAnomalies& found) {
  Json uncounted = Json::array();
  for (const UncountedLine& line : found.uncounted) {
    uncounted.push_back(Json{{"line", line.line_number},
                             {"reason", UncountedReasonName(line.reason)},
                             {"dropped", line.dropped}});
  }
  return Json{{"header", HeaderStateName(found.header)},
              {"earlier_header_lines", found.earlier_header_lines},
              {"dropped_lines", Marked(found.dropped)},
              {"short_lines", Marked(found.short_lines)},
              {"long_lines", Marked(found.long_lines)},
              {"uncounted_entries", Json{{"count", found.uncounted_count}, {"first", uncounted}}}};
}

Json List(const ListReport& list) {
  Json collisions = Json::array();
  for (const std::string& collision : list.collisions) collisions.push_back(Host(collision));
  return Json{
      {"dos_path", Board(list.dos_path)},
      {"host_path", HostOrNull(list.host_path)},
      {"backup_host_path", HostOrNull(list.backup_host_path)},
      {"colour_host_path", HostOrNull(list.colour_host_path)},
      {"description", Board(list.description)},
      {"uploads_list", list.uploads_list},
      {"outcome", OutcomeName(list.outcome)},
      {"reason", HostOrNull(list.reason)},
      {"totals", Totals(list.totals)},
      {"bytes_before", OrNull(list.bytes_before)},
      {"bytes_after", OrNull(list.bytes_after)},
      {"colour_bytes_after", OrNull(list.colour_bytes_after)},
      {"lines_read", list.lines_read},
      {"elapsed_ms", list.elapsed_milliseconds},
      {"anomalies", list.anomalies ? Anomalies(*list.anomalies) : Json()},
      {"collisions", collisions},
  };
}

Json Area(const AreaReport& area) {
  Json lists = Json::array();
  for (const ListReport& list : area.lists) lists.push_back(List(list));
  return Json{{"number", area.number},
              {"name", Board(area.name)},
              {"index_path", Board(area.index_path)},
              {"index_host_path", HostOrNull(area.index_host_path)},
              {"lists", lists}};
}

}  // namespace

std::string TotalsJson(const ListTotals& totals) { return Totals(totals).dump(); }

std::string_view UncountedReasonName(UncountedReason reason) {
  switch (reason) {
    case UncountedReason::kSizeNotEndingInColumn21:
      return "size-not-ending-in-column-21";
    case UncountedReason::kDigitInColumn22:
      return "digit-in-column-22";
    case UncountedReason::kNoStatus:
      return "no-status";
  }
  return "";
}

std::string_view HeaderStateName(HeaderState state) {
  switch (state) {
    case HeaderState::kNone:
      return "none";
    case HeaderState::kCurrent:
      return "current";
    case HeaderState::kStale:
      return "stale";
  }
  return "";
}

std::string ReportJson(const RunReport& report) {
  Json drives = Json::array();
  for (const DriveReport& drive : report.drives) {
    drives.push_back(
        Json{{"drive", std::string(1, drive.letter) + ":"}, {"directory", Host(drive.directory)}});
  }
  Json areas = Json::array();
  for (const AreaReport& area : report.areas) areas.push_back(Area(area));
  Json stop;
  if (report.stop)
    stop = Json{{"line", Host(report.stop->line)}, {"detail", Host(report.stop->detail)}};
  const Json document{
      {"format", kReportFormat},
      {"program", "zorvi"},
      {"version", report.version},
      {"mode", report.check ? "check" : "run"},
      {"started", IsoTimeText(report.started)},
      {"ended", IsoTimeText(report.ended)},
      {"config_path", Host(report.config_path)},
      {"site_name", Board(report.site_name)},
      {"drives", drives},
      {"exit_status", report.exit_status},
      {"interrupted", report.interrupted},
      {"stop", stop},
      {"areas", areas},
  };
  // Every text is valid UTF-8 by now; the library escapes the control
  // characters below 32, and DEL is escaped here so that no control byte
  // stands bare in the document. DEL is never part of a longer UTF-8
  // sequence, and outside strings the document holds none.
  const std::string dumped = document.dump(2, ' ', false, Json::error_handler_t::replace);
  std::string out;
  out.reserve(dumped.size() + 1);
  for (char c : dumped) {
    if (c == '\x7F') {
      out += "\\u007f";
    } else {
      out += c;
    }
  }
  out += '\n';
  return out;
}

}  // namespace zorvi
