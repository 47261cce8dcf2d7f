// The export forms of one entry.
#include "export/export_forms.h"

#include <nlohmann/json.hpp>

#include "report/report_text.h"

namespace zorvi {
namespace {

using Json = nlohmann::ordered_json;

// The description starts in column 32.
constexpr std::size_t kDescriptionStart = 31;

std::string_view WithoutLeadingBlanks(std::string_view text) {
  const std::size_t start = text.find_first_not_of(' ');
  return start == std::string_view::npos ? std::string_view() : text.substr(start);
}

std::string_view Trimmed(std::string_view text) {
  text = WithoutLeadingBlanks(text);
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

// A continuation line's text: the list's "|" mark, and one blank after it,
// go with the blanks in front.
std::string_view ContinuationText(std::string_view line) {
  line = WithoutLeadingBlanks(line);
  if (!line.starts_with('|')) return line;
  line.remove_prefix(1);
  if (line.starts_with(' ')) line.remove_prefix(1);
  return line;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int TwoDigits(std::string_view text) { return (text[0] - '0') * 10 + (text[1] - '0'); }

int DaysIn(int month, int year) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

// A status's name in files.json, and its mark in front of the description
// in the text files (none for an online entry).
struct StatusWords {
  std::string_view name;
  std::string_view mark;
};

StatusWords WordsOf(EntryStatus status) {
  switch (status) {
    case EntryStatus::kOnline:
      return {"online", ""};
    case EntryStatus::kOffLine:
      return {"offline", "[OFF-LINE]"};
    case EntryStatus::kDeleted:
      return {"deleted", "[DELETED]"};
    case EntryStatus::kUncounted:
      return {"uncounted", "[NO DATE]"};
  }
  return {};
}

std::string_view StatusMark(EntryStatus status) { return WordsOf(status).mark; }

// The text as a line of a text file: the bytes that end a line or the text
// become blanks, and in UTF-8 the rest is converted.
std::string FileText(std::string_view cp437, const ExportOptions& options) {
  std::string text(cp437);
  for (char& c : text) {
    if (c == '\0' || c == '\r' || c == '\n' || c == '\x1A') c = ' ';
  }
  return options.utf8 ? BoardTextForJson(text) : text;
}

std::string_view LineEnd(const ExportOptions& options) { return options.utf8 ? "\n" : "\r\n"; }

bool Exported(const ListEntry& entry, const ExportOptions& options) {
  return IsPlainFileName(entry.name) && (options.all || entry.status == EntryStatus::kOnline);
}

// Joins two texts with a blank, either of which may be empty.
std::string Joined(std::string_view first, std::string_view second) {
  if (first.empty()) return std::string(second);
  if (second.empty()) return std::string(first);
  return std::string(first) + " " + std::string(second);
}

}  // namespace

std::vector<std::string> DescriptionLines(const ListEntry& entry) {
  std::vector<std::string> lines;
  const std::string_view line = entry.line;
  lines.emplace_back(WithoutLeadingBlanks(
      line.size() > kDescriptionStart ? line.substr(kDescriptionStart) : std::string_view()));
  for (const std::string& continuation : entry.continuation) {
    lines.emplace_back(ContinuationText(continuation));
  }
  while (!lines.empty() && Trimmed(lines.back()).empty()) lines.pop_back();
  return lines;
}

std::string IsoDate(std::string_view date) {
  if (date.size() != 8 || (date[2] != '-' && date[2] != '/') || date[5] != date[2]) return "";
  for (std::size_t at : {0, 1, 3, 4, 6, 7}) {
    if (!IsDigit(date[at])) return "";
  }
  const int month = TwoDigits(date.substr(0, 2));
  const int day = TwoDigits(date.substr(3, 2));
  const int two_digit_year = TwoDigits(date.substr(6, 2));
  const int year = two_digit_year >= 80 ? 1900 + two_digit_year : 2000 + two_digit_year;
  if (month < 1 || month > 12 || day < 1 || day > DaysIn(month, year)) return "";
  return std::to_string(year) + "-" + std::string(date.substr(0, 2)) + "-" +
         std::string(date.substr(3, 2));
}

bool IsPlainFileName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte <= ' ' || byte == 127) return false;
    if (std::string_view("\"*+,/:;<=>?[\\]|").find(c) != std::string_view::npos) return false;
  }
  return true;
}

std::string_view StatusName(EntryStatus status) { return WordsOf(status).name; }

void AppendFilesBbs(const ListEntry& entry, const std::vector<std::string>& lines,
                    const ExportOptions& options, std::string* out) {
  if (!Exported(entry, options)) return;
  const std::string first =
      Joined(StatusMark(entry.status), lines.empty() ? std::string_view() : lines.front());
  *out += FileText(entry.name, options);
  if (!first.empty()) *out += " " + FileText(first, options);
  *out += LineEnd(options);
  for (std::size_t i = 1; i < lines.size(); ++i) {
    *out += "|" + FileText(lines[i], options);
    *out += LineEnd(options);
  }
}

void AppendDescriptIon(const ListEntry& entry, const std::vector<std::string>& lines,
                       const ExportOptions& options, std::string* out) {
  if (!Exported(entry, options)) return;
  std::string joined(StatusMark(entry.status));
  for (const std::string& line : lines) joined = Joined(joined, Trimmed(line));
  // A file without a description has no line, as in a DESCRIPT.ION that
  // the command shell keeps.
  if (joined.empty()) return;
  *out += FileText(entry.name, options) + " " + FileText(joined, options);
  *out += LineEnd(options);
}

std::string FilesJsonEntry(const ListEntry& entry, const std::vector<std::string>& lines) {
  // Written field by field, with the library's escaping of each text: an
  // object of its own per entry costs more than the rest of the export.
  std::string object;
  object.reserve(128);
  const auto add = [&object](std::string_view text) { object += text; };
  const auto add_text = [&object](std::string_view cp437) {
    object += Json(BoardTextForJson(cp437)).dump();
  };
  // A status word stands where the date would.
  const bool dated = entry.status == EntryStatus::kOnline;
  const std::string iso_date = dated ? IsoDate(entry.date) : "";
  add("{\"number\":");
  add(std::to_string(entry.number));
  add(",\"name\":");
  add_text(entry.name);
  add(",\"size\":");
  add(std::to_string(entry.size));
  add(",\"date\":");
  dated ? add_text(entry.date) : add("null");
  add(",\"iso_date\":");
  add(iso_date.empty() ? "null" : "\"" + iso_date + "\"");
  add(",\"status\":\"");
  add(StatusName(entry.status));
  add("\",\"description\":[");
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) add(",");
    add_text(lines[i]);
  }
  add("]");
  if (entry.continuation_cut) add(",\"description_cut\":true");
  add("}");
  return object;
}

}  // namespace zorvi
