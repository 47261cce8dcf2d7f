// Reading a list's entries back: the header passed over, each entry with its
// fields and continuation lines, the same entries whatever pieces the bytes
// come in, and the page's numbering.
#include "lists/list_entries.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lists/totals.h"
#include "testing/board_bytes.h"
#include "testing/memory_file_system.h"
#include "web/ansi_html.h"

namespace zorvi {
namespace {

// A list as a run writes it: an earlier header (whose totals lines look like
// entry lines but say "Total"), then the body.
const std::string kList =
    "\xC9\xCD\xCD\xBB\r\n"
    "\xBA Total Files:        12       3      1  \xBA\r\n"
    " \r\n" +
    Entry("PKZ204G.EXE", 202574, "03-01-94") + "                       | Compression\r\n" +
    "                       | and more\r\n" + Entry("OLD.ZIP", 1024, "DELETED") + "\r\n" +
    Entry("GONE.ARJ", 77, "OFF-LINE");

std::vector<ListEntry> EntriesOf(const std::string& bytes, std::size_t piece) {
  std::vector<ListEntry> entries;
  ListEntryReader reader([&](const ListEntry& entry) { entries.push_back(entry); });
  for (std::size_t at = 0; at < bytes.size(); at += piece) {
    reader.Feed(std::string_view(bytes).substr(at, piece));
  }
  reader.Finish();
  return entries;
}

TEST(ListEntriesTest, EachEntryWithItsFieldsAndContinuationLines) {
  const std::vector<ListEntry> entries = EntriesOf(kList, kList.size());
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].number, 1);
  EXPECT_EQ(entries[0].name, "PKZ204G.EXE");
  EXPECT_EQ(entries[0].size, 202574);
  EXPECT_EQ(entries[0].date, "03-01-94");
  EXPECT_EQ(entries[0].status, EntryStatus::kOnline);
  EXPECT_EQ(entries[0].description, "A file for the tests");
  EXPECT_EQ(entries[0].continuation,
            (std::vector<std::string>{"                       | Compression",
                                      "                       | and more"}));
  EXPECT_EQ(entries[1].status, EntryStatus::kDeleted);
  EXPECT_EQ(entries[1].date, "DELETED");
  EXPECT_EQ(entries[1].continuation, std::vector<std::string>{""});
  // The last line has its line end, and nothing follows it.
  EXPECT_EQ(entries[2].number, 3);
  EXPECT_EQ(entries[2].status, EntryStatus::kOffLine);
  EXPECT_TRUE(entries[2].continuation.empty());
}

TEST(ListEntriesTest, TheSameEntriesWhateverPiecesTheBytesComeIn) {
  const std::string list = kList + "last line without its end";
  const std::vector<ListEntry> whole = EntriesOf(list, list.size());
  for (std::size_t piece : {1u, 2u, 7u, 64u}) {
    const std::vector<ListEntry> entries = EntriesOf(list, piece);
    ASSERT_EQ(entries.size(), whole.size()) << piece;
    for (std::size_t i = 0; i < whole.size(); ++i) {
      EXPECT_EQ(entries[i].line, whole[i].line) << piece;
      EXPECT_EQ(entries[i].continuation, whole[i].continuation) << piece;
    }
  }
  EXPECT_EQ(whole.back().continuation.back(), "last line without its end");
}

// The entries are those the list's totals count: before the first one a
// line that says "Total" in columns 3 to 7 is part of a header, after it an
// entry.
TEST(ListEntriesTest, TheEntriesAreTheOnesTheTotalsCount) {
  const std::string list = Entry("A.ZIP", 1) + Entry("MyTotal.ZIP", 2) + Entry("B.ZIP", 4);
  std::vector<std::string> names;
  for (const ListEntry& entry : EntriesOf(kList + list, 4096)) names.push_back(entry.name);
  EXPECT_EQ(names, (std::vector<std::string>{"PKZ204G.EXE", "OLD.ZIP", "GONE.ARJ", "A.ZIP",
                                             "MyTotal.ZIP", "B.ZIP"}));
  ListTotals totals;
  for (const std::string& line : CrLfLines(list)) AddEntry(totals, line);
  EXPECT_EQ(totals.online_files, 3.0f);
}

TEST(ListEntriesTest, ACtrlZEndsTheTextAndLongContinuationsAreCut) {
  const std::string tail(kMaxContinuationBytes + 10, 'x');
  const std::vector<ListEntry> entries =
      EntriesOf(Entry("A.ZIP", 1) + tail + "\r\n" + "\x1A" + Entry("B.ZIP", 2), 4096);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_TRUE(entries[0].continuation.empty());
  EXPECT_TRUE(entries[0].continuation_cut);
}

// Text whose entries are marked where they begin: the marks alone decide.
TEST(ListEntriesTest, MarkedEntriesBeginWhereTheMarksSay) {
  std::vector<ListEntry> entries;
  ListEntryReader reader([&](const ListEntry& entry) { entries.push_back(entry); },
                         ListEntryReader::Starts::kAtMarks);
  reader.Feed(Entry("HEADER.ZIP", 1));
  reader.EntryFollows();
  reader.Feed("not shaped as an entry\n" + Entry("B.ZIP", 2));
  reader.EntryFollows();
  reader.Feed("C.ZIP");
  reader.Feed(Entry("", 3).substr(5));
  reader.Finish();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].number, 1);
  EXPECT_EQ(entries[0].line, "not shaped as an entry");
  EXPECT_EQ(entries[0].continuation,
            std::vector<std::string>{Entry("B.ZIP", 2).substr(0, Entry("B.ZIP", 2).size() - 2)});
  EXPECT_EQ(entries[1].number, 2);
  EXPECT_EQ(entries[1].name, "C.ZIP");
  EXPECT_EQ(entries[1].size, 3);
}

// The numbers are the anchors of the entries on the list's page.
TEST(ListEntriesTest, NumbersAreThePagesAnchors) {
  MemoryFileSystem fs;
  fs.AddFile("/LIST", kList);
  int last = 0;
  ASSERT_FALSE(ReadListEntries(fs, "/LIST", [&](const ListEntry& entry) { last = entry.number; }));
  std::string html;
  ColourListHtml page(&html);
  page.Feed(kList);
  page.Finish();
  EXPECT_EQ(last, page.entries());
  EXPECT_NE(html.find("id=\"" + EntryAnchor(last) + "\""), std::string::npos);
  EXPECT_TRUE(ReadListEntries(fs, "/MISSING", [](const ListEntry&) {}));
}

}  // namespace
}  // namespace zorvi
