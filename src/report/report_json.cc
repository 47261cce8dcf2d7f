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

// Sentences of the host's words (paths and reasons that name board bytes
// as the messages do).
Json Texts(const std::vector<std::string>& texts) {
  Json array = Json::array();
  for (const std::string& text : texts) array.push_back(Host(text));
  return array;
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
      {"new_entries", OrNull(list.new_entries)},
      {"warnings", Texts(list.warnings)},
  };
}

Json Area(const AreaReport& area) {
  return Json{{"number", area.number},
              {"name", Board(area.name)},
              {"index_path", Board(area.index_path)},
              {"index_host_path", HostOrNull(area.index_host_path)},
              {"warnings", Texts(area.warnings.first)}};
}

// The findings across the lists, one element of their arrays at a time.
Json Duplicate(const DuplicateReport& duplicate) {
  Json places = Json::array();
  for (const DuplicatePlace& place : duplicate.places) {
    places.push_back(Json{{"area", place.area},
                          {"list", Board(place.list)},
                          {"uploads_list", place.uploads_list},
                          {"size", place.size},
                          {"date", Board(place.date)}});
  }
  return Json{{"name", Board(duplicate.name)},
              {"differs", duplicate.sizes_differ},
              {"also_in_uploads_list", duplicate.also_in_uploads_list},
              {"count", duplicate.count},
              {"places", places}};
}

Json Drift(const DriftReport& directory) {
  Json entries = Json::array();
  for (const DriftEntry& entry : directory.entries) {
    const bool listed = entry.kind != DriftKind::kNotListed;
    entries.push_back(Json{{"kind", DriftKindName(entry.kind)},
                           {"name", listed ? Board(entry.name) : Host(entry.name)},
                           {"file", HostOrNull(entry.file)},
                           {"list", listed ? Board(entry.list) : Json()},
                           {"listed_size", OrNull(entry.listed_size)},
                           {"file_size", OrNull(entry.file_size)},
                           {"date", listed ? Board(entry.date) : Json()}});
  }
  Json unread = Json::array();
  for (const std::string& list : directory.unread_lists) unread.push_back(Board(list));
  return Json{{"area", directory.area},
              {"directory", Host(directory.directory)},
              {"host_path", HostOrNull(directory.host_path)},
              {"error", HostOrNull(directory.error)},
              {"files", directory.files},
              {"passed_over", directory.passed_over},
              {"unread_lists", unread},
              {"entries", entries}};
}

// The value dumped as it stands at this depth of the document (indent
// blanks in front of every line but the first). Every text is valid UTF-8
// by now; the library escapes the control characters below 32, and DEL is
// escaped here so that no control byte stands bare in the document. DEL is
// never part of a longer UTF-8 sequence, and outside strings the document
// holds none.
std::string Dumped(const Json& value, std::size_t indent) {
  const std::string dumped = value.dump(2, ' ', false, Json::error_handler_t::replace);
  std::string out;
  out.reserve(dumped.size() + dumped.size() / 8);
  for (char c : dumped) {
    if (c == '\x7F') {
      out += "\\u007f";
    } else {
      out += c;
      if (c == '\n') out.append(indent, ' ');
    }
  }
  return out;
}

// Drops the object's closing brace, and the line end and blanks before it,
// so that members can follow.
void Reopen(std::string& object) { object.resize(object.find_last_not_of(' ', object.size() - 2)); }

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

std::error_code WriteReportJson(const RunReport& report, const TextSink& write) {
  Json drives = Json::array();
  for (const DriveReport& drive : report.drives) {
    drives.push_back(
        Json{{"drive", std::string(1, drive.letter) + ":"}, {"directory", Host(drive.directory)}});
  }
  Json stop;
  if (report.stop) {
    Json done = Json::array();
    for (const RegeneratedInArea& area : report.stop->regenerated_before) {
      done.push_back(Json{{"area", area.area}, {"name", Board(area.name)}, {"lists", area.lists}});
    }
    stop = Json{{"line", Host(report.stop->line)},
                {"detail", Host(report.stop->detail)},
                {"regenerated_before", done}};
  }
  const auto count = [&](ListOutcome outcome) { return report.lists.Count(outcome); };
  const Json counts{{"regenerated", count(ListOutcome::kRegenerated)},
                    {"untouched", count(ListOutcome::kUntouched)},
                    {"unreachable", count(ListOutcome::kUnreachable)},
                    {"missing", count(ListOutcome::kMissing)},
                    {"warnings", report.WarningCount()}};
  const Json head{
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
      {"check_failure", HostOrNull(report.check_failure)},
      {"counts", counts},
      {"warnings", Texts(report.warnings.first)},
  };
  // The document's areas, and their lists as the store gives them back.
  std::string text = Dumped(head, 0);
  Reopen(text);
  text += ",\n  \"areas\": [";
  std::size_t opened = 0;  // areas begun
  bool lists_begun = false;
  auto end_area = [&] {
    text += lists_begun ? "\n      ]\n    }" : "[]\n    }";
    lists_begun = false;
  };
  auto begin_area = [&] {
    if (opened > 0) end_area();
    std::string area = Dumped(Area(report.areas[opened]), 4);
    Reopen(area);
    text += (opened == 0 ? "\n    " : ",\n    ") + area + ",\n      \"lists\": ";
    ++opened;
  };
  std::error_code error = report.lists.ForEach(
      report.AreaNumbers(), [&](std::size_t area, const ListReport& list) -> std::error_code {
        while (opened <= area && opened < report.areas.size()) begin_area();
        text += lists_begun ? ",\n        " : "[\n        ";
        lists_begun = true;
        text += Dumped(List(list), 8);
        if (text.size() < 64 * 1024) return {};
        std::error_code written = write(text);
        text.clear();
        return written;
      });
  if (error) return error;
  while (opened < report.areas.size()) begin_area();
  if (opened > 0) end_area();
  text += opened > 0 ? "\n  ]" : "]";
  // Then the findings across the lists, an element at a time.
  const auto array = [&](std::string_view name, std::size_t count, const auto& element) {
    text += ",\n  \"" + std::string(name) + "\": [";
    for (std::size_t i = 0; i < count; ++i) {
      text += (i == 0 ? "\n    " : ",\n    ") + Dumped(element(i), 4);
      if (text.size() >= 64 * 1024) {
        if (std::error_code written = write(text)) return written;
        text.clear();
      }
    }
    text += count > 0 ? "\n  ]" : "]";
    return std::error_code();
  };
  if (std::error_code written = array("duplicates", report.duplicates.size(), [&](std::size_t i) {
        return Duplicate(report.duplicates[i]);
      })) {
    return written;
  }
  if (std::error_code written = array("drift", report.drift.size(),
                                      [&](std::size_t i) { return Drift(report.drift[i]); })) {
    return written;
  }
  text += "\n}\n";
  return write(text);
}

std::string ReportJson(const RunReport& report) {
  std::string out;
  WriteReportJson(report, [&](std::string_view piece) {
    out += piece;
    return std::error_code();
  });
  return out;
}

}  // namespace zorvi
