// Laying out a check's printout: a label column and values wrapped at word
// boundaries to 80 columns.
#include "report/check_text.h"

#include <cmath>
#include <optional>
#include <string_view>
#include <vector>

namespace zorvi {
namespace {

// Where values start under a list: 4 columns of indent, a 12-column label
// and a blank.
constexpr std::size_t kListIndent = 4;
constexpr std::size_t kLabelWidth = 12;

std::string Spaces(std::size_t count) { return std::string(count, ' '); }

std::string PadRight(std::string text, std::size_t width) {
  const std::size_t columns = TextColumns(text);
  if (columns < width) text += Spaces(width - columns);
  return text;
}

std::string PadLeft(const std::string& text, std::size_t width) {
  const std::size_t columns = TextColumns(text);
  return columns < width ? Spaces(width - columns) + text : text;
}

// Lines of "indent label value", the value wrapped at blanks so that no line
// passes 80 columns unless one word does; continuation lines start under the
// value. The value is UTF-8.
std::string Field(std::size_t indent, std::string_view label, std::string_view value) {
  const std::size_t value_column = indent + kLabelWidth + 1;
  std::string out = PadRight(Spaces(indent) + std::string(label), value_column);
  std::size_t column = value_column;
  bool line_has_word = false;
  while (!value.empty()) {
    const std::size_t blank = value.find(' ');
    const std::string_view word = value.substr(0, blank);
    value = blank == std::string_view::npos ? std::string_view() : value.substr(blank + 1);
    if (word.empty()) continue;
    const std::size_t width = TextColumns(word);
    if (line_has_word && column + 1 + width > kCheckTextWidth) {
      out += "\n" + Spaces(value_column);
      column = value_column;
      line_has_word = false;
    }
    if (line_has_word) {
      out += ' ';
      ++column;
    }
    out += word;
    column += width;
    line_has_word = true;
  }
  // A label without a value leaves no blanks behind it.
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out + "\n";
}

// One line of "indent label value" with the value as it is, blanks and all.
std::string Row(std::size_t indent, std::string_view label, const std::string& value) {
  return PadRight(Spaces(indent) + std::string(label), indent + kLabelWidth + 1) + value + "\n";
}

std::string Count(std::int64_t count, std::string_view one, std::string_view many) {
  return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

// "(lines 1, 2, 3)", with "..." when more were found than kept.
std::string LineNumbers(const MarkedLines& lines) {
  std::string text = lines.count == 1 ? "(line " : "(lines ";
  for (std::size_t i = 0; i < lines.first.size(); ++i) {
    if (i > 0) text += ", ";
    text += std::to_string(lines.first[i]);
  }
  if (lines.count > static_cast<std::int64_t>(lines.first.size())) text += ", ...";
  return text + ")";
}

std::string WhatARunWouldDo(const ListReport& list) {
  const std::string reason = HostTextForPerson(list.reason);
  switch (list.outcome) {
    case ListOutcome::kRegenerated:
      return "regenerate it";
    case ListOutcome::kUntouched:
      return "leave it untouched: " + reason;
    case ListOutcome::kMissing:
      return "skip it: it is missing";
    case ListOutcome::kUnreachable:
      return "cannot reach it: " + reason;
  }
  return "";
}

std::string StatusRow(bool first, std::string_view status, float files, std::int64_t bytes) {
  const std::int64_t file_count = std::llround(files);
  std::string row = PadRight(std::string(status), 10) + PadLeft(std::to_string(file_count), 8) +
                    (file_count == 1 ? " file " : " files") + PadLeft(std::to_string(bytes), 15) +
                    (bytes == 1 ? " byte" : " bytes");
  return Row(kListIndent, first ? "totals" : "", row);
}

std::string_view ReasonText(UncountedReason reason) {
  switch (reason) {
    case UncountedReason::kSizeNotEndingInColumn21:
      return "its size does not end in column 21";
    case UncountedReason::kDigitInColumn22:
      return "a digit in column 22";
    case UncountedReason::kNoStatus:
      return "no date or status in columns 24 to 31";
  }
  return "";
}

std::string Anomalies(const BodyAnomalies& found) {
  std::string out;
  switch (found.header) {
    case HeaderState::kNone:
      out += Field(kListIndent, "header", "none of ours yet; a new one is put on top");
      break;
    case HeaderState::kCurrent:
      out += Field(kListIndent, "header", "already shows these totals");
      break;
    case HeaderState::kStale:
      out += Field(kListIndent, "header", "stale: it shows other totals");
      break;
  }
  if (found.dropped.count > 0) {
    out += Field(kListIndent, "dropped",
                 Count(found.dropped.count, "line", "lines") + " before the first entry line " +
                     LineNumbers(found.dropped));
  }
  if (found.short_lines.count > 0) {
    out += Field(kListIndent, "indented",
                 Count(found.short_lines.count, "short line", "short lines") +
                     ", 23 blanks put in front " + LineNumbers(found.short_lines));
  }
  if (found.long_lines.count > 0) {
    out += Field(kListIndent, "cut",
                 Count(found.long_lines.count, "line", "lines") +
                     " over 79 columns, cut in the colour list " + LineNumbers(found.long_lines));
  }
  for (std::size_t i = 0; i < found.uncounted.size(); ++i) {
    const UncountedLine& line = found.uncounted[i];
    std::string text =
        "line " + std::to_string(line.line_number) + ": " + std::string(ReasonText(line.reason));
    if (line.dropped) text += ", dropped before the first entry line";
    out += Field(kListIndent, i == 0 ? "not counted" : "", text);
  }
  const std::int64_t more =
      found.uncounted_count - static_cast<std::int64_t>(found.uncounted.size());
  if (more > 0) out += Field(kListIndent, "", "and " + Count(more, "line", "lines") + " more");
  return out;
}

}  // namespace

std::string CheckOpening(const RunReport& report) {
  std::string out = "zorvi " + report.version + " check of " +
                    HostTextForPerson(report.config_path) +
                    ": what a run would do; nothing is changed\n";
  out += Field(0, "site", BoardTextForPerson(report.site_name));
  for (std::size_t i = 0; i < report.drives.size(); ++i) {
    out += Field(0, i == 0 ? "drives" : "",
                 std::string(1, report.drives[i].letter) + ": " +
                     HostTextForPerson(report.drives[i].directory));
  }
  out += Field(0, "started", IsoTimeText(report.started));
  return out;
}

std::string CheckAreaHeading(const AreaReport& area) {
  std::string out =
      "\nArea " + std::to_string(area.number) + ": " + BoardTextForPerson(area.name) + "\n";
  out += Field(2, "index", BoardTextForPerson(area.index_path));
  if (!area.index_host_path.empty()) out += Field(2, "", HostTextForPerson(area.index_host_path));
  return out;
}

std::string CheckList(const ListReport& list) {
  std::string out = "\n  " + std::string(list.uploads_list ? "Uploads list " : "List ") +
                    BoardTextForPerson(list.dos_path) + "\n";
  if (!list.host_path.empty()) out += Field(kListIndent, "host", HostTextForPerson(list.host_path));
  out += Field(kListIndent, "description", BoardTextForPerson(list.description));
  out += Field(kListIndent, "a run would", WhatARunWouldDo(list));
  for (const std::string& collision : list.collisions) {
    out += Field(kListIndent, "collision", HostTextForPerson(collision));
  }
  if (list.outcome != ListOutcome::kRegenerated) return out;
  const ListTotals& totals = list.totals;
  out += StatusRow(true, "online", totals.online_files, totals.online_bytes);
  out += StatusRow(false, "off-line", totals.offline_files, totals.offline_bytes);
  out += StatusRow(false, "deleted", totals.deleted_files, totals.deleted_bytes);
  if (list.bytes_before && list.bytes_after) {
    out += Field(kListIndent, "size",
                 std::to_string(*list.bytes_before) + " bytes now, " +
                     std::to_string(*list.bytes_after) + " after");
  }
  if (list.anomalies) out += Anomalies(*list.anomalies);
  if (list.new_entries) {
    out += Field(kListIndent, "new",
                 Count(*list.new_entries, "entry", "entries") + " first seen since the last run");
  }
  return out;
}

std::string CheckSummary(const RunReport& report) {
  const auto count = [&](ListOutcome outcome) { return report.lists.Count(outcome); };
  std::string out = "\n";
  if (report.interrupted) {
    out += "The check was interrupted.\n\n";
  } else if (!report.check_failure.empty()) {
    out += "The check could not go on, at a limit of its own (not one a run meets):\n";
    out += "  " + HostTextForPerson(report.check_failure) + "\n";
    out += "What a run would do from here on is not known.\n\n";
  } else if (report.board_busy) {
    out += "Another run holds the board: a run started now would change nothing.\n\n";
  } else if (report.stop) {
    out += "A run would stop here:\n";
    if (!report.stop->line.empty()) out += "  " + HostTextForPerson(report.stop->line) + "\n";
    if (!report.stop->detail.empty()) out += "  " + HostTextForPerson(report.stop->detail) + "\n";
    out += "\n";
  }
  out +=
      Field(0, "lists",
            Count(count(ListOutcome::kRegenerated), "to regenerate", "to regenerate") + ", " +
                Count(count(ListOutcome::kUntouched), "to leave untouched", "to leave untouched") +
                ", " + Count(count(ListOutcome::kMissing), "missing", "missing") + ", " +
                Count(count(ListOutcome::kUnreachable), "unreachable", "unreachable"));
  if (report.new_entries) {
    out += Field(0, "new files", std::to_string(*report.new_entries) + " since the last run");
  }
  out += Field(0, "exit status", std::to_string(report.exit_status));
  return out;
}

std::error_code WriteCheckText(const RunReport& report, const TextSink& write) {
  std::string text = CheckOpening(report);
  std::size_t opened = 0;  // area headings written
  std::error_code error = report.lists.ForEach(
      report.AreaNumbers(), [&](std::size_t area, const ListReport& list) -> std::error_code {
        while (opened <= area && opened < report.areas.size()) {
          text += CheckAreaHeading(report.areas[opened++]);
        }
        text += CheckList(list);
        if (text.size() < 64 * 1024) return {};
        std::error_code written = write(text);
        text.clear();
        return written;
      });
  if (error) return error;
  while (opened < report.areas.size()) text += CheckAreaHeading(report.areas[opened++]);
  return write(text + CheckSummary(report));
}

std::string CheckText(const RunReport& report) {
  std::string out;
  WriteCheckText(report, [&](std::string_view piece) {
    out += piece;
    return std::error_code();
  });
  return out;
}

}  // namespace zorvi
