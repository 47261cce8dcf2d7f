// The bytes of a board's files for tests: blank-padded fields, directory index
// records, entry lines in the fixed columns, lists of them, area files, lists
// split into their lines, and what a regenerated list says of its entries.
#ifndef ZORVI_TESTING_BOARD_BYTES_H_
#define ZORVI_TESTING_BOARD_BYTES_H_

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace zorvi {

// text cut or filled with blanks to width.
inline std::string Pad(std::string_view text, std::size_t width) {
  std::string field(text);
  field.resize(width, ' ');
  return field;
}

// A directory index record: list path 30, unused 30, description 34, unused 2.
inline std::string IndexRecord(std::string_view path, std::string_view description) {
  return Pad(path, 30) + Pad("", 30) + Pad(description, 34) + "  ";
}

// An entry line with CR LF: name in columns 1-13, size ending in column 21,
// date or status word from column 24.
inline std::string Entry(std::string_view name, long size, std::string_view date = "03-01-94") {
  std::string digits = std::to_string(size);
  return Pad(name, 13) + std::string(8 - digits.size(), ' ') + digits + "  " + std::string(date) +
         "  A file for the tests\r\n";
}

// count entry lines named prefix0.ZIP, prefix1.ZIP, ..., of sizes from 1000.
inline std::string Entries(std::string_view prefix, int count) {
  std::string list;
  list.reserve(static_cast<std::size_t>(count) * 64);
  for (int i = 0; i < count; ++i) {
    list += Entry(std::string(prefix) + std::to_string(i) + ".ZIP", 1000 + i);
  }
  return list;
}

// How often part is in text.
inline int Occurrences(std::string_view text, std::string_view part) {
  int count = 0;
  for (std::size_t at = text.find(part); at != std::string_view::npos;
       at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

// The number after "Total Files:" in the online column of a plain list; -1
// when there is none.
inline int OnlineFiles(const std::string& list) {
  const std::size_t at = list.find("Total Files:");
  if (at == std::string::npos) return -1;
  return std::atoi(list.c_str() + at + 12);
}

struct AreaLines {
  std::string name;
  std::string uploads;
  std::string index;
};

// One area record of 33 lines: name on line 1, uploads list on 15, index on 31.
inline std::string AreaRecordBytes(std::string_view name, std::string_view uploads,
                                   std::string_view index) {
  std::string record;
  for (int line = 1; line <= 33; ++line) {
    if (line == 1) record += name;
    if (line == 15) record += uploads;
    if (line == 31) record += index;
    record += "\r\n";
  }
  return record;
}

inline std::string AreaFile(const std::vector<AreaLines>& areas) {
  std::string file;
  for (const AreaLines& area : areas) file += AreaRecordBytes(area.name, area.uploads, area.index);
  return file;
}

// The lines of a text whose lines end in CR LF.
inline std::vector<std::string> CrLfLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find("\r\n", start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

// A regenerated list without its date and time line (line 6), lines joined
// by LF, so two runs compare equal.
inline std::string WithoutDateLine(const std::string& list) {
  std::vector<std::string> lines = CrLfLines(list);
  if (lines.size() >= 6) lines.erase(lines.begin() + 5);
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

}  // namespace zorvi

#endif  // ZORVI_TESTING_BOARD_BYTES_H_
