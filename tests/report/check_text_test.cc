// A check's printout: aligned, 80 columns wide, no control code reaching the
// terminal.
#include "report/check_text.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace zorvi {
namespace {

// Compares the printout of CheckList and CheckText with expected text, on reports filled in by
// hand, so no board is read. RegeneratedList gives a fresh report of one regenerated list; one
// test checks its block in full and another places it inside a whole run's report. The remaining
// tests fill in their own reports, for lists that are not regenerated and for duplicates and
// drift. The two tests of whole printouts also measure the lines against the width limit.
ListReport RegeneratedList() {
  ListReport list;
  list.dos_path = "C:\\FILES\\UTILS\\UTILS";
  list.host_path = "/srv/bbs/Files/Utils/UTILS";
  list.description = "Utilities";
  list.outcome = ListOutcome::kRegenerated;
  list.totals.online_files = 12;
  list.totals.online_bytes = 345678;
  // One file and one byte bring out the singular words, "1 file" and "1 byte", while the deleted
  // totals, not set here, show the plural with 0.
  list.totals.offline_files = 1;
  list.totals.offline_bytes = 1;
  list.bytes_before = 2000;
  list.bytes_after = 2300;
  BodyAnomalies found;
  found.header = HeaderState::kStale;
  found.earlier_header_lines = 14;
  for (int line : {15, 16, 17}) found.dropped.Add(line);
  found.short_lines.Add(20);
  // The count is a field apart from the vector, so it has to be kept equal to the two entries
  // pushed below.
  found.uncounted_count = 2;
  found.uncounted.push_back({16, UncountedReason::kSizeNotEndingInColumn21, true});
  found.uncounted.push_back({30, UncountedReason::kDigitInColumn22, false});
  list.anomalies = found;
  return list;
}

TEST(CheckTextTest, RegeneratedListShowsTotalsInColumnsAndWhatChanges) {
  // The whole block is compared, so blanks count: labels start after 4 blanks and values after 17,
  // and a wrapped value goes on below its own start.
  EXPECT_EQ(CheckList(RegeneratedList()),
            "\n"
            "  List C:\\FILES\\UTILS\\UTILS\n"
            "    host         /srv/bbs/Files/Utils/UTILS\n"
            "    description  Utilities\n"
            "    a run would  regenerate it\n"
            "    totals       online          12 files         345678 bytes\n"
            "                 off-line         1 file               1 byte\n"
            "                 deleted          0 files              0 bytes\n"
            "    size         2000 bytes now, 2300 after\n"
            "    header       stale: it shows other totals\n"
            "    dropped      3 lines before the first entry line (lines 15, 16, 17)\n"
            "    indented     1 short line, 23 blanks put in front (line 20)\n"
            "    not counted  line 16: its size does not end in column 21, dropped before the\n"
            "                 first entry line\n"
            "                 line 30: a digit in column 22\n");
}

TEST(CheckTextTest, OtherOutcomesSayWhyAndShowNoTotals) {
  ListReport list;
  list.dos_path = "C:\\UP\\UPLOADS";
  list.description = "Utilities Recent Uploads";
  list.uploads_list = true;
  list.outcome = ListOutcome::kUntouched;
  list.reason =
      "the backup list 'C:\\UP\\UPLOADS.BAK' holds no entry line (a file name, then its size "
      "ending in column 21), so the new lists would lose its lines; the list is kept as it is";
  // host_path stays empty in this report, and the expected block has no host line. The long reason
  // shows the wrapping: each further line starts under the first word of the value.
  EXPECT_EQ(CheckList(list),
            "\n"
            "  Uploads list C:\\UP\\UPLOADS\n"
            "    description  Utilities Recent Uploads\n"
            "    a run would  leave it untouched: the backup list 'C:\\UP\\UPLOADS.BAK' holds\n"
            "                 no entry line (a file name, then its size ending in column 21),\n"
            "                 so the new lists would lose its lines; the list is kept as it\n"
            "                 is\n");
  list.outcome = ListOutcome::kMissing;
  // With the old reason left in, the outcome line could go on after "missing"; the search below
  // wants the line to end there.
  list.reason.clear();
  EXPECT_NE(CheckList(list).find("a run would  skip it: it is missing\n"), std::string::npos);
}

TEST(CheckTextTest, WholePrintoutFitsEightyColumnsAndShowsControlBytesAsGlyphs) {
  RunReport report;
  report.check = true;
  report.version = "2.1";
  report.config_path = "ZORVI.CFG";
  // The first three bytes are box characters in code page 437 and must come out as their Unicode
  // glyphs. The escape byte must come out as an arrow, which leaves "[2J" as plain text instead of
  // a command that clears the screen.
  report.site_name = "\xC9\xCD\xBB \x1B[2J Board";
  report.drives = {{'C', "/srv/bbs"}};
  report.exit_status = 1;
  report.stop = StopReport{"Input past end of file in module ZORVI21  at address 0107:0001",
                           "reading the work file",
                           {}};
  AreaReport area;
  area.number = 1;
  area.name = "Files \x07";
  area.index_path = "C:\\FILES\\DIR.IDX";
  report.areas.push_back(area);
  report.lists.Add(0, RegeneratedList());

  const std::string text = CheckText(report);
  std::istringstream lines(text);
  // Width is taken with TextColumns and not with size(), because glyphs are several bytes long in
  // UTF-8: the three box characters of the site name fill 3 columns but 9 bytes.
  for (std::string line; std::getline(lines, line);) {
    EXPECT_LE(TextColumns(line), kCheckTextWidth) << line;
  }
  // The unsigned type lets the bytes of UTF-8 glyphs, all 0x80 or above, pass the comparison; as a
  // signed char they would be negative and fail it.
  for (unsigned char c : text) EXPECT_TRUE(c >= 0x20 || c == '\n') << int(c);
  EXPECT_NE(text.find("site         ╔═╗ ←[2J Board\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Area 1: Files •\n"), std::string::npos) << text;
  EXPECT_NE(text.find("A run would stop here:\n"
                      "  Input past end of file in module ZORVI21  at address 0107:0001\n"
                      "  reading the work file\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("lists        1 to regenerate, 0 to leave untouched, 0 missing, 0 "
                      "unreachable\nexit status  1\n"),
            std::string::npos)
      << text;
}

// The findings come after the lists in fixed columns; a path too long for
// its column gets a row of its own, and nothing passes 80 columns.
TEST(CheckTextTest, FindingsAreAlignedAfterTheLists) {
  RunReport report;
  const std::string long_path = "C:\\FILES\\A-LONG-DIRECTORY-NAME\\DEEPER\\STILL\\LIST";
  DuplicateReport real;
  // The hex escape ends before the G, which is no hex digit, so the name starts with byte 1,
  // printed as a face glyph.
  real.name = "\x01GAME.ZIP";
  // count may exceed the places given: 12 with two places listed prints "and 10 places more".
  real.count = 12;
  // The two places differ in what they strain: a size of 1 needs the singular, and area 12 takes
  // the second digit's column. The long path pushes size and date to the next row.
  real.places = {{1, "C:\\UTILS\\DOS", false, 1, "03-07-91"},
                 {12, long_path, false, 1234567890, "12-24-94"}};
  DuplicateReport moving;
  moving.name = "NEW.ZIP";
  moving.sizes_differ = true;
  // This flag moves the name out of the duplicates proper into the group for uploads lists, and
  // the summary counts it there. Its count equals its two places, so no "more" line follows.
  moving.also_in_uploads_list = true;
  moving.count = 2;
  moving.places = {{1, "C:\\UTILS\\DOS", false, 10, "03-07-91"},
                   {1, "C:\\UTILS\\UPLOADS", true, 11, "03-08-91"}};
  report.duplicates = {real, moving};
  DriftReport drift;
  drift.area = 1;
  drift.directory = "/srv/bbs/files";
  drift.host_path = "/srv/bbs/files";
  drift.files = 3;
  drift.passed_over = 1;
  // A list that could not be read is named in the printout, because the files it names then show
  // as not listed.
  drift.unread_lists = {"C:\\UTILS\\LOCKED"};
  // Each kind shows the sizes it has. GONE.ZIP has only its listed 4 bytes and stray.arj only the
  // 1 byte on disk, with empty braces for the other side; BIG.ZIP has both, 5 listed and 6 on
  // disk, and prints a row for each.
  drift.entries = {
      {DriftKind::kMissing, "GONE.ZIP", "", long_path, 4, {}, "03-07-91"},
      {DriftKind::kSizeDiffers, "BIG.ZIP", "big.zip", "C:\\UTILS\\DOS", 5, 6, "03-07-91"},
      {DriftKind::kNotListed, "stray.arj", "stray.arj", "", {}, 1, ""},
  };
  DriftReport unread;
  unread.area = 2;
  unread.directory = "C:\\GAMES";
  // An error takes the place of the comparison: the area prints only "not compared" with this
  // text, and the summary counts it as 1 directory not compared.
  unread.error = "no such directory";
  report.drift = {drift, unread};

  const std::string text = CheckText(report);
  // The search begins with the line break, so the blank line above the heading belongs to the
  // compared text.
  const std::size_t start = text.find("\nDuplicates");
  ASSERT_NE(start, std::string::npos) << text;
  // The cut ends just before the summary's "lists" row, which leaves the last expected line
  // without a line break. The two summary rows for duplicates and disk come before that row and so
  // are compared as well.
  EXPECT_EQ(
      text.substr(start, text.find("\nlists ") - start),
      "\n"
      "Duplicates: 1 name online in more than one place\n"
      "  ☺GAME.ZIP\n"
      "    area 1  C:\\UTILS\\DOS                                       1 byte   03-07-91\n"
      "    area 12 " +
          long_path +
          "\n"
          "                                                      1234567890 bytes  12-24-94\n"
          "    and 10 places more\n"
          "\n"
          "Also in the uploads list: 1 name also online in one list of the same area\n"
          "  NEW.ZIP  differs\n"
          "    area 1  C:\\UTILS\\DOS                                      10 bytes  03-07-91\n"
          "    area 1  C:\\UTILS\\UPLOADS                                  11 bytes  03-08-91\n"
          "\n"
          "Files on disk\n"
          "  Area 1: /srv/bbs/files\n"
          "    compared     3 files, 1 passed over (the board's own files, side files,\n"
          "                 hidden ones)\n"
          "    not read     C:\\UTILS\\LOCKED: the files it names show as not listed\n"
          "    missing      GONE.ZIP               4 bytes\n"
          "                 " +
          long_path +
          "\n"
          "    size differs BIG.ZIP                5 bytes  C:\\UTILS\\DOS\n"
          "                                        6 bytes  on disk as big.zip\n"
          "    not listed   stray.arj              1 byte\n"
          "  Area 2: C:\\GAMES\n"
          "    not compared no such directory\n"
          "\n"
          "duplicates   1 name in more than one place, 1 also in the uploads list\n"
          "on disk      1 missing, 1 size differs, 1 not listed, 1 directory not compared");
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    // Rows with the long path are left out of the width check; their exact text is already fixed
    // by the comparison above.
    if (line.find(long_path) == std::string::npos) {
      EXPECT_LE(TextColumns(line), kCheckTextWidth) << line;
    }
  }
}

}  // namespace
}  // namespace zorvi
