// One entry in the export forms: its description's lines as importers read
// them, the list's dates as ISO dates, which names stand for files, and the
// FILES.BBS, DESCRIPT.ION and files.json texts by status and option.
#include "export/export_forms.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "lists/list_entries.h"
#include "testing/board_bytes.h"

namespace zorvi {
namespace {

// The one entry of a list made of lines.
ListEntry EntryOf(const std::vector<std::string>& lines) {
  std::vector<ListEntry> entries;
  ListEntryReader reader([&](const ListEntry& entry) { entries.push_back(entry); });
  for (const std::string& line : lines) reader.Feed(line + "\r\n");
  reader.Finish();
  EXPECT_EQ(entries.size(), 1u);
  return entries.empty() ? ListEntry{} : entries.front();
}

// An entry line with this description from column 32.
std::string Line(std::string_view name, std::string_view date, std::string_view description) {
  return Pad(name, 13) + "   12345  " + Pad(date, 8) + std::string(description);
}

const std::string kIndent(31, ' ');

TEST(DescriptionLinesTest, TheTextAsTheListShowsIt) {
  struct Case {
    std::string what;
    std::vector<std::string> list;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"one line; the blanks before it only place it",
       {Line("A.ZIP", "03-01-94", "  Two blanks in front")},
       {"Two blanks in front"}},
      {"the list's mark and one blank after it go, the rest stays",
       {Line("A.ZIP", "03-01-94", "First"), kIndent + "| Second", kIndent + "|    art \xB3",
        kIndent + "|", kIndent + "|Third"},
       {"First", "Second", "   art \xB3", "", "Third"}},
      {"a text that begins with | keeps it",
       {Line("A.ZIP", "03-01-94", "|First"), kIndent + "|| Second"},
       {"|First", "| Second"}},
      {"blanks at the end of a line are kept",
       {Line("A.ZIP", "03-01-94", "First   "), kIndent + "| Second  "},
       {"First   ", "Second  "}},
      {"lines without the mark, a short line the run indented",
       {Line("A.ZIP", "03-01-94", "First"), "  Second", std::string(23, ' ') + "short"},
       {"First", "Second", "short"}},
      {"empty lines at the end part entries",
       {Line("A.ZIP", "03-01-94", "First"), kIndent + "|", "", std::string(23, ' ')},
       {"First"}},
      {"an entry without any description", {Line("A.ZIP", "03-01-94", "")}, {}},
      {"no text on the entry line, some below",
       {Line("A.ZIP", "03-01-94", ""), kIndent + "| Below"},
       {"", "Below"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DescriptionLines(EntryOf(c.list)), c.lines) << c.what;
  }
}

TEST(IsoDateTest, TwoDigitYearsByTheCenturyRule) {
  const std::pair<std::string, std::string> cases[] = {
      {"03-23-94", "1994-03-23"},
      {"12-31-80", "1980-12-31"},
      {"01-01-79", "2079-01-01"},
      {"01-01-00", "2000-01-01"},
      {"03/23/94", "1994-03-23"},
      {"02-29-96", "1996-02-29"},
      {"02-29-00", "2000-02-29"},  // 2000 was a leap year
      {"02-29-95", ""},
      {"04-31-94", ""},
      {"13-01-94", ""},
      {"00-10-94", ""},
      {"10-00-94", ""},
      {"11-2 -93", ""},
      {"03-23/94", ""},
      {"3-23-94", ""},
      {"DELETED", ""},
      {"", ""},
      {"1994-03-2", ""},
  };
  for (const auto& [date, iso] : cases) EXPECT_EQ(IsoDate(date), iso) << date;
}

TEST(IsPlainFileNameTest, OnlyNamesThatCanBeADosFile) {
  for (const char* name : {"PKZ204G.EXE", "!12WALL.ZIP", "$1UTIL21.ZIP", "#ST156.ZIP",
                           "M\x9ALLER.TXT", "README", "A-B_C.~1"}) {
    EXPECT_TRUE(IsPlainFileName(name)) << name;
  }
  for (const char* name : {"", ".", "..", "| new grafi", "TWO WORDS", "..\\AUTOEXEC.BAT",
                           "../etc/passwd", "C:CONFIG.SYS", "A*.ZIP", "A|B", "A\tB", "A\x7F"}) {
    EXPECT_FALSE(IsPlainFileName(name)) << name;
  }
}

struct FormCase {
  std::string what;
  std::vector<std::string> list;
  ExportOptions options;
  std::string files_bbs;
  std::string descript_ion;
};

TEST(ExportFormsTest, FilesBbsAndDescriptIonByStatusAndOption) {
  const ExportOptions kDefault;
  const ExportOptions kAll{false, true};
  const ExportOptions kUtf8{true, false};
  const FormCase cases[] = {
      {"an online entry with continuation lines",
       {Line("PKZ204G.EXE", "03-01-94", "Compression"), kIndent + "| and more  "},
       kDefault,
       "PKZ204G.EXE Compression\r\n|and more  \r\n",
       "PKZ204G.EXE Compression and more\r\n"},
      {"a deleted entry is left out by default",
       {Line("OLD.ZIP", "DELETED", "Gone")},
       kDefault,
       "",
       ""},
      {"and kept with its status with all",
       {Line("OLD.ZIP", "DELETED", "Gone"), kIndent + "| long ago"},
       kAll,
       "OLD.ZIP [DELETED] Gone\r\n|long ago\r\n",
       "OLD.ZIP [DELETED] Gone long ago\r\n"},
      {"off-line and undated",
       {Line("OFF.ZIP", "OFF-LINE", "Away")},
       kAll,
       "OFF.ZIP [OFF-LINE] Away\r\n",
       "OFF.ZIP [OFF-LINE] Away\r\n"},
      {"undated",
       {Line("NODATE.ZIP", "", "Who knows")},
       kAll,
       "NODATE.ZIP [NO DATE] Who knows\r\n",
       "NODATE.ZIP [NO DATE] Who knows\r\n"},
      {"no description: the name alone, and no DESCRIPT.ION line",
       {Line("BARE.ZIP", "03-01-94", "")},
       kDefault,
       "BARE.ZIP\r\n",
       ""},
      {"a name that is no file's is left out", {Line("TWO WORDS", "03-01-94", "x")}, kAll, "", ""},
      {"code page 437 stays, bytes that end a line become blanks",
       {Line("M\x9ALLER.ZIP", "03-01-94", std::string("J\x94rg\rM\x81ller") + '\0' + "end")},
       kDefault,
       "M\x9ALLER.ZIP J\x94rg M\x81ller end\r\n",
       "M\x9ALLER.ZIP J\x94rg M\x81ller end\r\n"},
      {"UTF-8 and LF",
       {Line("M\x9ALLER.ZIP", "03-01-94", "J\x94rg \xB3 \x1B[1m"), kIndent + "| \xC9\xCD\xBB"},
       kUtf8,
       "M\xC3\x9CLLER.ZIP J\xC3\xB6rg \xE2\x94\x82 "
       "\x1B[1m\n|\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97\n",
       "M\xC3\x9CLLER.ZIP J\xC3\xB6rg \xE2\x94\x82 \x1B[1m \xE2\x95\x94\xE2\x95\x90\xE2\x95\x97\n"},
  };
  for (const FormCase& c : cases) {
    const ListEntry entry = EntryOf(c.list);
    const std::vector<std::string> lines = DescriptionLines(entry);
    std::string files_bbs;
    std::string descript_ion;
    AppendFilesBbs(entry, lines, c.options, &files_bbs);
    AppendDescriptIon(entry, lines, c.options, &descript_ion);
    EXPECT_EQ(files_bbs, c.files_bbs) << c.what;
    EXPECT_EQ(descript_ion, c.descript_ion) << c.what;
  }
}

TEST(ExportFormsTest, FilesJsonEntryHoldsEveryFieldInUtf8) {
  const ListEntry online =
      EntryOf({Line("M\x9ALLER.ZIP", "03-23-94", "J\x94rg \x1B[1m  "), kIndent + "| more"});
  EXPECT_EQ(nlohmann::json::parse(FilesJsonEntry(online, DescriptionLines(online))),
            nlohmann::json::parse(R"({"number": 1, "name": "MÜLLER.ZIP", "size": 12345,
                "date": "03-23-94", "iso_date": "1994-03-23", "status": "online",
                "description": ["Jörg \u001b[1m  ", "more"]})"));
  // A status word stands where a date would: neither date is given.
  const ListEntry deleted = EntryOf({Line("OLD.ZIP", "DELETED", "")});
  EXPECT_EQ(FilesJsonEntry(deleted, DescriptionLines(deleted)),
            R"({"number":1,"name":"OLD.ZIP","size":12345,"date":null,"iso_date":null,)"
            R"("status":"deleted","description":[]})");
  const ListEntry damaged = EntryOf({Line("GWW1205.ZIP", "11-2 -93", "x")});
  const auto json = nlohmann::json::parse(FilesJsonEntry(damaged, DescriptionLines(damaged)));
  EXPECT_EQ(json["date"], "11-2 -93");
  EXPECT_TRUE(json["iso_date"].is_null());
  EXPECT_EQ(json["status"], "online");
}

}  // namespace
}  // namespace zorvi
