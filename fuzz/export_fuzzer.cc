// The exports of one list of arbitrary bytes: they are written, files.json
// is valid JSON with every entry of the list, FILES.BBS gives back by the
// plain rule the name and the description of every entry it holds, in the
// list's order, DESCRIPT.ION has a line for each such entry with a
// description, and nothing is written outside the list's folder. The first
// input byte chooses UTF-8 (bit 0) and the entries that are not online
// (bit 1).
#include <nlohmann/json.hpp>

#include "export/board_exports.h"
#include "fuzz_board.h"
#include "lists/list_entries.h"
#include "testing/files_bbs.h"

namespace zorvi {
namespace {

struct NoCheckpoint : Checkpoint {
  void Check() override {}
};

std::string_view Mark(std::string_view status) {
  if (status == "offline") return "[OFF-LINE]";
  if (status == "deleted") return "[DELETED]";
  if (status == "uncounted") return "[NO DATE]";
  return "";
}

// What FILES.BBS must give back: the entries of files.json that it holds
// (plain[i] says whether the i-th entry's name can be a file's), their texts
// as the text files write them.
std::vector<ReadEntry> Expected(const nlohmann::json& files, const std::vector<bool>& plain,
                                bool all) {
  std::vector<ReadEntry> entries;
  for (std::size_t i = 0; i < files["entries"].size(); ++i) {
    const nlohmann::json& entry = files["entries"][i];
    const std::string status = entry["status"];
    if (!plain[i] || (!all && status != "online")) continue;
    ReadEntry read{entry["name"], {}};
    for (const nlohmann::json& line : entry["description"]) {
      std::string text = line;
      for (char& c : text) {
        if (c == '\0' || c == '\r' || c == '\n' || c == '\x1A') c = ' ';
      }
      read.lines.push_back(text);
    }
    if (const std::string_view mark = Mark(status); !mark.empty()) {
      if (read.lines.empty()) read.lines.emplace_back();
      std::string& first = read.lines.front();
      first = first.empty() ? std::string(mark) : std::string(mark) + " " + first;
    }
    DropEmptyDescription(read);
    entries.push_back(std::move(read));
  }
  return entries;
}

}  // namespace
}  // namespace zorvi

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zorvi::FuzzInput input(data, size);
  const std::uint8_t choice = input.Byte();
  const zorvi::ExportOptions options{(choice & 1) != 0, (choice & 2) != 0};
  const std::string list = input.Rest();

  zorvi::FuzzBoard board;
  board.fs.AddFile("/board/LIST", list);
  board.fs.AddDirectory("/exp");
  zorvi::BoardExports exports(board.paths, board.paths, "/exp", options);
  exports.Begin("Site", {});
  exports.StartArea(1, "Area", "DIR.IDX");
  zorvi::NoCheckpoint checkpoint;
  if (!exports.Regenerated({"Desc", "LIST", "C:\\LIST", "/board/LIST", false}, {}, checkpoint)
           .empty()) {
    zorvi::FuzzFinding("the export was not written");
  }
  for (const std::string& file : board.fs.Files()) {
    if (file != "/board/LIST" && !file.starts_with("/exp/1-LIST/")) {
      zorvi::FuzzFinding("a file outside the list's folder");
    }
  }

  std::vector<bool> plain;
  std::size_t described = 0;  // entries in the text files with a description
  zorvi::ListEntryReader reader([&](const zorvi::ListEntry& entry) {
    plain.push_back(zorvi::IsPlainFileName(entry.name));
    const bool shown = plain.back() && (options.all || entry.status == zorvi::EntryStatus::kOnline);
    std::string text;
    for (const std::string& line : zorvi::DescriptionLines(entry)) text += line;
    if (shown && (entry.status != zorvi::EntryStatus::kOnline ||
                  text.find_first_not_of(' ') != std::string::npos)) {
      ++described;
    }
  });
  reader.Feed(list);
  reader.Finish();

  nlohmann::json files;
  try {
    files = nlohmann::json::parse(board.fs.Contents("/exp/1-LIST/files.json"));
  } catch (const nlohmann::json::exception&) {
    zorvi::FuzzFinding("files.json is no JSON");
  }
  if (files["entries"].size() != plain.size()) {
    zorvi::FuzzFinding("files.json does not hold every entry");
  }
  const std::string line_end = options.utf8 ? "\n" : "\r\n";
  if (zorvi::ReadFilesBbs(board.fs.Contents("/exp/1-LIST/FILES.BBS"), line_end, options.utf8) !=
      zorvi::Expected(files, plain, options.all)) {
    zorvi::FuzzFinding("FILES.BBS does not give the entries of files.json back");
  }
  const std::string descript_ion = board.fs.Contents("/exp/1-LIST/DESCRIPT.ION");
  std::size_t lines = 0;
  for (std::size_t at = descript_ion.find(line_end); at != std::string::npos;
       at = descript_ion.find(line_end, at + 1)) {
    ++lines;
  }
  if (lines != described) zorvi::FuzzFinding("DESCRIPT.ION has not one line per described entry");
  return 0;
}
