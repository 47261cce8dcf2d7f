// The real binary with --export: a directory that is not there stops it
// before anything changes, a check writes the exports and nothing on the
// board, a folder that is a link is not written through, and the exports of
// real 1990s listings give every entry back to an importer.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "lists/list_format.h"
#include "testing/board_bytes.h"
#include "testing/board_dir.h"
#include "testing/files_bbs.h"
#include "testing/sample_board.h"
#include "testing/small_board.h"

namespace zorvi {
namespace {

using Json = nlohmann::json;

// Every file below a folder of the board, relative to the board, with its
// bytes.
std::map<std::string, std::string> FilesBelow(const BoardDir& board, const std::string& folder) {
  std::map<std::string, std::string> files;
  for (const std::string& file : board.Files()) {
    if (file.starts_with(folder)) files[file] = board.Read(file);
  }
  return files;
}

// How many characters other than blanks a listing's descriptions hold: from
// its first entry line on, each entry line from column 32, each other line
// after the list's "|" mark, if any.
std::size_t ListingText(const std::string& listing) {
  std::size_t characters = 0;
  bool body = false;
  for (std::size_t start = 0; start < listing.size();) {
    const std::size_t end = std::min(listing.find('\n', start), listing.size());
    std::string_view line = std::string_view(listing).substr(start, end - start);
    start = end + 1;
    body = body || IsFirstEntryLine(line);
    if (!body) continue;
    if (IsEntryLine(line)) {
      line.remove_prefix(std::min<std::size_t>(31, line.size()));
    } else {
      line.remove_prefix(std::min(line.find_first_not_of(' '), line.size()));
      if (line.starts_with('|')) line.remove_prefix(1);
    }
    characters += line.size() - std::count(line.begin(), line.end(), ' ');
  }
  return characters;
}

// The same of the descriptions in files.json, which are UTF-8.
std::size_t JsonText(const Json& files) {
  std::size_t characters = 0;
  for (const Json& entry : files["entries"]) {
    for (const Json& line : entry["description"]) {
      for (const char c : line.get<std::string>()) {
        characters += c != ' ' && (static_cast<unsigned char>(c) & 0xC0) != 0x80;
      }
    }
  }
  return characters;
}

// files.json without its time of export.
std::string Timeless(std::string json) {
  const std::size_t at = json.find("\"exported\": \"");
  if (at != std::string::npos) json.erase(at, json.find('\n', at) - at);
  return json;
}

TEST(ExportRunTest, ADirectoryThatIsNotThereStopsTheRunBeforeAnythingChanges) {
  BoardDir board;
  CopySampleBoard(board);
  const std::vector<std::string> before = board.Files();
  const ProcessResult result = board.Run({"--export", "exports", "ZORVI.CFG"});
  EXPECT_EQ(result.status, 2);
  EXPECT_NE(result.err.find("--export cannot use '"), std::string::npos) << result.err;
  EXPECT_EQ(board.Files(), before);
}

TEST(ExportRunTest, ACheckWritesTheExportsAndNothingOnTheBoard) {
  BoardDir board;
  CopySampleBoard(board);
  std::filesystem::create_directory(board.root() / "exports");
  const std::map<std::string, std::string> before = FilesBelow(board, "");
  const ProcessResult check = board.Run({"--check", "--export", "exports", "ZORVI.CFG"});
  ASSERT_EQ(check.status, 0) << check.err;
  std::map<std::string, std::string> checked = FilesBelow(board, "exports/");
  EXPECT_EQ(checked.size(), 27u);
  std::map<std::string, std::string> board_after = FilesBelow(board, "");
  for (const auto& [file, bytes] : checked) board_after.erase(file);
  EXPECT_EQ(board_after, before);

  const ProcessResult run = board.Run({"--export", "exports", "--no-screen", "ZORVI.CFG"});
  ASSERT_EQ(run.status, 0) << run.err;
  std::map<std::string, std::string> ran = FilesBelow(board, "exports/");
  for (auto* files : {&checked, &ran}) {
    for (auto& [file, bytes] : *files) {
      if (file.ends_with("files.json")) bytes = Timeless(bytes);
    }
  }
  EXPECT_EQ(ran, checked);
}

#ifndef _WIN32
TEST(ExportRunTest, AFolderThatIsALinkIsNotWrittenThrough) {
  BoardDir board;
  CopySampleBoard(board);
  std::filesystem::create_directory(board.root() / "exports");
  std::filesystem::create_directory(board.root() / "elsewhere");
  std::filesystem::create_directory_symlink("../elsewhere", board.root() / "exports/1-UTILS");
  const ProcessResult result = board.Run({"--export", "exports", "ZORVI.CFG"});
  EXPECT_EQ(result.status, 3);
  EXPECT_NE(result.err.find("/exports/1-UTILS of list 'Files\\Utils\\UTILS': it is a symbolic "
                            "link, not a directory; it is kept"),
            std::string::npos)
      << result.err;
  EXPECT_TRUE(std::filesystem::is_empty(board.root() / "elsewhere"));
  EXPECT_TRUE(board.Exists("exports/1-DISKTOOL/FILES.BBS"));
}
#endif

// Each listing as the uploads list of a board: FILES.BBS gives back, by the
// plain rule, the name and every description line of each entry, which
// files.json holds too, with its size; and the entries add up to the
// listing's own sums.
TEST(ExportRunTest, RealListingsGiveEveryEntryBack) {
  const std::filesystem::path corpus = CorpusDirectory();
  if (corpus.empty()) GTEST_SKIP() << "no corpus of real listings beside the clone";
  struct Listing {
    const char* file;
    int entries;  // every one online
    std::int64_t bytes;
  };
  const Listing listings[] = {
      {"listing-GEN-UPLOAD", 1320, 707932477},
      {"listing-GEN-DLDIR42", 263, 19269361},
      {"listing-DL1-TOOLSHOP-DLDIR76", 751, 209670376},
      {"listing-DL1-TOOLSHOP-DLDIR77", 879, 313396470},
      {"listing-DL1-TOOLSORT-TOOLSORT", 6717, 1769373779},
  };
  for (const Listing& listing : listings) {
    SCOPED_TRACE(listing.file);
    BoardDir board;
    SmallBoard()
        .Site("Tool Shop")
        .Area("Tools", "FILES\\UPLOADS", "FILES\\DIR.IDX")
        .Index("")  // the area has its uploads list alone
        .Uploads(ReadFileBytes(corpus / listing.file))
        .WriteTo(board);
    std::filesystem::create_directory(board.root() / "exports");
    const ProcessResult result = board.Run({"--export", "exports", "--export-utf8", "ZORVI.CFG"});
    ASSERT_EQ(result.status, 0) << result.err;

    const Json files = Json::parse(board.Read("exports/1-UPLOADS/files.json"));
    ASSERT_EQ(files["entries"].size(), static_cast<std::size_t>(listing.entries));
    EXPECT_EQ(files["totals"]["online"]["files"], listing.entries);
    EXPECT_EQ(files["totals"]["online"]["bytes"], listing.bytes);
    std::int64_t bytes = 0;
    for (const Json& entry : files["entries"]) {
      bytes += entry["size"].get<std::int64_t>();
      // TOOLSORT's one damaged date is the only date without an ISO date.
      EXPECT_TRUE(entry["iso_date"].is_string() || entry["date"] == "11-2 -93") << entry;
    }
    EXPECT_EQ(bytes, listing.bytes);
    // No description's text is lost on the way.
    EXPECT_EQ(JsonText(files), ListingText(ReadFileBytes(corpus / listing.file)));
    EXPECT_EQ(ReadFilesBbs(board.Read("exports/1-UPLOADS/FILES.BBS"), "\n", true),
              JsonEntries(files, "online"));
  }
}

}  // namespace
}  // namespace zorvi
