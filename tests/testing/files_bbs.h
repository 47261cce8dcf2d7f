// FILES.BBS and files.json read back as an importer reads them, for the
// tests and the fuzz target of the exports: each entry's name and the lines
// of its description.
#ifndef ZORVI_TESTING_FILES_BBS_H_
#define ZORVI_TESTING_FILES_BBS_H_

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "report/report_text.h"

namespace zorvi {

struct ReadEntry {
  std::string name;
  std::vector<std::string> lines;  // UTF-8
  bool operator==(const ReadEntry&) const = default;
};

// A description of one empty line is none.
inline void DropEmptyDescription(ReadEntry& entry) {
  if (entry.lines.size() == 1 && entry.lines.front().empty()) entry.lines.clear();
}

// The plain rule: a line that begins with "|" goes on with the description
// above it; any other is the name, one blank and the first line of the
// description. line_end is "\r\n" or "\n"; code page 437 text is converted
// as files.json converts it.
inline std::vector<ReadEntry> ReadFilesBbs(std::string_view text, std::string_view line_end,
                                           bool utf8) {
  std::vector<ReadEntry> entries;
  auto convert = [&](std::string_view bytes) {
    return utf8 ? std::string(bytes) : BoardTextForJson(bytes);
  };
  while (!text.empty()) {
    std::size_t end = text.find(line_end);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(std::min(text.size(), end + line_end.size()));
    if (line.starts_with('|') && !entries.empty()) {
      entries.back().lines.push_back(convert(line.substr(1)));
      continue;
    }
    const std::size_t blank = line.find(' ');
    ReadEntry entry{convert(line.substr(0, blank)), {""}};
    if (blank != std::string_view::npos) entry.lines.front() = convert(line.substr(blank + 1));
    entries.push_back(std::move(entry));
  }
  for (ReadEntry& entry : entries) DropEmptyDescription(entry);
  return entries;
}

// The entries of files.json whose status is given.
inline std::vector<ReadEntry> JsonEntries(const nlohmann::json& files, std::string_view status) {
  std::vector<ReadEntry> entries;
  for (const nlohmann::json& entry : files["entries"]) {
    if (entry["status"] != status) continue;
    ReadEntry read{entry["name"], {}};
    for (const nlohmann::json& line : entry["description"]) read.lines.push_back(line);
    DropEmptyDescription(read);
    entries.push_back(std::move(read));
  }
  return entries;
}

}  // namespace zorvi

#endif  // ZORVI_TESTING_FILES_BBS_H_
