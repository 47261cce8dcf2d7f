// Real listings of a 1990s board, regenerated: the header totals must equal
// the sums of their entries, and the body must be the listing from its first
// entry line on. The listings are not part of the repository; the tests skip
// when they are absent.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/posix_file_system.h"
#include "lists/list_fixture.h"
#include "testing/temp_dir.h"

namespace zorvi {
namespace {

const std::string kCorpus = ZORVI_SOURCE_DIR "/../shared/corpus";

struct Listing {
  std::string file;
  int first_entry;  // index of the first entry line, from 0
  float files;      // every entry is online; none carries a status word
  std::int64_t bytes;
};

// The sums of each listing's entries (size ending in column 21); the old
// headers' own totals are stale in some of them.
const Listing kListings[] = {
    {"listing-GEN-UPLOAD", 9, 1320, 707932477},
    {"listing-GEN-DLDIR42", 9, 263, 19269361},
    {"listing-DL1-TOOLSHOP-DLDIR76", 9, 751, 209670376},
    {"listing-DL1-TOOLSHOP-DLDIR77", 9, 879, 313396470},
    {"listing-DL1-TOOLSORT-TOOLSORT", 5, 6717, 1769373779},
};

std::string ReadCorpus(const std::string& file) {
  std::ifstream in(kCorpus + "/" + file, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::vector<std::string> LfLines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = bytes.find('\n', start);
    if (end == std::string::npos) end = bytes.size();
    lines.push_back(bytes.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

std::string WithCrLf(const std::string& lf) {
  std::string out;
  out.reserve(lf.size() + lf.size() / 40);
  for (char c : lf) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// The plain list's body for a listing: its lines from the first entry line
// on, shorter ones indented by 23 blanks.
std::string ExpectedBody(const std::vector<std::string>& lines, int first_entry) {
  std::string body;
  for (std::size_t i = first_entry; i < lines.size(); ++i) {
    if (lines[i].size() < 20) body += std::string(23, ' ');
    body += lines[i] + "\r\n";
  }
  return body;
}

ListTotals Online(const Listing& listing) {
  ListTotals totals;
  totals.online_files = listing.files;
  totals.online_bytes = listing.bytes;
  return totals;
}

class CorpusTest : public ListFixture {
 protected:
  void SetUp() override {
    if (!std::filesystem::is_directory(kCorpus)) {
      GTEST_SKIP() << "the real listings are looked for in ../shared/corpus beside the clone ("
                   << kCorpus << "), which is absent here, so this test does not run";
    }
  }
};

TEST_F(CorpusTest, TotalsAreTheSumsOfTheEntriesWithEitherLineEnd) {
  for (const Listing& listing : kListings) {
    const std::string lf = ReadCorpus(listing.file);
    ASSERT_FALSE(lf.empty()) << listing.file;
    const std::string body = ExpectedBody(LfLines(lf), listing.first_entry);
    for (const bool crlf : {false, true}) {
      const std::string name = listing.file + (crlf ? " as CR LF" : " as LF");
      const Regenerated r = Regenerate(crlf ? WithCrLf(lf) : lf);
      ASSERT_TRUE(r.verdict.rewrite()) << name << ": " << r.verdict.refusal;
      EXPECT_EQ(r.totals.online_files, listing.files) << name;
      EXPECT_EQ(r.totals.online_bytes, listing.bytes) << name;
      EXPECT_EQ(r.totals.offline_files + r.totals.deleted_files, 0) << name;
      const std::string header = PlainHeader(Online(listing));
      EXPECT_TRUE(r.plain == header + body) << name;

      // The next run counts the same entries under the new header.
      const Regenerated again = RegenerateExisting();
      EXPECT_EQ(again.totals.online_files, listing.files) << name;
      EXPECT_EQ(again.totals.online_bytes, listing.bytes) << name;
      EXPECT_TRUE(again.plain == r.plain) << name;
    }
  }
}

TEST_F(CorpusTest, RegeneratesOnTheHostFileSystem) {
  const Listing& listing = kListings[1];
  TempDir dir;
  const std::string lf = ReadCorpus(listing.file);
  dir.Write("DLDIR42", WithCrLf(lf));
  PosixFileSystem fs;
  DosPaths paths(fs, DriveMap{{'D', dir.path()}});
  Channels channels(paths, nullptr);
  const Backup backup = BackupList(paths, console_, "D:\\DLDIR42");
  ASSERT_TRUE(backup.made()) << backup.refusal;
  ListTotals totals;
  const BackupVerdict verdict = CountTotals(channels, console_, backup.path, totals);
  ASSERT_TRUE(verdict.rewrite()) << verdict.refusal;
  EXPECT_EQ(totals.online_files, listing.files);
  EXPECT_EQ(totals.online_bytes, listing.bytes);
  const ListOutputs outputs = WriteHeaderBlock(channels, clock_, site_name_, description_,
                                               "D:\\DLDIR42", totals, kCaptionColour, kRuleColour);
  RewriteBody(channels, console_, outputs, backup.path);
  EXPECT_TRUE(dir.Read("DLDIR42") ==
              PlainHeader(Online(listing)) + ExpectedBody(LfLines(lf), listing.first_entry));
  EXPECT_TRUE(dir.Read("DLDIR42.BAK") == WithCrLf(lf));
  EXPECT_EQ(dir.Read("DLDIR42G").substr(0, ColourHeader(totals).size()), ColourHeader(totals));
}

}  // namespace
}  // namespace zorvi
