// The feed of the real binary, read by a reader that is not ours: Python's
// own XML parser must take it, with the elements an Atom feed must have,
// unique ids and RFC 3339 times, whatever bytes the board's lists hold.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "testing/board_bytes.h"
#include "testing/board_dir.h"
#include "testing/sample_board.h"
#include "testing/shell.h"

namespace zorvi {
namespace {

// Prints the number of entries of the feed, or fails with what is wrong.
constexpr std::string_view kAtomCheck = R"(
import re, sys, xml.etree.ElementTree as ET
A = '{http://www.w3.org/2005/Atom}'
TIME = re.compile(r'^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d(Z|[+-]\d\d:\d\d)$')
def need(element, tag):
    found = element.find(A + tag)
    assert found is not None and (found.text or '').strip(), 'no ' + tag
    return found
feed = ET.parse(sys.argv[1]).getroot()
assert feed.tag == A + 'feed', feed.tag
for tag in ('id', 'title', 'updated'):
    need(feed, tag)
author = feed.find(A + 'author')
assert author is not None, 'no author'
need(author, 'name')
assert TIME.match(need(feed, 'updated').text)
ids = []
for entry in feed.findall(A + 'entry'):
    for tag in ('id', 'title', 'updated'):
        need(entry, tag)
    assert TIME.match(need(entry, 'updated').text), need(entry, 'updated').text
    assert entry.find(A + 'content') is not None, 'no content'
    assert need(entry, 'id').text.startswith('urn:uuid:')
    ids.append(need(entry, 'id').text)
assert len(ids) == len(set(ids)), ids
print(len(ids))
)";

TEST(FeedTest, AnAtomReaderTakesTheFeedOfAnyBoard) {
  if (RunShell("python3 -c 'import xml.etree.ElementTree'").status != 0) {
    GTEST_SKIP() << "python3 is not installed (tools/install-deps installs it), so the feed is "
                    "not read back";
  }
  BoardDir board;
  CopySampleBoard(board);
  std::filesystem::create_directory(board.root() / "web");
  board.Write("ZORVI.CFG", "\"Owl & <Friends>\"\r\nunused\r\nConfig\\Areas.Dat\r\nSCAN:X.XX.\r\n");
  const std::vector<std::string> run = {"--html", "web", "ZORVI.CFG"};
  ASSERT_EQ(board.Run(run).status, 0);
  // New entries with every kind of byte in their texts, and one file
  // listed twice in one list.
  std::string odd;
  for (int byte = 1; byte < 256; ++byte) {
    if (byte != '\r' && byte != '\n' && byte != 26) odd += static_cast<char>(byte);
  }
  const std::string twice = Entry("TWICE.ZIP", 100);
  board.Write("Files/Utils/UTILS", board.Read("Files/Utils/UTILS") + twice + twice +
                                       Pad("ODD&<>\".ZIP", 13) + "     200  03-01-94  " +
                                       odd.substr(0, 120) + "\r\n" + std::string(31, ' ') +
                                       odd.substr(120) + "\r\n");
  board.Write("Files/Comm/UPLOADS", board.Read("Files/Comm/UPLOADS") + Entry("GAME.ZIP", 300));
  ASSERT_EQ(board.Run(run).status, 0);
  const ShellResult check = RunShell("python3 -c " + ShellQuote(std::string(kAtomCheck)) + " " +
                                     ShellQuote((board.root() / "web" / "new.atom").string()));
  EXPECT_EQ(check.status, 0) << check.output << board.Read("web/new.atom");
  EXPECT_EQ(check.output, "4\n") << board.Read("web/new.atom");
}

}  // namespace
}  // namespace zorvi
