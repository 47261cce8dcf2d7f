// The real binary with --html and --html-of: the pages of a second run, and
// what either option does with a bad argument.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <sstream>

#include "env/cp437.h"
#include "lists/header.h"
#include "lists/list_format.h"
#include "testing/board_bytes.h"
#include "testing/board_dir.h"
#include "testing/sample_board.h"
#include "testing/search_index_json.h"
#include "testing/small_board.h"

namespace zorvi {
namespace {

std::set<std::string> LineSet(const std::string& text) {
  std::set<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.insert(line);
  return lines;
}

// The lines of after that before does not hold.
std::vector<std::string> NewLines(const std::string& before, const std::string& after) {
  const std::set<std::string> old = LineSet(before);
  std::vector<std::string> added;
  for (const std::string& line : LineSet(after)) {
    if (!old.contains(line)) added.push_back(line);
  }
  return added;
}

// The list pages and the index; what is new is looked at on its own.
std::map<std::string, std::string> Pages(const BoardDir& board) {
  std::map<std::string, std::string> pages;
  for (const std::string& file : board.Files()) {
    if (file.starts_with("web/") && file.ends_with(".html") && file != "web/new.html") {
      pages[file] = board.Read(file);
    }
  }
  return pages;
}

TEST(HtmlRunTest, PagesOfASecondRunDifferOnlyWhereTheListsDiffer) {
  BoardDir board;
  CopySampleBoard(board);
  std::filesystem::create_directory(board.root() / "web");
  ProcessResult first_run = board.Run({"--html", "web", "ZORVI.CFG"});
  ASSERT_EQ(first_run.status, 0) << first_run.err;
  const auto first = Pages(board);
  const std::string first_search = board.Read("web/search.js");
  ASSERT_GE(first.size(), 8u);
  ASSERT_TRUE(first.contains("web/1-UTILS.html"));

  // One new entry in one list.
  board.Write("Files/Utils/UTILS",
              board.Read("Files/Utils/UTILS") + Entry("NEWFILE.ZIP", 4242, "12-24-95"));
  ProcessResult second_run = board.Run({"--html", "web", "ZORVI.CFG"});
  ASSERT_EQ(second_run.status, 0) << second_run.err;
  const auto second = Pages(board);
  ASSERT_EQ(second.size(), first.size());

  for (const auto& [name, page] : second) {
    ASSERT_TRUE(first.contains(name)) << name;
    for (const std::string& line : NewLines(first.at(name), page)) {
      const bool time_line = line.find("Last Updated on:") != std::string::npos ||
                             line.starts_with("<p>File lists of ");
      const bool changed_list =
          name == "web/1-UTILS.html" && (line.find("NEWFILE.ZIP") != std::string::npos ||
                                         line.find("Total Files:") != std::string::npos ||
                                         line.find("Total Bytes:") != std::string::npos);
      const bool changed_row =
          name == "web/index.html" && (line.find("1-UTILS.html") != std::string::npos ||
                                       line.find("new.html") != std::string::npos);
      EXPECT_TRUE(time_line || changed_list || changed_row) << name << ": " << line;
    }
  }
  // The changed list's page holds the new entry and its new totals (and,
  // when the runs fell in different seconds, the new time).
  std::string utils_new;
  for (const std::string& line :
       NewLines(first.at("web/1-UTILS.html"), second.at("web/1-UTILS.html"))) {
    if (line.find("Last Updated on:") == std::string::npos) utils_new += line + "\n";
  }
  EXPECT_NE(utils_new.find("NEWFILE.ZIP"), std::string::npos) << utils_new;
  EXPECT_NE(utils_new.find("Total Files:"), std::string::npos) << utils_new;
  EXPECT_NE(utils_new.find("Total Bytes:"), std::string::npos) << utils_new;
  // The search index gains the new entry, at the end of its list, and
  // nothing else.
  nlohmann::json before = SearchIndexJson(first_search);
  const nlohmann::json after = SearchIndexJson(board.Read("web/search.js"));
  ASSERT_EQ(before["lists"][0]["page"], "1-UTILS.html");
  nlohmann::json& utils_entries = before["lists"][0]["entries"];
  utils_entries.push_back(
      {utils_entries.size() + 1, "NEWFILE.ZIP", 4242, "12-24-95", 0, "A file for the tests", ""});
  before["count"] = before["count"].get<int>() + 1;
  EXPECT_EQ(after, before);
  // The changed row holds the new totals: 150 online files.
  EXPECT_NE(second.at("web/index.html").find("(Files\\Utils\\UTILS)</td><td>150</td>"),
            std::string::npos);

  // The one new entry is what is new: in the ledger, on the page, linked to
  // its anchor on its list's page, and in the feed.
  const std::string ledger = board.Read("web/.zorvi-seen");
  std::vector<std::string> fresh;
  std::string list;
  std::istringstream lines(ledger);
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with("list\t")) list = line;
    if (line.starts_with("new\t")) fresh.push_back(list + "\n" + line);
  }
  ASSERT_EQ(fresh.size(), 1u) << ledger;
  // In the section of area 1's UTILS (its DOS path begins with the drive's
  // own folders on Windows).
  const std::string list_line = fresh[0].substr(0, fresh[0].find('\n'));
  EXPECT_NE(list_line.find("\t1\t"), std::string::npos) << list_line;
  EXPECT_TRUE(list_line.ends_with("FILES\\UTILS\\UTILS")) << list_line;
  EXPECT_TRUE(fresh[0].ends_with("\tNEWFILE.ZIP\t4242")) << fresh[0];
  const std::string page = board.Read("web/new.html");
  const std::string& utils = second.at("web/1-UTILS.html");
  const std::size_t entry = utils.rfind("<span class=\"e\" id=\"e", utils.find("NEWFILE.ZIP"));
  ASSERT_NE(entry, std::string::npos);
  const std::size_t id = entry + std::string_view("<span class=\"e\" id=\"").size();
  const std::string anchor = utils.substr(id, utils.find('"', id) - id);
  EXPECT_NE(page.find("<a class=\"f11\" href=\"1-UTILS.html#" + anchor + "\">NEWFILE.ZIP</a>"),
            std::string::npos)
      << anchor << "\n"
      << page;
  EXPECT_NE(page.find("1 file first seen"), std::string::npos) << page;
  EXPECT_NE(second.at("web/index.html")
                .find("<a href=\"new.html\">New files</a>: 1 in the last "
                      "14 days"),
            std::string::npos);
  const std::string feed = board.Read("web/new.atom");
  EXPECT_EQ(NewLines("", feed).size() > 0, true);
  EXPECT_NE(feed.find("<title>NEWFILE.ZIP (General Utilities)</title>"), std::string::npos) << feed;
  EXPECT_EQ(feed.find("<entry>"), feed.rfind("<entry>")) << feed;
}

// The text a browser shows of a page's list: its <pre> without the tags,
// the character references read back.
std::string ShownText(const std::string& page) {
  const std::size_t start = page.find("<pre>\n") + 6;
  const std::string html = page.substr(start, page.find("</pre>") - start);
  std::string text;
  for (std::size_t i = 0; i < html.size(); ++i) {
    if (html[i] == '<') {
      i = html.find('>', i);
    } else if (html[i] == '&') {
      const std::size_t end = html.find(';', i);
      const std::string name = html.substr(i + 1, end - i - 1);
      text += name == "lt" ? "<" : name == "gt" ? ">" : name == "amp" ? "&" : "\"";
      i = end;
    } else {
      text += html[i];
    }
  }
  return text;
}

// What the terminal shows of a colour list: each line's bytes without the
// colour sequences, as glyphs.
std::string TerminalText(const std::string& colour_list, int* entry_lines) {
  std::string text;
  std::istringstream in(colour_list);
  for (std::string line; std::getline(in, line);) {
    if (line.ends_with('\r')) line.pop_back();
    std::string visible;
    for (std::size_t i = 0; i < line.size(); ++i) {
      if (line[i] == '\x1B') {
        i = line.find('m', i);
      } else {
        visible += line[i];
      }
    }
    if (IsFirstEntryLine(visible)) ++*entry_lines;
    text += Cp437ToUtf8(visible) + "\n";
  }
  return text;
}

TEST(HtmlRunTest, RealListingsShowEveryCharacterAndEntry) {
  const std::filesystem::path corpus = CorpusDirectory();
  if (corpus.empty()) GTEST_SKIP() << "no corpus of real listings beside the clone";
  for (const auto& file : std::filesystem::directory_iterator(corpus)) {
    if (!file.path().filename().string().starts_with("listing-")) continue;
    BoardDir board;
    SmallBoard()
        .Site("Tool Shop")
        .Area("Tools", "FILES\\UPLOADS", "FILES\\DIR.IDX")
        .Index("")  // the area has its uploads list alone
        .Uploads(ReadFileBytes(file.path()))
        .WriteTo(board);
    std::filesystem::create_directory(board.root() / "web");
    ProcessResult result = board.Run({"--html", "web", "ZORVI.CFG"});
    ASSERT_EQ(result.status, 0) << file.path().filename() << result.err;
    const std::string page = board.Read("web/1-UPLOADS.html");
    int entry_lines = 0;
    EXPECT_EQ(ShownText(page), TerminalText(board.Read("FILES/UPLOADSG"), &entry_lines))
        << file.path().filename();
    int entries = 0;
    for (std::size_t at = page.find("<span class=\"e\" id=\"e"); at != std::string::npos;
         at = page.find("<span class=\"e\" id=\"e", at + 1)) {
      ++entries;
    }
    EXPECT_EQ(entries, entry_lines) << file.path().filename();
    EXPECT_GT(entries, 200) << file.path().filename();
  }
}

// The real listings as the lists of one area: the search index holds every
// entry of every page and takes at most 0.6 times the bytes of the lists.
TEST(HtmlRunTest, RealListingsSearchIndexHoldsEveryEntryInFewBytes) {
  const std::filesystem::path corpus = CorpusDirectory();
  if (corpus.empty()) GTEST_SKIP() << "no corpus of real listings beside the clone";
  BoardDir board;
  SmallBoard small;
  small.Site("Tool Shop").Area("Tools", "FILES\\UPLOADS", "FILES\\DIR.IDX");
  std::vector<std::string> lists;
  for (const auto& file : std::filesystem::directory_iterator(corpus)) {
    const std::string name = file.path().filename().string();
    if (!name.starts_with("listing-")) continue;
    lists.push_back("L" + std::to_string(lists.size() + 1));
    small.List("FILES\\" + lists.back(), name, ReadFileBytes(file.path()));
  }
  ASSERT_FALSE(lists.empty());
  small.WriteTo(board);
  std::filesystem::create_directory(board.root() / "web");
  ProcessResult result = board.Run({"--html", "web", "ZORVI.CFG"});
  ASSERT_EQ(result.status, 0) << result.err;

  const nlohmann::json search = SearchIndexJson(board.Read("web/search.js"));
  ASSERT_EQ(search["lists"].size(), lists.size());
  std::size_t list_bytes = 0;
  for (std::size_t i = 0; i < lists.size(); ++i) {
    list_bytes += board.Read("FILES/" + lists[i]).size();
    const nlohmann::json& list = search["lists"][i];
    const std::string page = board.Read("web/" + list["page"].get<std::string>());
    std::size_t anchors = 0;
    for (std::size_t at = page.find("<span class=\"e\" id=\"e"); at != std::string::npos;
         at = page.find("<span class=\"e\" id=\"e", at + 1)) {
      ++anchors;
    }
    EXPECT_EQ(list["entries"].size(), anchors) << list["list"];
    EXPECT_EQ(list["entries"].back()[0], anchors) << list["list"];
  }
  const double ratio = static_cast<double>(board.Read("web/search.js").size()) / list_bytes;
  RecordProperty("search_index_ratio", std::to_string(ratio));
  EXPECT_LE(ratio, 0.6) << list_bytes << " bytes of lists";
}

TEST(HtmlRunTest, ABadPagesDirectoryStopsTheRunBeforeAnyChange) {
  BoardDir board;
  SmallBoard()
      .Area("Utils", "UTILS\\UPLOADS", "UTILS\\DIR.IDX")
      .Index("")
      .Uploads(Entry("A.ZIP", 1))
      .File("web", "a file, not a directory")
      .WriteTo(board);
  const std::vector<std::string> files = board.Files();
  ProcessResult result = board.Run({"--html", "web", "ZORVI.CFG"});
  EXPECT_EQ(result.status, 2);
  EXPECT_NE(result.err.find("--html cannot use '"), std::string::npos) << result.err;
  EXPECT_NE(result.err.find("not a directory"), std::string::npos) << result.err;
  EXPECT_EQ(board.Files(), files);

  // A mistyped directory is not made.
  result = board.Run({"--html=pages", "ZORVI.CFG"});
  EXPECT_EQ(result.status, 2);
  EXPECT_NE(result.err.find("pages': no such file"), std::string::npos) << result.err;
  EXPECT_EQ(board.Files(), files);

  std::filesystem::create_directory(board.root() / "pages");
  result = board.Run({"--html=pages", "ZORVI.CFG"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_TRUE(board.Exists("pages/1-UPLOADS.html"));
  EXPECT_TRUE(board.Exists("pages/index.html"));
}

TEST(HtmlOfTest, ConvertsOneListToStandardOutput) {
  BoardDir board;
  board.Write(
      "LISTG",
      "\x1B[33;40mA.ZIP        \x1B[31;40m   12345 \x1B[35;40m 03-01-94\x1B[36;40m  <First>\r\n");
  ProcessResult result = board.Run({"--html-of", "LISTG"});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_TRUE(result.out.starts_with("<!DOCTYPE html>\n")) << result.out;
  // Without a header, the file's name is the title.
  EXPECT_NE(result.out.find("<title>LISTG</title>"), std::string::npos);
  EXPECT_NE(result.out.find("<span class=\"f3\">A.ZIP           </span>"), std::string::npos)
      << result.out;
  EXPECT_NE(result.out.find("&lt;First&gt;"), std::string::npos);
  EXPECT_EQ(result.err, "");

  // A list with a header is named by it.
  std::string with_header;
  for (const std::string& line : ColourHeaderLines(
           {"Owl BBS", "DOS Tools", {}, "03-07-1991", "21:04:55"}, "\x1B[37;40m", "\x1B[32;40m")) {
    with_header += line + "\r\n";
  }
  board.Write("HEADG", with_header + board.Read("LISTG"));
  ProcessResult named = board.Run({"--html-of", "HEADG"});
  ASSERT_EQ(named.status, 0) << named.err;
  EXPECT_NE(named.out.find("<title>Owl BBS - DOS Tools</title>"), std::string::npos);
  EXPECT_NE(named.out.find("&lt;First&gt;"), std::string::npos);
  // A pipe is refused at once, as the run refuses one, instead of waiting.
  if (HostHasShell()) {
    ProcessResult piped = board.Run({"--html-of", "PIPE"}, ".", "mkfifo PIPE &&");
    EXPECT_EQ(piped.status, 1);
    EXPECT_EQ(piped.err, "zorvi: cannot read 'PIPE': not a regular file" + HostLineEnd());
  }

  ProcessResult missing = board.Run({"--html-of", "NOLISTG"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.out, "");
  EXPECT_EQ(missing.err, "zorvi: cannot read 'NOLISTG': no such file" + HostLineEnd());

  for (const std::vector<std::string>& arguments : {std::vector<std::string>{"--html-of"},
                                                    {"--html-of", "LISTG", "ZORVI.CFG"},
                                                    {"--html-of", "LISTG", "--html", "web"},
                                                    {"--html"},
                                                    {"--html=", "ZORVI.CFG"}}) {
    ProcessResult wrong = board.Run(arguments);
    EXPECT_EQ(wrong.status, 2) << arguments.size() << " " << arguments.back();
    EXPECT_EQ(wrong.out, "");
    EXPECT_NE(wrong.err.find("usage: zorvi"), std::string::npos) << wrong.err;
  }
  EXPECT_FALSE(board.Exists("web"));
  board.Write("web/.keep", "");
  ProcessResult directory = board.Run({"--html-of", "web"});
  EXPECT_EQ(directory.status, 1);
  EXPECT_EQ(directory.err, "zorvi: cannot read 'web': is a directory" + HostLineEnd());
}

}  // namespace
}  // namespace zorvi
