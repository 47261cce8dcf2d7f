// What is new on the sample board, run after run with a fixed clock: the
// ledger of first sightings, the new-files page, the feed and the new-files
// list, what a check and a report say of it, and what is refused.
#include "web/whats_new.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <sstream>

#include "driver/fatal_stop.h"
#include "driver/run_driver.h"
#include "env/dry_file_system.h"
#include "report/check_text.h"
#include "testing/board_bytes.h"
#include "testing/captured_streams.h"
#include "testing/faulty_file_system.h"
#include "testing/fixed_clock.h"
#include "testing/memory_file_system.h"
#include "testing/sample_board.h"
#include "testing/tidy.h"
#include "web/atom_feed.h"

namespace zorvi {
namespace {

constexpr LocalTime kFirst = {2026, 12, 23, 18, 0, 0, 0};
constexpr LocalTime kSecond = {2026, 12, 24, 3, 0, 0, 0};
constexpr LocalTime kThird = {2026, 12, 24, 4, 30, 0, 0};

const std::string kUtils = "/board/Files/Utils/UTILS";
const std::string kLedger = "/web/.zorvi-seen";
const std::string kNewEntry = Entry("NEWFILE.ZIP", 4242, "12-24-95") +
                              "                               | Uploaded by: Ann Walker\r\n";

struct Outcome {
  int status = -1;
  std::string err;
  std::unique_ptr<RunReport> report;
};

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The ledger's lines of one kind ("new", "old", "list"), an entry's with
// the area and list of the list line above it, as a script reads them:
// "new TIME AREA LIST NAME SIZE".
std::vector<std::string> LinesOf(const std::string& ledger, std::string_view kind) {
  std::vector<std::string> found;
  std::string list;  // "\tAREA\tLIST"
  for (const std::string& line : Lines(ledger)) {
    const std::size_t tab = line.find('\t');
    if (line.starts_with("list\t")) list = line.substr(line.find('\t', tab + 1));
    if (!line.starts_with(std::string(kind) + "\t")) continue;
    if (kind == "list") {
      found.push_back(line);
    } else {
      const std::size_t time_end = line.find('\t', tab + 1);
      found.push_back(line.substr(0, time_end) + list + line.substr(time_end));
    }
  }
  return found;
}

// The lines of one list's section.
std::string SectionOf(const std::string& ledger, std::string_view list_dos) {
  std::string section;
  bool in = false;
  for (const std::string& line : Lines(ledger)) {
    if (line.starts_with("list\t") || line.starts_with("end\t")) {
      in = line.ends_with("\t" + std::string(list_dos));
    }
    if (in) section += line + "\n";
  }
  return section;
}

int Count(const std::string& text, std::string_view part) {
  int count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

class WhatsNewTest : public ::testing::Test {
 protected:
  WhatsNewTest() {
    LoadSampleBoard(fs_);
    fs_.AddDirectory("/web");
    clock_.SetUtcOffset(60);
  }

  Outcome RunAt(LocalTime now, WhatsNewOptions options = {}, FileSystem* through = nullptr,
                bool check = false, std::size_t held = WhatsNew::kHeldSightings) {
    clock_.Set(now);
    CapturedStreams streams;
    DryFileSystem dry(fs_);
    FileSystem& fs = check ? dry : through != nullptr ? *through : fs_;
    volatile std::sig_atomic_t interrupt = 0;
    zorvi::Run run(Host{fs, clock_, streams, &interrupt}, DriveMap{{'C', "/board"}}, "ZORVI.CFG");
    if (check) run.check = &dry;
    run.report = std::make_unique<RunReport>();
    SitePages pages(run.paths, "/web");
    run.pages = &pages;
    WhatsNew whats_new(pages, run.paths, std::move(options), held);
    run.whats_new = &whats_new;
    Outcome outcome;
    outcome.status = RunDriver(run);
    outcome.err = streams.ErrText();
    outcome.report = std::move(run.report);
    return outcome;
  }

  void Append(const std::string& path, const std::string& bytes) {
    fs_.AddFile(path, fs_.Contents(path) + bytes);
  }

  // The anchor of the entry whose line holds text on a list's page.
  std::string AnchorOf(const std::string& page, const std::string& text) {
    const std::string html = fs_.Contents(page);
    const std::size_t entry = html.rfind("<span class=\"e\" id=\"", html.find(text));
    if (entry == std::string::npos) return "";
    const std::size_t id = entry + 20;
    return html.substr(id, html.find('"', id) - id);
  }

  std::map<std::string, std::string> Snapshot() const {
    std::map<std::string, std::string> files;
    for (const std::string& path : fs_.Files()) files[path] = fs_.Contents(path);
    return files;
  }

  MemoryFileSystem fs_;
  FixedClock clock_;
};

TEST_F(WhatsNewTest, TheFirstRunAnnouncesNothingThenExactlyTheAppendedEntryIsNew) {
  const WhatsNewOptions with_list{14, "", "C:\\FILES\\NEWFILES"};
  Outcome first = RunAt(kFirst, with_list);
  ASSERT_EQ(first.status, kExitNormal) << first.err;
  const std::string ledger = fs_.Contents(kLedger);
  EXPECT_TRUE(ledger.starts_with("zorvi-seen\t1\nstarted\t2026-12-23T18:00:00+01:00\n")) << ledger;
  EXPECT_TRUE(LinesOf(ledger, "new").empty());
  // Every entry of the nine lists, each once.
  EXPECT_EQ(LinesOf(ledger, "list").size(), 9u);
  EXPECT_EQ(LinesOf(ledger, "old").size(), 530u);
  EXPECT_TRUE(ledger.ends_with("end\t530\n"));
  EXPECT_NE(fs_.Contents("/web/new.html").find("0 files first seen in the last 14 days"),
            std::string::npos);
  EXPECT_EQ(fs_.Contents("/web/new.atom").find("<entry>"), std::string::npos);
  EXPECT_NE(fs_.Contents("/web/index.html").find("<a href=\"new.html\">New files</a>: 0 in"),
            std::string::npos);
  EXPECT_EQ(CrLfLines(fs_.Contents("/board/Files/NEWFILES")).size(), 14u);  // the header alone

  Append(kUtils, kNewEntry);
  Outcome second = RunAt(kSecond, with_list);
  ASSERT_EQ(second.status, kExitNormal) << second.err;
  const std::string ledger2 = fs_.Contents(kLedger);
  EXPECT_EQ(LinesOf(ledger2, "new"),
            std::vector<std::string>{
                "new\t2026-12-24T03:00:00+01:00\t1\tC:\\FILES\\UTILS\\UTILS\tNEWFILE.ZIP\t4242"});
  EXPECT_EQ(LinesOf(ledger2, "old"), LinesOf(ledger, "old"));
  // The report counts it on its list, and nothing on the others; a missing
  // list has no count.
  int reported = 0;
  EXPECT_FALSE(second.report->lists.ForEach(
      second.report->AreaNumbers(), [&](std::size_t, const ListReport& list) {
        EXPECT_EQ(list.new_entries.has_value(), list.outcome == ListOutcome::kRegenerated)
            << list.dos_path;
        if (list.new_entries) {
          EXPECT_EQ(*list.new_entries, list.dos_path == "C:\\FILES\\UTILS\\UTILS" ? 1 : 0);
          ++reported;
        }
        return std::error_code();
      }));
  EXPECT_EQ(reported, 9);
  EXPECT_EQ(second.report->new_entries, 1);

  // The page links it to its entry on its list's page.
  const std::string anchor = AnchorOf("/web/1-UTILS.html", "NEWFILE.ZIP");
  ASSERT_FALSE(anchor.empty());
  const std::string page = fs_.Contents("/web/new.html");
  EXPECT_EQ(Count(page, "<span class=\"e\">"), 1) << page;
  EXPECT_NE(page.find("<h2>12-24-2026</h2>"), std::string::npos) << page;
  EXPECT_NE(page.find("<a class=\"f11\" href=\"1-UTILS.html#" + anchor + "\">NEWFILE.ZIP</a>"),
            std::string::npos)
      << page;
  EXPECT_NE(page.find("| Uploaded by: Ann Walker"), std::string::npos);
  EXPECT_NE(page.find("<span class=\"f7\" title=\"C:\\FILES\\UTILS\\UTILS\">  Area 1 General "
                      "Utilities: DOS Utilities, online</span>"),
            std::string::npos)
      << page;
  if (const std::optional<std::string> errors = TidyErrors(page)) {
    EXPECT_EQ(*errors, "");
  }
  EXPECT_NE(fs_.Contents("/web/index.html")
                .find("<a href=\"new.html\">New files</a>: 1 in the "
                      "last 14 days"),
            std::string::npos);

  // The feed: one entry at the sighting in UTC, linked to the same anchor.
  const std::string feed = fs_.Contents("/web/new.atom");
  EXPECT_EQ(Count(feed, "<entry>"), 1) << feed;
  EXPECT_NE(feed.find("<title>NEWFILE.ZIP (General Utilities)</title>\n"
                      "<updated>2026-12-24T02:00:00Z</updated>\n"
                      "<link rel=\"alternate\" type=\"text/html\" href=\"1-UTILS.html#" +
                      anchor +
                      "\"/>\n<content type=\"text\">A file for the tests\n"
                      "| Uploaded by: Ann Walker</content>"),
            std::string::npos)
      << feed;
  EXPECT_NE(feed.find("<updated>2026-12-24T02:00:00Z</updated>\n<author>"), std::string::npos);

  // The list for callers: the header with one online file, then its group.
  const std::vector<std::string> list = CrLfLines(fs_.Contents("/board/Files/NEWFILES"));
  ASSERT_EQ(list.size(), 17u);
  EXPECT_NE(list[3].find("New files in the last 14 days"), std::string::npos);
  EXPECT_EQ(list[8].substr(0, 26), "\xBA Total Files:           1");
  EXPECT_EQ(list[14], "\xC4\xC4 12-24-2026 - Area 1: General Utilities " + std::string(37, '\xC4'));
  EXPECT_EQ(list[15] + "\r\n", Entry("NEWFILE.ZIP", 4242, "12-24-95"));
  EXPECT_EQ(list[16], "                               | Uploaded by: Ann Walker");
  const std::string colour = fs_.Contents("/board/Files/NEWFILES.G");
  EXPECT_TRUE(colour.starts_with(std::string(ColourListStart()))) << colour;
  EXPECT_NE(colour.find("NEWFILE.ZIP"), std::string::npos);

  // A third run sees nothing new: the same ledger and the same feed, ids
  // and all.
  Outcome third = RunAt(kThird, with_list);
  ASSERT_EQ(third.status, kExitNormal) << third.err;
  EXPECT_EQ(fs_.Contents(kLedger), ledger2);
  EXPECT_EQ(fs_.Contents("/web/new.atom"), feed);
  EXPECT_EQ(fs_.Contents("/web/new.html"), page);
}

// Sightings follow the entries: a size that changes is a new upload, an
// entry that leaves and comes back is new again, a list left untouched
// keeps its sightings, and a sighting drops off the page after its days.
TEST_F(WhatsNewTest, SightingsFollowTheEntriesOfTheRegeneratedLists) {
  ASSERT_EQ(RunAt(kFirst).status, kExitNormal);
  const std::string artwork_before = SectionOf(fs_.Contents(kLedger), "C:\\FILES\\GFX\\ARTWORK");
  ASSERT_FALSE(artwork_before.empty());

  // CLOCKS58.ARJ grows by a byte; DSKCHK44.EXE leaves; ARTWORK cannot be read.
  std::string utils = fs_.Contents(kUtils);
  const std::size_t clocks = utils.find("CLOCKS58.ARJ   393229");
  ASSERT_NE(clocks, std::string::npos);
  utils.replace(clocks, 21, "CLOCKS58.ARJ   393230");
  const std::size_t gone = utils.find("DSKCHK44.EXE");
  const std::size_t gone_end = utils.find("ZIPVIE71.LZH");
  const std::string gone_lines = utils.substr(gone, gone_end - gone);
  utils.erase(gone, gone_end - gone);
  fs_.AddFile(kUtils, utils);
  FaultyFileSystem faulty(fs_);
  faulty.FailFile(FaultyFileSystem::Op::kOpenForReading, "/board/Files/Gfx/ARTWORK",
                  make_error_code(std::errc::permission_denied));
  Outcome second = RunAt(kSecond, {}, &faulty);
  EXPECT_EQ(second.status, kExitListsUntouched) << second.err;
  const std::string ledger2 = fs_.Contents(kLedger);
  EXPECT_EQ(
      LinesOf(ledger2, "new"),
      std::vector<std::string>{
          "new\t2026-12-24T03:00:00+01:00\t1\tC:\\FILES\\UTILS\\UTILS\tCLOCKS58.ARJ\t393230"});
  EXPECT_EQ(ledger2.find("\tDSKCHK44.EXE\t"), std::string::npos);
  EXPECT_EQ(SectionOf(ledger2, "C:\\FILES\\GFX\\ARTWORK"), artwork_before) << ledger2;

  // DSKCHK44.EXE is back: new again, seen now; CLOCKS58.ARJ keeps its sighting.
  utils.insert(utils.find("ZIPVIE71.LZH"), gone_lines);
  fs_.AddFile(kUtils, utils);
  ASSERT_EQ(RunAt(kThird).status, kExitNormal);
  const std::vector<std::string> fresh = LinesOf(fs_.Contents(kLedger), "new");
  EXPECT_EQ(fresh, (std::vector<std::string>{
                       "new\t2026-12-24T03:00:00+01:00\t1\tC:\\FILES\\UTILS\\UTILS\tCLOCKS58.ARJ\t"
                       "393230",
                       "new\t2026-12-24T04:30:00+01:00\t1\tC:\\FILES\\UTILS\\UTILS\tDSKCHK44.EXE\t"
                       "15050"}));
  // Newest first, each under its day.
  const std::string page = fs_.Contents("/web/new.html");
  EXPECT_LT(page.find("DSKCHK44.EXE"), page.find("CLOCKS58.ARJ"));
  EXPECT_EQ(Count(page, "<h2>12-24-2026</h2>"), 1);
  const std::string feed = fs_.Contents("/web/new.atom");
  EXPECT_NE(feed.find("<updated>2026-12-24T03:30:00Z</updated>\n<author>"), std::string::npos);

  // Fifteen days on, both are past the fourteen days, not past thirty.
  const LocalTime later = {2027, 1, 8, 5, 0, 0, 0};
  ASSERT_EQ(RunAt(later).status, kExitNormal);
  EXPECT_EQ(Count(fs_.Contents("/web/new.html"), "<span class=\"e\">"), 0);
  EXPECT_EQ(Count(fs_.Contents("/web/new.atom"), "<entry>"), 0);
  EXPECT_EQ(LinesOf(fs_.Contents(kLedger), "new"), fresh);
  ASSERT_EQ(RunAt(later, {30, "", ""}).status, kExitNormal);
  EXPECT_EQ(Count(fs_.Contents("/web/new.html"), "<span class=\"e\">"), 2);
}

// A list longer than the sightings held at a time is looked up in passes:
// the same sightings, the same page and the same feed.
TEST_F(WhatsNewTest, ALongListLookedUpInPassesGivesTheSameSightings) {
  MemoryFileSystem other;
  LoadSampleBoard(other);
  other.AddDirectory("/web");
  ASSERT_EQ(RunAt(kFirst).status, kExitNormal);
  FaultyFileSystem passthrough(other);
  ASSERT_EQ(RunAt(kFirst, {}, &passthrough, false, 7).status, kExitNormal);
  for (MemoryFileSystem* fs : {&fs_, &other}) {
    fs->AddFile(kUtils, fs->Contents(kUtils) + kNewEntry + Entry("ZZTOP.ZIP", 17));
    fs->AddFile("/board/Files/Comm/UPLOADS",
                Entry("AAFIRST.ZIP", 1) + fs->Contents("/board/Files/Comm/UPLOADS"));
  }
  ASSERT_EQ(RunAt(kSecond).status, kExitNormal);
  FaultyFileSystem passthrough2(other);
  ASSERT_EQ(RunAt(kSecond, {}, &passthrough2, false, 7).status, kExitNormal);
  const std::vector<std::string> whole = Lines(fs_.Contents(kLedger));
  const std::vector<std::string> parts = Lines(other.Contents(kLedger));
  EXPECT_EQ(std::multiset<std::string>(whole.begin(), whole.end()),
            std::multiset<std::string>(parts.begin(), parts.end()));
  EXPECT_EQ(LinesOf(fs_.Contents(kLedger), "new").size(), 3u);
  EXPECT_EQ(fs_.Contents("/web/new.html"), other.Contents("/web/new.html"));
  EXPECT_EQ(fs_.Contents("/web/new.atom"), other.Contents("/web/new.atom"));
  // In the order of the board: area 1's list before area 3's, and in a list
  // the order of its entries.
  const std::string page = fs_.Contents("/web/new.html");
  EXPECT_LT(page.find("NEWFILE.ZIP"), page.find("ZZTOP.ZIP"));
  EXPECT_LT(page.find("ZZTOP.ZIP"), page.find("AAFIRST.ZIP"));
}

TEST_F(WhatsNewTest, ACheckCountsWhatIsNewAndChangesNothing) {
  ASSERT_EQ(RunAt(kFirst).status, kExitNormal);
  Append(kUtils, kNewEntry);
  const auto before = Snapshot();
  Outcome check = RunAt(kSecond, {14, "", "C:\\FILES\\NEWFILES"}, nullptr, true);
  EXPECT_EQ(check.status, kExitNormal) << check.err;
  EXPECT_TRUE(Snapshot() == before);
  const std::string text = CheckText(*check.report);
  EXPECT_NE(text.find("    new          1 entry first seen since the last run\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("    new          0 entries first seen since the last run\n"),
            std::string::npos);
  EXPECT_NE(text.find("\nnew files    1 since the last run\n"), std::string::npos) << text;
}

TEST_F(WhatsNewTest, WhatIsNotItsOwnIsKeptAndNamed) {
  struct Case {
    std::string name;
    std::string path;  // a file put there before the run
    std::string bytes;
    std::string new_list;
    std::string warning;
    bool ledger_replaced;
  };
  const Case cases[] = {
      {"a file at the ledger's name", kLedger, "my notes\n", "",
       "cannot use the ledger /web/.zorvi-seen: a file is there that is no ledger of zorvi's; it "
       "is kept",
       false},
      {"a ledger of a later version", kLedger, "zorvi-seen\t2\n", "",
       "cannot use the ledger /web/.zorvi-seen: it is a ledger of another version of zorvi; it is "
       "kept",
       false},
      {"a damaged ledger", kLedger, "zorvi-seen\t1\nstarted\tyesterday\n", "",
       "cannot use the ledger /web/.zorvi-seen: line 2 does not read as a line of the ledger; it "
       "is kept",
       false},
      {"a page of someone else's", "/web/new.html", "<p>mine</p>", "",
       "cannot write the new-files page /web/new.html: a file is there that is no page of "
       "zorvi's; it is kept",
       true},
      {"a feed of someone else's", "/web/new.atom", "<feed/>", "",
       "cannot write the feed /web/new.atom: a file is there that is no feed of zorvi's; it is "
       "kept",
       true},
      {"a new-files list over a list of the run", "", "", "C:\\FILES\\UTILS\\UTILS",
       "cannot write the new-files list 'C:\\FILES\\UTILS\\UTILS' 'C:\\FILES\\UTILS\\UTILS' "
       "(/board/Files/Utils/UTILS) is a list of the run",
       true},
      {"a new-files list over an index", "", "", "C:\\FILES\\UTILS\\DIR.IDX",
       "cannot write the new-files list 'C:\\FILES\\UTILS\\DIR.IDX' 'C:\\FILES\\UTILS\\DIR.IDX' "
       "(/board/Files/Utils/Dir.Idx) is the directory index 'C:\\FILES\\UTILS\\DIR.IDX'",
       true},
      {"a list of someone else's at the new-files list's name", "/board/Files/NEWFILES",
       "my own list\r\n", "C:\\FILES\\NEWFILES",
       "cannot write the new-files list 'C:\\FILES\\NEWFILES' 'C:\\FILES\\NEWFILES' "
       "(/board/Files/NEWFILES) holds a file that is no new-files list; it is kept",
       true},
      {"a colour list of someone else's", "/board/Files/NEWFILES.G", "mine", "C:\\FILES\\NEWFILES",
       "cannot write the new-files list 'C:\\FILES\\NEWFILES': its colour list "
       "'C:\\FILES\\NEWFILES.G' (/board/Files/NEWFILES.G) holds a file that is no new-files list; "
       "it is kept",
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs_ = MemoryFileSystem();
    LoadSampleBoard(fs_);
    fs_.AddDirectory("/web");
    ASSERT_EQ(RunAt(kFirst).status, kExitNormal);
    Append(kUtils, kNewEntry);
    if (!c.path.empty()) fs_.AddFile(c.path, c.bytes);
    const auto before = Snapshot();
    Outcome run = RunAt(kSecond, {14, "", c.new_list});
    EXPECT_EQ(run.status, kExitListsUntouched);
    EXPECT_NE(run.err.find("zorvi: " + c.warning + "\n"), std::string::npos) << run.err;
    EXPECT_EQ(Count(run.err, "zorvi: "), 1) << run.err;
    if (!c.path.empty()) {
      EXPECT_EQ(fs_.Contents(c.path), c.bytes);
    }
    // The lists are regenerated whatever becomes of what is new.
    EXPECT_NE(fs_.Contents(kUtils), before.at(kUtils));
    EXPECT_NE(fs_.Contents(kUtils).find("NEWFILE.ZIP"), std::string::npos);
    if (c.path != kLedger) {
      EXPECT_EQ(fs_.Contents(kLedger) != before.at(kLedger), c.ledger_replaced);
    }
    if (!c.ledger_replaced) {
      // Nothing is made from a ledger that was not brought up to date.
      EXPECT_EQ(fs_.Contents("/web/new.html"), before.at("/web/new.html"));
      EXPECT_EQ(fs_.Contents("/web/index.html").find("new.html"), std::string::npos);
    }
  }
}

TEST_F(WhatsNewTest, TheFeedLinksToTheWebAddressWhenGiven) {
  ASSERT_EQ(RunAt(kFirst).status, kExitNormal);
  Append(kUtils, kNewEntry);
  ASSERT_EQ(RunAt(kSecond, {14, "https://bbs.example.org/files", ""}).status, kExitNormal);
  const std::string feed = fs_.Contents("/web/new.atom");
  const std::string anchor = AnchorOf("/web/1-UTILS.html", "NEWFILE.ZIP");
  for (const std::string& link : std::vector<std::string>{
           "<link rel=\"self\" type=\"application/atom+xml\" "
           "href=\"https://bbs.example.org/files/new.atom\"/>",
           "<link rel=\"alternate\" type=\"text/html\" "
           "href=\"https://bbs.example.org/files/new.html\"/>",
           "<link rel=\"alternate\" type=\"text/html\" href=\"https://bbs.example.org/files/"
           "1-UTILS.html#" +
               anchor + "\"/>"}) {
    EXPECT_NE(feed.find(link), std::string::npos) << link << "\n" << feed;
  }
  EXPECT_TRUE(IsOwnFeed(feed));
}

}  // namespace
}  // namespace zorvi
