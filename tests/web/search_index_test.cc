// The board's search index beside the pages: every entry of every page once,
// with the anchor it has there, texts as the pages show them and escaped
// for a script; the earlier page's entries for a list left untouched, none
// for a list that is gone; a file at its name that is no index of zorvi's
// kept, a private list's entries left out and a failed write reported.
#include "web/search_index.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "driver/exit_status.h"
#include "env/dry_file_system.h"
#include "testing/faulty_file_system.h"
#include "testing/list_page_html.h"
#include "testing/pages_board.h"
#include "testing/search_index_json.h"

namespace zorvi {
namespace {

using nlohmann::json;

// An entry line with its own description, and lines after it.
std::string EntryWith(std::string_view name, long size, std::string_view description,
                      std::string_view more = "") {
  std::string line = Entry(name, size);
  line.replace(line.find("A file for the tests"), 20, description);
  return line + std::string(more);
}

class SearchIndexTest : public PagesBoardTest {
 protected:
  SearchIndexTest() : PagesBoardTest("XX") {
    fs_.AddFile("/board/GAMES/DIR.IDX", IndexRecord("GAMES\\DOOM", "Shooters"));
    fs_.AddFile("/board/GAMES/DOOM",
                EntryWith("DOOM19S.ZIP", 2393277, "Doom shareware",
                          "                               | Needs a 386\r\n"
                          "                               | and 4 MB\r\n\r\n") +
                    Entry("HERETIC.ZIP", 5000, "OFF-LINE"));
    // A list named twice is one page, and its entries are in the index once.
    fs_.AddFile("/board/GAMES/UPLOADS", Entry("QUAKE.ZIP", 9000));
    fs_.AddFile("/board/UTILS/DIR.IDX", IndexRecord("UTILS\\DOS", "DOS Tools") +
                                            IndexRecord("UTILS\\KEPT", "Kept") +
                                            IndexRecord("UTILS\\DOS", "DOS Tools again"));
    fs_.AddFile("/board/UTILS/DOS", Entry("PKZ204G.EXE", 202574) + Entry("DOOM19S.ZIP", 24) +
                                        Entry("OLD.ZIP", 1, "DELETED"));
    fs_.AddFile("/board/UTILS/KEPT", Entry("KEPT.ZIP", 77));
    fs_.AddFile("/board/UTILS/UPLOADS", Entry("NEW.ZIP", 2000));
  }

  json Index() { return SearchIndexJson(fs_.Contents("/web/search.js")); }

  // Each list of the index by its page: the anchor numbers and names of its
  // entries.
  std::map<std::string, std::vector<std::pair<int, std::string>>> IndexedNames() {
    std::map<std::string, std::vector<std::pair<int, std::string>>> lists;
    const json index = Index();
    for (const json& list : index["lists"]) {
      auto& names = lists[list["page"].get<std::string>()];
      EXPECT_TRUE(names.empty()) << "the page " << list["page"] << " is in the index twice";
      for (const json& entry : list["entries"]) names.emplace_back(entry[0], entry[1]);
    }
    return lists;
  }
};

// The anchors of a page and the name on each entry line, read from its HTML
// with no help from the program: the tags dropped up to the next entry.
std::vector<std::pair<int, std::string>> PageNames(const std::string& page) {
  constexpr std::string_view kEntry = "<span class=\"e\" id=\"e";
  std::vector<std::pair<int, std::string>> names;
  for (std::size_t at = page.find(kEntry); at != std::string::npos; at = page.find(kEntry, at)) {
    at += kEntry.size();
    const int anchor = std::stoi(page.substr(at));
    std::string text;
    for (std::size_t i = page.find('>', at) + 1; text.size() < 13 && page[i] != '\n'; ++i) {
      if (page[i] == '<') {
        i = page.find('>', i);
      } else {
        text += page[i];
      }
    }
    names.emplace_back(anchor, text.substr(0, text.find_last_not_of(' ') + 1));
  }
  return names;
}

TEST_F(SearchIndexTest, EveryEntryOfEveryPageIsInTheIndexOnceWithItsAnchor) {
  ASSERT_EQ(RunZorvi(), kExitNormal) << streams_.ErrText();
  const auto indexed = IndexedNames();
  std::vector<std::string> files;
  ASSERT_FALSE(fs_.ListDirectory("/web", &files));
  int pages = 0;
  for (const std::string& file : files) {
    if (!file.ends_with(".html") || file == "index.html") continue;
    ++pages;
    ASSERT_TRUE(indexed.contains(file)) << file;
    EXPECT_EQ(indexed.at(file), PageNames(fs_.Contents("/web/" + file))) << file;
  }
  EXPECT_EQ(pages, 5);
  EXPECT_EQ(indexed.size(), 5u);

  // Each list with its area and its name on the index; each entry with its
  // fields. The continuation lines keep their blanks in front, as the page
  // shows them, and not the empty line that parts the entries.
  const json index = Index();
  EXPECT_EQ(index["count"], 8);
  const json& games = index["lists"][0];
  EXPECT_EQ(games["area"], 1);
  EXPECT_EQ(games["area_name"], "Games");
  EXPECT_EQ(games["list"], "Shooters");
  EXPECT_EQ(games["page"], "1-DOOM.html");
  EXPECT_EQ(games["entries"][0], json::parse(R"([1, "DOOM19S.ZIP", 2393277, "03-01-94", 0,
      "Doom shareware", "                               | Needs a 386\n                               | and 4 MB"])"));
  EXPECT_EQ(games["entries"][1], json::parse(R"([2, "HERETIC.ZIP", 5000, "OFF-LINE", 1,
      "A file for the tests", ""])"));
  EXPECT_EQ(index["lists"][1]["list"], "Games Recent Uploads");
  EXPECT_EQ(index["lists"][2]["entries"][2][4], 2);  // deleted
}

TEST_F(SearchIndexTest, TextsAreThePagesGlyphsEscapedForAScript) {
  const struct {
    std::string description;  // code page 437
    std::string shown;        // UTF-8, as the page and the index show it
  } cases[] = {
      {"</script><script>alert(1)</script>", "</script><script>alert(1)</script>"},
      {"\"quoted\" and 'single'", "\"quoted\" and 'single'"},
      {"C:\\DOS\\ back\\\\slashes\\", "C:\\DOS\\ back\\\\slashes\\"},
      {"bell \x07 tab \x09 nul \x01 del \x7F", "bell • tab ○ nul ☺ del ⌂"},
      {"J\x94rg M\x81ller \xB3\xC4\xDA\xFE \xE0\xE1", "Jörg Müller │─┌■ αß"},
      // A colour sequence is drawn as colour on the page: not text.
      {"\x1B[1;31mhot\x1B[0m news", "hot news"},
      {"&amp; <b>bold</b> &lt;", "&amp; <b>bold</b> &lt;"},
  };
  std::string list;
  for (const auto& c : cases) list += EntryWith("A.ZIP", 1, c.description);
  fs_.AddFile("/board/GAMES/DOOM", list);
  ASSERT_EQ(RunZorvi(), kExitNormal) << streams_.ErrText();
  const std::string text = SearchIndexText(fs_.Contents("/web/search.js"));
  // No "<" at all, so no "</script>", and no control character.
  EXPECT_EQ(text.find('<'), std::string::npos) << text;
  for (char c : text) EXPECT_GE(static_cast<unsigned char>(c), 0x20) << text;
  const json entries = json::parse(text)["lists"][0]["entries"];
  ASSERT_EQ(entries.size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(entries[i][5], cases[i].shown) << cases[i].shown;
  }
  // The file itself: the marker line, then one string of base64.
  const std::string file = fs_.Contents("/web/search.js");
  const std::size_t start = file.find('"') + 1;
  EXPECT_EQ(
      file.substr(start, file.size() - start - 3)
          .find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
      std::string::npos);
}

TEST_F(SearchIndexTest, AnUntouchedListKeepsItsEarlierEntriesAndAGoneListLeaves) {
  ASSERT_EQ(RunZorvi(), kExitNormal) << streams_.ErrText();
  const auto first = IndexedNames();
  ASSERT_TRUE(first.contains("2-KEPT.html"));
  // KEPT now holds lines but no entry line: left untouched, with its page.
  // The uploads list is gone, and so is its page.
  fs_.AddFile("/board/UTILS/KEPT", "Only free text\r\n");
  ASSERT_FALSE(fs_.Remove("/board/UTILS/UPLOADS"));
  fs_.AddFile("/board/UTILS/DOS", fs_.Contents("/board/UTILS/DOS") + Entry("ADDED.ZIP", 3));
  EXPECT_EQ(RunZorvi(), kExitListsUntouched) << streams_.ErrText();
  const auto second = IndexedNames();
  EXPECT_EQ(second.at("2-KEPT.html"), first.at("2-KEPT.html"));
  EXPECT_FALSE(second.contains("2-UPLOADS.html"));
  EXPECT_FALSE(fs_.Exists("/web/2-UPLOADS.html"));
  EXPECT_EQ(second.at("2-DOS.html").back(), std::pair(4, std::string("ADDED.ZIP")));
  EXPECT_EQ(streams_.ErrText().find("search index"), std::string::npos) << streams_.ErrText();
}

TEST_F(SearchIndexTest, AFileAtItsNameThatIsNoIndexOfZorvisIsKept) {
  fs_.AddFile("/web/search.js", "// the sysop's own script\n");
  EXPECT_EQ(RunZorvi(), kExitListsUntouched);
  EXPECT_NE(streams_.ErrText().find("cannot write the search index /web/search.js: a file is "
                                    "there that is no search index of zorvi's; it is kept"),
            std::string::npos)
      << streams_.ErrText();
  EXPECT_EQ(fs_.Contents("/web/search.js"), "// the sysop's own script\n");
  EXPECT_TRUE(fs_.Exists("/web/index.html"));
  // An empty file, and an index of an earlier run, are replaced.
  for (const std::string& earlier : {std::string(), std::string(kSearchIndexStart) + " */"}) {
    fs_.AddFile("/web/search.js", earlier);
    EXPECT_EQ(RunZorvi(), kExitNormal) << streams_.ErrText();
    EXPECT_EQ(Index()["count"], 8);
  }
}

TEST_F(SearchIndexTest, ACheckWritesNoIndexAndMeetsWhatWouldKeepTheRunsFromBeingWritten) {
  const auto check = [this] {
    streams_ = CapturedStreams();
    DryFileSystem dry(fs_);
    zorvi::Run run(Host{dry, clock_, streams_, &interrupt_}, DriveMap{{'C', "/board"}},
                   "ZORVI.CFG");
    run.check = &dry;
    run.report = std::make_unique<RunReport>();
    SitePages pages(run.paths, "/web");
    run.pages = &pages;
    return RunDriver(run);
  };
  const std::vector<std::string> files = fs_.Files();
  EXPECT_EQ(check(), kExitNormal) << streams_.ErrText();
  EXPECT_EQ(fs_.Files(), files);
  fs_.AddFile("/web/search.js", "// the sysop's own script\n");
  EXPECT_EQ(check(), kExitListsUntouched);
  EXPECT_NE(streams_.ErrText().find("search index of zorvi's; it is kept"), std::string::npos)
      << streams_.ErrText();
  EXPECT_EQ(fs_.Contents("/web/search.js"), "// the sysop's own script\n");
}

TEST_F(SearchIndexTest, APageFewerMayReadThanTheOthersStaysOut) {
  fs_.SetMode("/board/GAMES/DOOM", 0600);
  FileInfo web = fs_.Info("/web");
  web.owner = 2000;
  web.group = 3000;
  fs_.CopyAttributes("/web", web, Attributes::kPermissions);
  ASSERT_EQ(RunZorvi(), kExitNormal) << streams_.ErrText();
  EXPECT_FALSE(IndexedNames().contains("1-DOOM.html"));
  EXPECT_TRUE(IndexedNames().contains("2-DOS.html"));
  const FileInfo info = fs_.Info("/web/search.js");
  EXPECT_EQ(info.mode, 0644u);
  EXPECT_EQ(info.owner, 2000u);
  EXPECT_EQ(info.group, 3000u);
  // When every page is private, so is the index.
  for (const char* list :
       {"/board/GAMES/UPLOADS", "/board/UTILS/DOS", "/board/UTILS/KEPT", "/board/UTILS/UPLOADS"}) {
    if (fs_.Exists(list)) fs_.SetMode(list, 0640);
  }
  fs_.SetMode("/board/GAMES/DOOM", 0640);
  ASSERT_EQ(RunZorvi(), kExitNormal) << streams_.ErrText();
  EXPECT_EQ(fs_.Info("/web/search.js").mode, 0640u);
  EXPECT_EQ(Index()["count"], 8);
}

TEST_F(SearchIndexTest, AnIndexThatCannotBeWrittenIsReportedAndTheEarlierOneStays) {
  ASSERT_EQ(RunZorvi(), kExitNormal) << streams_.ErrText();
  const std::string earlier = fs_.Contents("/web/search.js");
  fs_.AddFile("/board/UTILS/DOS", fs_.Contents("/board/UTILS/DOS") + Entry("ADDED.ZIP", 3));
  FaultyFileSystem faulty(fs_);
  faulty.FailPath(FaultyFileSystem::Op::kWrite, "search.js",
                  std::make_error_code(std::errc::no_space_on_device));
  EXPECT_EQ(RunZorvi(faulty), kExitListsUntouched);
  EXPECT_NE(streams_.ErrText().find(
                "cannot write the search index /web/search.js: no space left on the disk"),
            std::string::npos)
      << streams_.ErrText();
  EXPECT_EQ(fs_.Contents("/web/search.js"), earlier);
  EXPECT_NE(fs_.Contents("/web/2-DOS.html").find("ADDED.ZIP"), std::string::npos);
}

// Pages that an earlier run left, linked by the index of this one: the
// search index is read from them alone.
class EarlierPagesTest : public ::testing::Test {
 protected:
  EarlierPagesTest() {
    memory_.AddDirectory("/web");
    memory_.AddDirectory("/board/LISTS");
    pages_.StartArea(1, "Games", "C:\\LISTS\\DIR.IDX");
  }
  // The page 1-NAME.html of the list LISTS\NAME.
  void Link(const std::string& name, const std::string& list) {
    memory_.AddFile("/web/1-" + name + ".html", ListPageHtml(list));
    pages_.NotRegenerated("List " + name, "C:\\LISTS\\" + name, "left untouched", true);
  }
  json Index() { return SearchIndexJson(memory_.Contents("/web/search.js")); }

  MemoryFileSystem memory_;
  FaultyFileSystem fs_{memory_};
  DosPaths paths_{fs_, {{'C', "/board"}}};
  SitePages pages_{paths_, "/web"};
};

TEST_F(EarlierPagesTest, TheEntriesAreTheOnesThePageAnchors) {
  // A NUL in the size column shows as a blank, but the line is no entry; a
  // row that a line wider than the page wraps onto starts none either.
  const std::string wide = Entry("C.ZIP", 3);
  Link("A", Entry("A.ZIP", 1) + "B.ZIP        " + std::string(7, '\0') + "1  03-01-94  NUL\r\n" +
                wide.substr(0, wide.size() - 2) + std::string(80 - (wide.size() - 2), '.') +
                Entry("WRAPPED.ZIP", 9) + Entry("D.ZIP", 4));
  EXPECT_TRUE(WriteSearchIndex(pages_).problems.empty());
  const std::string page = memory_.Contents("/web/1-A.html");
  ASSERT_EQ(PageNames(page),
            (std::vector<std::pair<int, std::string>>{{1, "A.ZIP"}, {2, "C.ZIP"}, {3, "D.ZIP"}}));
  const json entries = Index()["lists"][0]["entries"];
  ASSERT_EQ(entries.size(), 3u) << entries;
  EXPECT_EQ(entries[0][1], "A.ZIP");
  EXPECT_EQ(entries[0][6], "B.ZIP               1  03-01-94  NUL");
  EXPECT_EQ(entries[1][1], "C.ZIP");
  EXPECT_TRUE(entries[1][6].get<std::string>().starts_with("WRAPPED.ZIP")) << entries[1];
  EXPECT_EQ(entries[2],
            json::parse(R"([3, "D.ZIP", 4, "03-01-94", 0, "A file for the tests", ""])"));
  // A page that anchors no entry has none, whatever its rows look like.
  Link("B", std::string(70, '.') + Entry("WRAPPED.ZIP", 9));
  EXPECT_TRUE(WriteSearchIndex(pages_).problems.empty());
  EXPECT_TRUE(Index()["lists"][1]["entries"].empty()) << Index()["lists"][1];
}

TEST_F(EarlierPagesTest, APageThatCannotBeReadIsNamedAndTheOthersAreIndexed) {
  Link("A", Entry("A.ZIP", 1));
  Link("B", Entry("B.ZIP", 2) + Entry("C.ZIP", 3));
  fs_.FailPath(FaultyFileSystem::Op::kRead, "1-A.html", std::make_error_code(std::errc::io_error));
  const SearchIndexOutcome outcome = WriteSearchIndex(pages_);
  ASSERT_EQ(outcome.problems.size(), 1u);
  EXPECT_TRUE(
      outcome.problems[0].starts_with("cannot read the page /web/1-A.html for the search index: "))
      << outcome.problems[0];
  EXPECT_EQ(outcome.entries, 2);
  const json index = Index();
  EXPECT_TRUE(index["lists"][0]["entries"].empty());
  EXPECT_EQ(index["lists"][1]["entries"].size(), 2u);
}

}  // namespace
}  // namespace zorvi
