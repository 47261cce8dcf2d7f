// Laying out a check's printout: a label column and values wrapped at word
// boundaries to 80 columns.
#include "report/check_text.h"

#include <algorithm>
#include <cmath>
#include <map>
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

// Lines of the prefix and the value, the value wrapped at blanks so that no
// line passes 80 columns unless one word does; continuation lines start at
// value_column, where the prefix is padded to. The value is UTF-8.
std::string Wrapped(std::string prefix, std::size_t value_column, std::string_view value) {
  std::string out = PadRight(std::move(prefix), value_column);
  std::size_t column = std::max(value_column, TextColumns(out));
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

// Lines of "indent label value", the value starting after a 12-column label.
std::string Field(std::size_t indent, std::string_view label, std::string_view value) {
  return Wrapped(Spaces(indent) + std::string(label), indent + kLabelWidth + 1, value);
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

// The warnings of an area or a run, each in rows of its own.
std::string WarningRows(std::size_t indent, const Warnings& warnings) {
  std::string out;
  for (const std::string& warning : warnings.first) {
    out += Field(indent, "warning", HostTextForPerson(warning));
  }
  const std::int64_t more = warnings.count - static_cast<std::int64_t>(warnings.first.size());
  if (more > 0) out += Field(indent, "", "and " + Count(more, "warning", "warnings") + " more");
  return out;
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

// The findings across the lists. A place of a name is a row of the area,
// the list, the size and the date in fixed columns; a list's path too long
// for its column gets a row of its own, and the numbers go on the next.
constexpr std::size_t kPlaceIndent = 4;
constexpr std::size_t kAreaWidth = 8;
constexpr std::size_t kSizeWidth = 10;
constexpr std::size_t kDateWidth = 8;
// " bytes" and the two blanks before the date.
constexpr std::size_t kBytesWidth = 8;
// The rest of the 80 columns, less the blank after the path.
constexpr std::size_t kPathWidth =
    kCheckTextWidth - kPlaceIndent - kAreaWidth - 1 - kSizeWidth - kBytesWidth - kDateWidth;

std::string Bytes(std::int64_t bytes) { return bytes == 1 ? " byte " : " bytes"; }

// The area and list columns of a place, the same for every name the list
// gives: made once for each list.
class PlaceColumns {
 public:
  const std::string& Of(const DuplicatePlace& place) {
    const auto [found, added] = made_.try_emplace({place.area, place.list});
    if (!added) return found->second;
    std::string& columns = found->second;
    columns = Spaces(kPlaceIndent) + PadRight("area " + std::to_string(place.area), kAreaWidth);
    const std::string path = BoardTextForPerson(place.list);
    if (TextColumns(path) > kPathWidth) {
      columns += path + "\n" + Spaces(kPlaceIndent + kAreaWidth + kPathWidth);
    } else {
      columns += PadRight(path, kPathWidth);
    }
    return columns;
  }

 private:
  std::map<std::pair<int, std::string>, std::string> made_;
};

std::string DuplicateRows(const DuplicateReport& duplicate, PlaceColumns& columns) {
  std::string out = "  " + BoardTextForPerson(duplicate.name) +
                    (duplicate.sizes_differ ? "  differs" : "") + "\n";
  for (const DuplicatePlace& place : duplicate.places) {
    // Appended piece by piece: a board that offers thousands of names twice
    // prints thousands of these rows.
    const std::string size = std::to_string(place.size);
    out += columns.Of(place);
    out += ' ';
    if (size.size() < kSizeWidth) out.append(kSizeWidth - size.size(), ' ');
    out += size;
    out += place.size == 1 ? " byte   " : " bytes  ";
    out += BoardTextForPerson(place.date);
    out += '\n';
  }
  const std::int64_t more = duplicate.count - static_cast<std::int64_t>(duplicate.places.size());
  if (more > 0) {
    out += Wrapped(Spaces(kPlaceIndent), kPlaceIndent,
                   "and " + Count(more, "place", "places") + " more");
  }
  return out;
}

// The duplicates, real ones first, then those moving in from an uploads
// list, each name's rows handed on as they are made.
std::error_code WriteDuplicates(const RunReport& report, const TextSink& write) {
  std::int64_t uploads_count = 0;
  for (const DuplicateReport& duplicate : report.duplicates) {
    uploads_count += duplicate.also_in_uploads_list;
  }
  const std::int64_t real_count =
      static_cast<std::int64_t>(report.duplicates.size()) - uploads_count;
  PlaceColumns columns;
  std::string text = "\nDuplicates: ";
  text += real_count == 0 ? "no name is online in more than one place\n"
                          : Count(real_count, "name", "names") + " online in more than one place\n";
  for (const bool moving_in : {false, true}) {
    if (moving_in && uploads_count > 0) {
      text += "\nAlso in the uploads list: " + Count(uploads_count, "name", "names") +
              " also online in one list of the same area\n";
    }
    for (const DuplicateReport& duplicate : report.duplicates) {
      if (duplicate.also_in_uploads_list != moving_in) continue;
      text += DuplicateRows(duplicate, columns);
      if (text.size() < 64 * 1024) continue;
      if (std::error_code written = write(text)) return written;
      text.clear();
    }
  }
  return write(text);
}

// A row of the drift: the label, the name, the size and the list, in fixed
// columns; a list too long for its column gets a row of its own.
constexpr std::size_t kDriftNameColumn = kPlaceIndent + kLabelWidth + 1;
constexpr std::size_t kDriftSizeColumn = kDriftNameColumn + 14;
constexpr std::size_t kDriftListColumn = kDriftSizeColumn + kSizeWidth + kBytesWidth;

std::string DriftRow(std::string_view label, const std::string& name, std::int64_t size,
                     const std::string& list) {
  std::string row = PadRight(Spaces(kPlaceIndent) + std::string(label), kDriftNameColumn) + name;
  row = PadRight(row + " ", kDriftSizeColumn) + PadLeft(std::to_string(size), kSizeWidth) +
        Bytes(size);
  if (list.empty()) {
    while (row.back() == ' ') row.pop_back();
    return row + "\n";
  }
  if (kDriftListColumn + TextColumns(list) > kCheckTextWidth) {
    return row + "\n" + Spaces(kDriftNameColumn) + list + "\n";
  }
  return row + "  " + list + "\n";
}

std::string DriftRows(const DriftReport& drift) {
  std::string out =
      "  Area " + std::to_string(drift.area) + ": " + HostTextForPerson(drift.directory) + "\n";
  if (!drift.host_path.empty() && drift.host_path != drift.directory) {
    out += Field(kPlaceIndent, "host", HostTextForPerson(drift.host_path));
  }
  if (!drift.error.empty()) {
    return out + Field(kPlaceIndent, "not compared", HostTextForPerson(drift.error));
  }
  out += Field(kPlaceIndent, "compared",
               Count(drift.files, "file", "files") + ", " + std::to_string(drift.passed_over) +
                   " passed over (the board's own files, side files, hidden ones)");
  for (const std::string& list : drift.unread_lists) {
    out += Field(kPlaceIndent, "not read",
                 BoardTextForPerson(list) + ": the files it names show as not listed");
  }
  for (const DriftEntry& entry : drift.entries) {
    const std::string name = entry.kind == DriftKind::kNotListed ? HostTextForPerson(entry.name)
                                                                 : BoardTextForPerson(entry.name);
    const std::string list = BoardTextForPerson(entry.list);
    switch (entry.kind) {
      case DriftKind::kMissing:
        out += DriftRow("missing", name, *entry.listed_size, list);
        break;
      case DriftKind::kSizeDiffers: {
        out += DriftRow("size differs", name, *entry.listed_size, list);
        std::string on_disk = "on disk";
        if (entry.file != entry.name) on_disk += " as " + HostTextForPerson(entry.file);
        out += DriftRow("", "", *entry.file_size, on_disk);
        break;
      }
      case DriftKind::kNotListed:
        out += DriftRow("not listed", name, *entry.file_size, "");
        break;
    }
  }
  if (drift.entries.empty()) out += Field(kPlaceIndent, "", "the lists match the files");
  return out;
}

std::string FilesOnDiskSection(const RunReport& report) {
  if (report.drift.empty()) {
    return "\nFiles on disk: not compared (--files N=DIR compares an area with its files)\n";
  }
  std::string out = "\nFiles on disk\n";
  for (const DriftReport& drift : report.drift) out += DriftRows(drift);
  return out;
}

// The summary's counts of the findings.
std::string FindingsSummary(const RunReport& report) {
  std::int64_t uploads = 0;
  for (const DuplicateReport& duplicate : report.duplicates)
    uploads += duplicate.also_in_uploads_list;
  const std::int64_t real = static_cast<std::int64_t>(report.duplicates.size()) - uploads;
  std::string out = Field(0, "duplicates",
                          Count(real, "name", "names") + " in more than one place, " +
                              std::to_string(uploads) + " also in the uploads list");
  if (report.drift.empty()) return out;
  std::int64_t counts[3] = {0, 0, 0};
  std::int64_t unread = 0;
  for (const DriftReport& drift : report.drift) {
    unread += !drift.error.empty();
    for (const DriftEntry& entry : drift.entries) ++counts[static_cast<int>(entry.kind)];
  }
  std::string words = std::to_string(counts[0]) + " missing, " +
                      Count(counts[1], "size differs", "sizes differ") + ", " +
                      std::to_string(counts[2]) + " not listed";
  if (unread > 0) words += ", " + Count(unread, "directory", "directories") + " not compared";
  return out + Field(0, "on disk", words);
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
  out += WarningRows(2, area.warnings);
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
  std::string warnings;
  for (const std::string& warning : list.warnings) {
    warnings += Field(kListIndent, "warning", HostTextForPerson(warning));
  }
  if (list.outcome != ListOutcome::kRegenerated) return out + warnings;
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
  return out + warnings;
}

std::string CheckSummary(const RunReport& report) {
  const auto count = [&](ListOutcome outcome) { return report.lists.Count(outcome); };
  // What is said of the run as a whole (no area selected) comes first.
  std::string out = "\n" + WarningRows(0, report.warnings);
  if (report.warnings.count > 0) out += "\n";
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
  out += FindingsSummary(report);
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
  if (std::error_code written = write(text)) return written;
  if (std::error_code written = WriteDuplicates(report, write)) return written;
  return write(FilesOnDiskSection(report) + CheckSummary(report));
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
