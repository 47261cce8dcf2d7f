// Channels: what each kind of channel reads and writes, and every error it raises.
#include "dosfs/channels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "dosfs/output_file.h"
#include "dosfs/text_input.h"
#include "support/values.h"
#include "testing/faulty_file_system.h"
#include "testing/memory_file_system.h"
#include "testing/raised_by.h"

namespace zorvi {
namespace {

using Lines = std::vector<std::string>;

// The board's drive C: is /board; the run starts in C:\BBS.
class ChannelsTest : public testing::Test {
 protected:
  ChannelsTest() {
    fs_.AddDirectory("/board/BBS");
    fs_.SetCurrentDirectory("/board/BBS");
  }

  // Every line of a file, read as the board's loops read: until AtEnd.
  Lines ReadLines(const std::string& bytes) {
    fs_.AddFile("/board/BBS/IN", bytes);
    channels_.OpenInput(1, "IN", "file list");
    Lines lines;
    while (!channels_.AtEnd(1)) lines.push_back(channels_.ReadLine(1));
    channels_.CloseChannel(1);
    return lines;
  }

  Lines ReadItems(const std::string& bytes) {
    fs_.AddFile("/board/BBS/IN", bytes);
    channels_.OpenInput(1, "IN", "configuration file");
    Lines items;
    while (!channels_.AtEnd(1)) items.push_back(channels_.ReadItem(1));
    channels_.CloseChannel(1);
    return items;
  }

  // The error that an action raises; a RunError with number 0 when none.
  MemoryFileSystem fs_;
  FaultyFileSystem faulty_{fs_};
  DosPaths paths_{faulty_, {{'C', "/board"}}};
  Channels channels_{paths_, nullptr};
};

std::string Printable(const std::string& bytes) {
  std::string text;
  for (unsigned char byte : bytes) {
    if (byte < 32 || byte > 126) {
      text += "<" + std::to_string(byte) + ">";
    } else {
      text += static_cast<char>(byte);
    }
  }
  return text;
}

TEST_F(ChannelsTest, ReadLineEndsLinesAtCrCrLfAndLoneLf) {
  struct Case {
    std::string bytes;
    Lines lines;
  };
  const Case cases[] = {
      {"abc\r\nd\r", {"abc", "d"}},
      {"ab\ncd\r\n", {"ab", "cd"}},
      {"ab\n\rcd\r\n", {"ab", "", "cd"}},
      {"one\ntwo\nthree", {"one", "two", "three"}},
      {"\r\n\r\n", {"", ""}},
      {"\r\r\n", {"", ""}},
      {"no line end", {"no line end"}},
      {"last\r\n\x1a", {"last"}},
      {"ab\x1a"
       "cd\r\nef\r\n",
       {"ab"}},
      {"\x1a"
       "abc",
       {}},
      {"", {}},
      {std::string("a\0b\r\n\0\r\n", 8), {"ab", ""}},
      {" , \"q\" \t\r\n", {" , \"q\" \t"}},
      {"\x1b[1;33mESC\r\n", {"\x1b[1;33mESC"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReadLines(c.bytes), c.lines) << Printable(c.bytes);
  }
}

TEST_F(ChannelsTest, ReadLineJoinsLinesAcrossBlocks) {
  // The CR of the third line is the last byte of the first 64 KiB block and
  // its LF the first of the next, so no empty line may appear between them.
  std::string a(32000, 'a'), b(32000, 'b');
  std::string c(TextInput::kBlockSize - 1 - 2 * 32002, 'c');
  Lines lines = ReadLines(a + "\r\n" + b + "\r\n" + c + "\r\ntail");
  EXPECT_EQ(lines, (Lines{a, b, c, "tail"}));
}

TEST_F(ChannelsTest, AtEndLooksAheadWithoutConsuming) {
  fs_.AddFile("/board/BBS/IN", "x\r\n");
  channels_.OpenInput(1, "IN", "file list");
  EXPECT_FALSE(channels_.AtEnd(1));
  EXPECT_FALSE(channels_.AtEnd(1));
  EXPECT_EQ(channels_.ReadLine(1), "x");
  EXPECT_TRUE(channels_.AtEnd(1));
  RunError error = RaisedBy([&] { channels_.ReadLine(1); });
  EXPECT_EQ(error.number(), 62);
  EXPECT_EQ(error.detail(), "cannot read file list 'C:\\BBS\\IN' (/board/BBS/IN): no line is left");
  EXPECT_EQ(error.site().operation, Operation::kReadLine);
  EXPECT_EQ(error.site().detail, 1);
}

TEST_F(ChannelsTest, ReadItemSplitsAtCommasAndLineEnds) {
  struct Case {
    std::string bytes;
    Lines items;
  };
  const Case cases[] = {
      {"   x y  , p q  \r\n", {"x y", "p q"}},
      {"\"a,b\",c\r\n", {"a,b", "c"}},
      {"a,,b\r\n", {"a", "", "b"}},
      {"\r\n", {""}},
      {"   \r\nz", {"", "z"}},
      {"a\nb\r\n", {"a", "b"}},
      {"a\n\rb", {"a", "", "b"}},
      {"\t \tx\t \r\n", {"x\t"}},
      {"\"multi\r\nline\"\r\n", {"multi\r\nline"}},
      {"\"q\"  \nnext\n", {"q", "next"}},
      {"\"q\"  x\r\n", {"q", "x"}},
      {"\" keep  \",y", {" keep  ", "y"}},
      {"\"unterminated", {"unterminated"}},
      {std::string("a\0b,\"c\0d\"", 9), {"ab", "cd"}},
      {"a\r\n\x1a", {"a"}},
      {"a,b\x1a,c", {"a", "b"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReadItems(c.bytes), c.items) << Printable(c.bytes);
  }
}

TEST_F(ChannelsTest, ReadItemOnlyBlanksLeftIsPastTheEnd) {
  fs_.AddFile("/board/BBS/IN", "a,   ");
  channels_.OpenInput(1, "IN", "configuration file");
  EXPECT_EQ(channels_.ReadItem(1), "a");
  EXPECT_FALSE(channels_.AtEnd(1));
  EXPECT_EQ(RaisedBy([&] { channels_.ReadItem(1); }).number(), 62);
}

TEST_F(ChannelsTest, TextsLongerThanTheLimitAreOutOfStringSpace) {
  std::string longest(kMaxTextLength, 'x');
  EXPECT_EQ(ReadLines(longest + "\r\n"), Lines{longest});
  // Trailing blanks of an item are trimmed before the limit counts.
  EXPECT_EQ(ReadItems("y" + std::string(40000, ' ') + ",z"), (Lines{"y", "z"}));

  fs_.AddFile("/board/BBS/LONG", longest + "x\r\n");
  channels_.OpenInput(2, "LONG", "file list");
  RunError error = RaisedBy([&] { channels_.ReadLine(2); });
  EXPECT_EQ(error.number(), 14);
  EXPECT_EQ(error.detail(),
            "cannot read file list 'C:\\BBS\\LONG' (/board/BBS/LONG): a line is longer than 32767 "
            "bytes");
  channels_.CloseChannel(2);
  channels_.OpenInput(2, "LONG", "configuration file");
  EXPECT_EQ(RaisedBy([&] { channels_.ReadItem(2); }).number(), 14);
}

TEST_F(ChannelsTest, DataAfterEndMarkLooksPastTheCtrlZ) {
  struct Case {
    std::string bytes;
    bool data_after;
  };
  const Case cases[] = {
      {"a\r\n", false},
      {"a\r\n\x1a", false},
      {"a\r\n\x1a\x1a\r\n\n", false},
      {"a\x1a rest", true},
      {"a\r\n\x1a" + std::string(150000, '\n') + "x", true},
      {"a\r\n\x1a" + std::string(150000, '\r'), false},
  };
  for (const Case& c : cases) {
    fs_.AddFile("/board/BBS/IN", c.bytes);
    channels_.OpenInput(1, "IN", "file list");
    while (!channels_.AtEnd(1)) channels_.ReadLine(1);
    EXPECT_EQ(channels_.DataAfterEndMark(1), c.data_after) << Printable(c.bytes.substr(0, 12));
    EXPECT_TRUE(channels_.AtEnd(1));
    channels_.CloseChannel(1);
  }
}

TEST_F(ChannelsTest, InputIsReadInLargeBlocks) {
  std::string lines;
  for (int i = 0; i < 20000; ++i) lines += "FILE.ZIP   12345  01-02-93  A file\r\n";
  fs_.AddFile("/board/BBS/IN", lines);
  int before = fs_.ReadCalls();
  EXPECT_EQ(ReadLines(lines).size(), 20000u);
  EXPECT_LT(fs_.ReadCalls() - before, 20);
}

TEST_F(ChannelsTest, CheckpointRunsForEveryLineReadOrWritten) {
  struct Counter : Checkpoint {
    void Check() override { ++count; }
    int count = 0;
  } counter;
  Channels channels(paths_, &counter);
  fs_.AddFile("/board/BBS/IN", "a,b\r\nc\r\n");
  channels.OpenInput(1, "IN", "file");
  channels.ReadItem(1);
  channels.ReadLine(1);
  channels.OpenOutput(2, "OUT", "file");
  channels.WriteLine(2, "x");
  channels.WriteLine(2, "y");
  EXPECT_EQ(counter.count, 4);
}

TEST_F(ChannelsTest, ABreakAtTheCheckpointStopsTheRead) {
  struct Breaking : Checkpoint {
    void Check() override { throw BreakRequest(); }
  } breaking;
  Channels channels(paths_, &breaking);
  fs_.AddFile("/board/BBS/IN", "a\r\n");
  channels.OpenInput(1, "IN", "file");
  EXPECT_THROW(channels.ReadLine(1), BreakRequest);
}

TEST_F(ChannelsTest, OpeningErrorsHaveTheirNumbersAndDetails) {
  fs_.AddFile("/board/BBS/AREAS", "x");
  fs_.AddFile("/board/BBS/LOCKED", "x");
  fs_.AddFile("/board/BBS/BUSY", "x");
  fs_.AddDirectory("/board/BBS/SUB");
  faulty_.FailPath(FaultyFileSystem::Op::kOpenForReading, "LOCKED",
                   make_error_code(std::errc::permission_denied));
  faulty_.FailPath(FaultyFileSystem::Op::kOpenForReading, "BUSY",
                   make_error_code(std::errc::too_many_files_open));
  channels_.OpenInput(5, "AREAS", "area file");
  struct Case {
    int channel;
    std::string path;
    int number;
    std::string detail;
  };
  const Case cases[] = {
      {0, "AREAS", 52, "cannot open area file 'AREAS': channel 0 is not in 1 to 255"},
      {256, "AREAS", 52, "cannot open area file 'AREAS': channel 256 is not in 1 to 255"},
      {1, "", 52, "cannot open area file: the path is empty"},
      {5, "AREAS", 55,
       "cannot open area file 'AREAS': channel 5 is already open for area file 'C:\\BBS\\AREAS' "
       "(/board/BBS/AREAS)"},
      {1, "MISSING", 53,
       "cannot open area file 'C:\\BBS\\MISSING' (/board/BBS/MISSING): no such file; C: is /board"},
      {1, "SUB", 75, "cannot open area file 'C:\\BBS\\SUB' (/board/BBS/SUB): it is a directory"},
      {1, "LOCKED", 75,
       "cannot open area file 'C:\\BBS\\LOCKED' (/board/BBS/LOCKED): permission denied"},
      {1, "BUSY", 67,
       "cannot open area file 'C:\\BBS\\BUSY' (/board/BBS/BUSY): too many open files"},
  };
  for (const Case& c : cases) {
    RunError error = RaisedBy([&] { channels_.OpenInput(c.channel, c.path, "area file"); });
    EXPECT_EQ(error.number(), c.number) << c.path;
    EXPECT_EQ(error.detail(), c.detail) << c.path;
    EXPECT_EQ(error.site().operation, Operation::kOpenInput) << c.path;
    EXPECT_EQ(error.site().detail, static_cast<std::uint16_t>(c.channel)) << c.path;
  }
  // Errors of the path itself carry their reason.
  EXPECT_EQ(RaisedBy([&] { channels_.OpenInput(1, "NOWHERE\\X", "area file"); }).number(), 76);
  EXPECT_EQ(RaisedBy([&] { channels_.OpenInput(1, "A*B", "area file"); }).number(), 64);
  EXPECT_EQ(RaisedBy([&] { channels_.OpenInput(1, "Q:\\X", "area file"); }).number(), 68);
  EXPECT_FALSE(channels_.IsOpen(1));
}

// A path that cannot be opened says where it was read, the host path that
// was tried and, when it is not found, where its drive is; a missing
// directory is not a missing file, whichever way the file is opened.
TEST_F(ChannelsTest, OpeningErrorsSayWhereThePathWasReadAndWhereItWasLooked) {
  const std::string origin = "the area file path, counted item 3 of ZORVI.CFG";
  struct Case {
    std::string name;
    std::function<void()> open;
    int number;
    std::string detail;
  };
  const Case cases[] = {
      {"missing file",
       [&] { channels_.OpenInput(1, "Sysop An.n W", "area file", PathKind::kDos, origin); }, 53,
       "cannot open area file 'C:\\BBS\\SYSOP AN.N W' (/board/BBS/SYSOP AN.N W): no such file; "
       "read as " +
           origin + "; C: is /board"},
      {"missing directory",
       [&] { channels_.OpenInput(1, "\\Config\\Areas.dat", "area file", PathKind::kDos, origin); },
       76,
       "cannot open area file 'C:\\CONFIG\\AREAS.DAT' (/board/CONFIG/AREAS.DAT): no such directory "
       "'C:\\CONFIG'; read as " +
           origin + "; C: is /board"},
      {"records in a missing directory",
       [&] { channels_.OpenRecords(1, "GAMES\\DIR.IDX", 96, "directory index", "the index"); }, 76,
       "cannot open directory index 'C:\\BBS\\GAMES\\DIR.IDX' (/board/BBS/GAMES/DIR.IDX): no such "
       "directory 'C:\\BBS\\GAMES'; read as the index; C: is /board"},
      {"a bad name is not a question of the drive",
       [&] { channels_.OpenInput(1, "A*B", "area file", PathKind::kDos, origin); }, 64,
       "cannot open area file 'A*B': name part 'A*B' holds a wildcard; read as " + origin},
      {"a host path has no drive",
       [&] { channels_.OpenInput(1, "/board/nodir/x.cfg", "configuration file", PathKind::kHost); },
       76, "cannot open configuration file '/board/nodir/x.cfg': no such directory /board/nodir"},
  };
  for (const Case& c : cases) {
    RunError error = RaisedBy(c.open);
    EXPECT_EQ(error.number(), c.number) << c.name;
    EXPECT_EQ(error.detail(), c.detail) << c.name;
    EXPECT_FALSE(channels_.IsOpen(1)) << c.name;
  }
}

TEST_F(ChannelsTest, HostPathsAreOpenedAsGiven) {
  fs_.AddFile("/etc-board/zorvi.cfg", "site\r\n");
  channels_.OpenInput(1, "/etc-board/zorvi.cfg", "configuration file", PathKind::kHost);
  EXPECT_EQ(channels_.HostPath(1), "/etc-board/zorvi.cfg");
  EXPECT_EQ(channels_.ReadItem(1), "site");
  RunError error = RaisedBy([&] {
    channels_.OpenInput(2, "/etc-board/none.cfg", "configuration file", PathKind::kHost);
  });
  EXPECT_EQ(error.number(), 53);
  EXPECT_EQ(error.detail(), "cannot open configuration file '/etc-board/none.cfg': no such file");
}

TEST_F(ChannelsTest, OperationsOnTheWrongKindOfChannel) {
  fs_.AddFile("/board/BBS/IN", "x\r\n");
  channels_.OpenInput(1, "IN", "file list");
  channels_.OpenOutput(2, "OUT", "plain list");
  channels_.OpenRecords(3, "INDEX", 96, "directory index");
  struct Case {
    const char* name;
    std::function<void()> action;
    int number;
  };
  const Case cases[] = {
      {"WriteLine on input", [&] { channels_.WriteLine(1, "x"); }, 54},
      {"WriteLine on records", [&] { channels_.WriteLine(3, "x"); }, 54},
      {"AtEnd on output", [&] { channels_.AtEnd(2); }, 54},
      {"ReadLine on output", [&] { channels_.ReadLine(2); }, 62},
      {"ReadItem on output", [&] { channels_.ReadItem(2); }, 62},
      {"ReadLine on records", [&] { channels_.ReadLine(3); }, 54},
      {"ReadRecord on input", [&] { channels_.ReadRecord(1); }, 54},
      {"DeclareField on output", [&] { channels_.DeclareField(2, 4); }, 54},
      {"ReadLine on a closed channel", [&] { channels_.ReadLine(9); }, 52},
      {"WriteLine beyond 255", [&] { channels_.WriteLine(300, "x"); }, 52},
  };
  for (const Case& c : cases) EXPECT_EQ(RaisedBy(c.action).number(), c.number) << c.name;
  // CloseChannel of a channel never opened does nothing.
  channels_.CloseChannel(9);
  EXPECT_EQ(channels_.DosPath(2), "C:\\BBS\\OUT");
  EXPECT_EQ(channels_.HostPath(2), "/board/BBS/OUT");
}

TEST_F(ChannelsTest, ReadErrorsCloseTheChannel) {
  fs_.AddFile("/board/BBS/IN", "x\r\n");
  faulty_.FailPath(FaultyFileSystem::Op::kRead, "", make_error_code(std::errc::io_error));
  channels_.OpenInput(1, "IN", "file list");
  RunError error = RaisedBy([&] { channels_.ReadLine(1); });
  EXPECT_EQ(error.number(), 57);
  EXPECT_EQ(error.detail(),
            "cannot read file list 'C:\\BBS\\IN' (/board/BBS/IN): input/output error");
  EXPECT_FALSE(channels_.IsOpen(1));
}

// Reading a whole file with ReadEachLine.

// What reading a whole file gave: its lines and the error that stopped it.
struct LinesRead {
  Lines lines;
  int number = 0;
  std::string detail;
  Operation operation = Operation::kNone;
  bool operator==(const LinesRead&) const = default;
};

// Reads C:\BBS\IN by ReadEachLine or by the AtEnd and ReadLine loop; the
// nth read of the host file fails with an I/O error when fail_read is set.
LinesRead ReadWhole(MemoryFileSystem& memory, bool each, int fail_read) {
  FaultyFileSystem faulty(memory);
  if (fail_read > 0) {
    faulty.FailNth(FaultyFileSystem::Op::kRead, fail_read, make_error_code(std::errc::io_error));
  }
  DosPaths paths(faulty, {{'C', "/board"}});
  Channels channels(paths, nullptr);
  LinesRead read;
  try {
    channels.OpenInput(3, "C:\\BBS\\IN", "backup list");
    if (each) {
      channels.ReadEachLine(3, [&](std::string_view line) { read.lines.emplace_back(line); });
    } else {
      while (!channels.AtEnd(3)) read.lines.push_back(channels.ReadLine(3));
    }
  } catch (const RunError& error) {
    read.number = error.number();
    read.detail = error.detail();
    read.operation = error.site().operation;
  }
  return read;
}

TEST_F(ChannelsTest, ReadEachLineGivesTheLinesAndErrorsOfTheReadLineLoop) {
  const std::size_t block = TextInput::kBlockSize;
  // Short lines that fill the first block up to `before` bytes before its
  // end, the last of them ending there.
  auto up_to_edge = [&](std::size_t before) {
    const std::size_t size = block - before;
    std::string bytes;
    while (size - bytes.size() >= 84) bytes += std::string(40, 'a') + "\r\n";
    return bytes + std::string(size - bytes.size() - 2, 'a') + "\r\n";
  };
  const std::string longest(kMaxTextLength, 'x');
  struct Case {
    std::string name;
    std::string bytes;
    int fail_read = 0;
  };
  const Case cases[] = {
      {"every line end", "abc\r\nd\rab\n\rcd\r\n\r\r\nno line end"},
      {"NULs", std::string("a\0b\r\n\0\r\n\0", 9)},
      {"Ctrl-Z after a line", "last\r\n\x1a rest\r\n"},
      {"Ctrl-Z inside a line",
       "ab\x1a"
       "cd\r\n"},
      {"Ctrl-Z after a lone CR",
       "a\r\x1a"
       "b\r\n"},
      {"Ctrl-Z first",
       "\x1a"
       "abc"},
      {"empty", ""},
      {"CR LF across the block edge", up_to_edge(1) + "\r\nnext\r\n"},
      {"lone CR at the block's end", up_to_edge(1) + "\rnext\r\n"},
      {"NUL at the block's end", up_to_edge(1) + std::string("\0b\r\n", 4)},
      {"Ctrl-Z first in the next block", up_to_edge(0) + "\x1a"
                                                         "after"},
      {"line across the block edge", up_to_edge(30) + std::string(100, 'b') + "\r\ntail"},
      {"longest line in the block", longest + "\r\n" + longest + "\r"},
      {"too long in the block", longest + "x\r\nnext\r\n"},
      {"longest line across the edge", up_to_edge(2000) + longest + "\r\ntail\r\n"},
      {"too long across the edge", up_to_edge(2000) + longest + "x\r\n"},
      // The second host read fails: inside a line, or where AtEnd looks on.
      {"read fails inside a line", up_to_edge(30) + std::string(100, 'b') + "\r\n", 2},
      {"read fails at a line's start", up_to_edge(0) + "next\r\n", 2},
  };
  for (const Case& c : cases) {
    fs_.AddFile("/board/BBS/IN", c.bytes);
    const LinesRead each = ReadWhole(fs_, true, c.fail_read);
    const LinesRead loop = ReadWhole(fs_, false, c.fail_read);
    EXPECT_TRUE(each == loop) << c.name << ": " << each.lines.size() << " lines against "
                              << loop.lines.size() << ", error " << each.number << " "
                              << each.detail << " against " << loop.number << " " << loop.detail;
  }
  // The loop's own outcomes for the edge cases, so that both cannot be wrong alike.
  fs_.AddFile("/board/BBS/IN", up_to_edge(1) + "\r\nnext\r\n");
  EXPECT_EQ(ReadWhole(fs_, true, 0).lines.back(), "next");
  fs_.AddFile("/board/BBS/IN", longest + "x\r\n");
  EXPECT_EQ(ReadWhole(fs_, true, 0).number, 14);
  fs_.AddFile("/board/BBS/IN", up_to_edge(0) + "next\r\n");
  EXPECT_EQ(ReadWhole(fs_, true, 2).operation, Operation::kAtEnd);
  fs_.AddFile("/board/BBS/IN", up_to_edge(30) + std::string(100, 'b') + "\r\n");
  EXPECT_EQ(ReadWhole(fs_, true, 2).operation, Operation::kReadLine);
}

TEST_F(ChannelsTest, ReadEachLineRunsTheCheckpointOncePerBlock) {
  struct Counter : Checkpoint {
    void Check() override { ++count; }
    int count = 0;
  } counter;
  const std::string line = "FILE.ZIP   12345  01-02-93  A file\r\n";
  std::string bytes;
  while (bytes.size() < 3 * TextInput::kBlockSize) bytes += line;
  fs_.AddFile("/board/BBS/IN", bytes);
  Channels channels(paths_, &counter);
  channels.OpenInput(1, "IN", "file list");
  std::size_t lines = 0;
  channels.ReadEachLine(1, [&](std::string_view) { ++lines; });
  EXPECT_EQ(lines, bytes.size() / line.size());
  // Once for the first block and once for each block read after it.
  EXPECT_GE(counter.count, 3);
  EXPECT_LE(counter.count, 5);

  struct Breaking : Checkpoint {
    void Check() override { throw BreakRequest(); }
  } breaking;
  Channels stopped(paths_, &breaking);
  stopped.OpenInput(1, "IN", "file list");
  lines = 0;
  EXPECT_THROW(stopped.ReadEachLine(1, [&](std::string_view) { ++lines; }), BreakRequest);
  EXPECT_EQ(lines, 0u);
}

// Records.

// A file held by its handle is read from its start by each phase, whatever
// its name leads to meanwhile; a view of several ranges reads as one file.
TEST_F(ChannelsTest, AHeldFileIsReadThroughItsHandleWhateverItsNameLeadsTo) {
  fs_.AddFile("/board/BBS/LIST.BAK", "one\r\ntwo\r\n");
  FileInfo info;
  const HeldInput held = channels_.HoldInput(3, "LIST.BAK", "backup list", &info);
  EXPECT_EQ(held.dos, "C:\\BBS\\LIST.BAK");
  EXPECT_EQ(info.size, 10u);
  fs_.AddFile("/board/BBS/OTHER", "other\r\n");
  ASSERT_FALSE(fs_.Rename("/board/BBS/OTHER", "/board/BBS/LIST.BAK", RenameMode::kReplace));
  for (int pass = 0; pass < 2; ++pass) {
    channels_.OpenInput(3, held, "backup list");
    Lines lines;
    channels_.ReadEachLine(3, [&](std::string_view line) { lines.emplace_back(line); });
    channels_.CloseChannel(3);
    EXPECT_EQ(lines, (Lines{"one", "two"})) << "pass " << pass;
  }
  // Two ranges of the file read as one.
  HeldInput view = held;
  view.ranges.push_back({held.ranges[0].file, 5, 10});
  view.ranges[0].end = 5;
  channels_.OpenInput(3, view, "backup list");
  EXPECT_EQ(channels_.ReadLine(3), "one");
  EXPECT_EQ(channels_.ReadLine(3), "two");
  EXPECT_TRUE(channels_.AtEnd(3));
  channels_.CloseChannel(3);
  // Holding a file fails as opening it does.
  RunError error = RaisedBy([&] { channels_.HoldInput(3, "MISSING", "backup list"); });
  EXPECT_EQ(error.number(), 53);
  EXPECT_EQ(error.detail(),
            "cannot open backup list 'C:\\BBS\\MISSING' (/board/BBS/MISSING): no such file; C: is "
            "/board");
  EXPECT_EQ(error.site().detail, 3);
}

// A name resolved once is opened without being worked out again, and what
// its resolution found fails the open as the name's own open fails.
TEST_F(ChannelsTest, ANameResolvedBeforeOpensAsTheNameItselfDoes) {
  fs_.AddDirectory("/board/BBS/SUB");
  enum class Open { kHeld, kOutput, kRecords };
  struct Case {
    std::string name;
    Open open;
  };
  const Case cases[] = {
      {"MISSING", Open::kHeld},
      {"SUB", Open::kHeld},
      {"Q:\\LIST", Open::kHeld},
      {"BAD>NAME", Open::kHeld},
      {"", Open::kHeld},
      {"SUB", Open::kOutput},
      {"Q:\\LIST", Open::kOutput},
      {"NOSUCH\\LIST", Open::kOutput},
      {"", Open::kOutput},
      {"SUB", Open::kRecords},
      {"NOSUCH\\DIR", Open::kRecords},
      {"", Open::kRecords},
  };
  for (const Case& c : cases) {
    auto open = [&](auto path) {
      switch (c.open) {
        case Open::kHeld:
          channels_.HoldInput(2, path, "backup list");
          break;
        case Open::kOutput:
          channels_.OpenOutput(2, path, "colour list");
          break;
        case Open::kRecords:
          channels_.OpenRecords(2, path, 96, "directory index");
          break;
      }
    };
    const RunError by_name = RaisedBy([&] { open(std::string_view(c.name)); });
    const ResolvedPath resolved = paths_.Resolve(c.name);
    const RunError by_resolution = RaisedBy([&] { open(resolved); });
    EXPECT_EQ(by_resolution.number(), by_name.number()) << c.name;
    EXPECT_EQ(by_resolution.detail(), by_name.detail()) << c.name;
    EXPECT_EQ(by_resolution.site().operation, by_name.site().operation) << c.name;
    EXPECT_EQ(by_resolution.site().detail, 2) << c.name;
  }
  fs_.AddFile("/board/BBS/LIST.BAK", "old\r\n");
  const ResolvedPath list = paths_.Resolve("LIST");
  const ResolvedPath backup = paths_.Resolve("LIST.BAK");
  const int looked_up = faulty_.Calls(FaultyFileSystem::Op::kRealPath) +
                        faulty_.Calls(FaultyFileSystem::Op::kListDirectory);
  channels_.OpenOutput(2, list, "plain list");
  channels_.WriteLine(2, "new");
  channels_.CloseChannel(2);
  FileInfo info;
  const HeldInput held = channels_.HoldInput(3, backup, "backup list", &info);
  EXPECT_EQ(faulty_.Calls(FaultyFileSystem::Op::kRealPath) +
                faulty_.Calls(FaultyFileSystem::Op::kListDirectory),
            looked_up);
  EXPECT_EQ(fs_.Contents("/board/BBS/LIST"), "new\r\n");
  EXPECT_EQ(held.dos, "C:\\BBS\\LIST.BAK");
  EXPECT_EQ(info.size, 5u);
}

TEST_F(ChannelsTest, MissingRecordsFileIsCreatedEmpty) {
  channels_.OpenRecords(1, "DIR", 96, "directory index");
  EXPECT_EQ(fs_.Contents("/board/BBS/DIR"), "");
  RecordField field = channels_.DeclareField(1, 96);
  EXPECT_FALSE(channels_.AtEnd(1));
  channels_.ReadRecord(1);
  EXPECT_EQ(channels_.Field(field), std::string(96, '\0'));
  EXPECT_TRUE(channels_.AtEnd(1));
}

TEST_F(ChannelsTest, ShortLastRecordIsFilledWithNul) {
  const std::string a(96, 'a'), b(96, 'b');
  struct Case {
    std::string bytes;
    int full_records;
    std::string last;  // the record read after the full ones
  };
  const Case cases[] = {
      {a + b, 2, std::string(96, '\0')},
      {a + "WXYZ", 1, "WXYZ" + std::string(92, '\0')},
      {a, 1, std::string(96, '\0')},
  };
  for (const Case& c : cases) {
    const std::string& bytes = c.bytes;
    fs_.AddFile("/board/BBS/DIR", bytes);
    channels_.OpenRecords(1, "DIR", 96, "directory index");
    RecordField path = channels_.DeclareField(1, 30);
    RecordField rest = channels_.DeclareField(1, 66);
    std::vector<std::string> records;
    do {
      channels_.ReadRecord(1);
      records.push_back(std::string(channels_.Field(path)) + std::string(channels_.Field(rest)));
    } while (!channels_.AtEnd(1));
    ASSERT_EQ(records.size(), static_cast<std::size_t>(c.full_records + 1)) << c.bytes.size();
    for (int i = 0; i < c.full_records; ++i) {
      EXPECT_EQ(records[i], c.bytes.substr(96 * i, 96)) << c.bytes.size() << " record " << i;
    }
    EXPECT_EQ(records.back(), c.last) << c.bytes.size();
    channels_.CloseChannel(1);
  }
}

TEST_F(ChannelsTest, RecordErrors) {
  fs_.AddFile("/board/BBS/DIR", std::string(96, 'x'));
  fs_.SetReadOnly("/board/BBS/DIR");
  channels_.OpenRecords(1, "DIR", 96, "directory index");  // read-only is readable
  channels_.DeclareField(1, 90);
  EXPECT_EQ(RaisedBy([&] { channels_.DeclareField(1, 7); }).number(), 50);
  channels_.DeclareField(1, 6);
  EXPECT_EQ(RaisedBy([&] { channels_.OpenRecords(2, "DIR", 0, "index"); }).number(), 5);
  EXPECT_EQ(RaisedBy([&] { channels_.OpenRecords(2, "NONE\\DIR", 96, "index"); }).number(), 76);
  EXPECT_FALSE(fs_.Exists("/board/BBS/NONE"));
  fs_.AddDirectory("/board/RO");
  fs_.SetReadOnly("/board/RO");
  RunError error = RaisedBy([&] { channels_.OpenRecords(2, "\\RO\\DIR", 96, "index"); });
  EXPECT_EQ(error.number(), 75);
  EXPECT_EQ(error.detail(), "cannot create index 'C:\\RO\\DIR' (/board/RO/DIR): permission denied");
}

// Output.

TEST_F(ChannelsTest, OutputReplacesTheTargetOnlyAtClose) {
  fs_.AddFile("/board/BBS/LIST", "old list\r\n");
  channels_.OpenOutput(2, "list", "plain list");
  channels_.WriteLine(2, "\x1b[0m\x1anew");
  EXPECT_EQ(fs_.Contents("/board/BBS/LIST"), "old list\r\n");
  channels_.CloseChannel(2);
  EXPECT_EQ(fs_.Contents("/board/BBS/LIST"), "\x1b[0m\x1anew\r\n");
  EXPECT_EQ(fs_.Files(), Lines{"/board/BBS/LIST"});
  EXPECT_EQ(fs_.OpenHandles(), 0);
}

TEST_F(ChannelsTest, OutputOfANewFileUsesTheUpperCaseName) {
  channels_.OpenOutput(2, "dir.tem", "work file");
  channels_.WriteLine(2, "x");
  channels_.CloseAll();
  EXPECT_EQ(fs_.Contents("/board/BBS/DIR.TEM"), "x\r\n");
}

TEST_F(ChannelsTest, ClosingWithoutWritingLeavesTheFileEmpty) {
  fs_.AddFile("/board/BBS/LIST", "old");
  channels_.OpenOutput(2, "LIST", "plain list");
  channels_.CloseChannel(2);
  EXPECT_EQ(fs_.Contents("/board/BBS/LIST"), "");
}

TEST_F(ChannelsTest, DiscardLeavesEveryTargetAsItWas) {
  fs_.AddFile("/board/BBS/LIST", "old");
  {
    Channels channels(paths_, nullptr);
    channels.OpenOutput(2, "LIST", "plain list");
    channels.OpenOutput(4, "LISTG", "colour list");
    channels.WriteLine(2, std::string(200000, 'n'));
    channels.WriteLine(4, "n");
    channels.DiscardAll();
    EXPECT_FALSE(channels.IsOpen(2));
    channels.OpenOutput(2, "LIST", "plain list");
    channels.WriteLine(2, "n");
  }  // the destructor discards too
  EXPECT_EQ(fs_.Files(), Lines{"/board/BBS/LIST"});
  EXPECT_EQ(fs_.Contents("/board/BBS/LIST"), "old");
}

TEST_F(ChannelsTest, ReplacedFileKeepsPermissionsAndOwner) {
  fs_.AddFile("/board/BBS/LIST", "old");
  fs_.SetMode("/board/BBS/LIST", 0640);
  FileInfo before = fs_.Info("/board/BBS/LIST");
  channels_.OpenOutput(2, "LIST", "plain list");
  channels_.WriteLine(2, "new");
  channels_.CloseChannel(2);
  FileInfo after = fs_.Info("/board/BBS/LIST");
  EXPECT_EQ(after.mode, 0640u);
  EXPECT_EQ(after.owner, before.owner);
  EXPECT_EQ(after.group, before.group);
}

TEST_F(ChannelsTest, OnlyALeftoverThatNoLiveRunHoldsIsRemoved) {
  // Left by killed runs, of an earlier version and of this one.
  fs_.AddFile("/board/BBS/.LIST.zorvi-new", "from a killed run");
  fs_.AddFile("/board/BBS/.LIST.5e1f00aa.zorvi-new", "from a killed run");
  // Not a leftover of this target, or not of this shape.
  fs_.AddFile("/board/BBS/.OTHER.zorvi-new", "another target's");
  fs_.AddFile("/board/BBS/.LIST.a-b.zorvi-new", "not ours");
  // Being written by a run that is still alive.
  std::unique_ptr<WritableFile> live;
  std::unique_ptr<FileLock> held;
  ASSERT_FALSE(fs_.CreateNew("/board/BBS/.LIST.77aa.zorvi-new", &live, &held));
  channels_.OpenOutput(2, "LIST", "plain list");
  channels_.WriteLine(2, "new");
  channels_.CloseChannel(2);
  EXPECT_EQ(fs_.Contents("/board/BBS/LIST"), "new\r\n");
  EXPECT_EQ(fs_.Files(), (Lines{"/board/BBS/.LIST.77aa.zorvi-new", "/board/BBS/.LIST.a-b.zorvi-new",
                                "/board/BBS/.OTHER.zorvi-new", "/board/BBS/LIST"}));
}

TEST_F(ChannelsTest, TemporaryNamesDifferFromRunToRun) {
  channels_.OpenOutput(2, "LIST", "plain list");
  channels_.OpenOutput(3, "LISTG", "colour list");
  const std::vector<std::string> files = fs_.Files();
  ASSERT_EQ(files.size(), 2u);
  EXPECT_TRUE(files[0].starts_with("/board/BBS/.LIST.")) << files[0];
  EXPECT_TRUE(files[0].ends_with(".zorvi-new")) << files[0];
  EXPECT_TRUE(OutputFile::IsTemporaryFor(files[0].substr(11), "LIST")) << files[0];
  EXPECT_FALSE(OutputFile::IsTemporaryFor(files[1].substr(11), "LIST")) << files[1];
  channels_.DiscardAll();
  EXPECT_EQ(fs_.Files(), Lines{});
}

TEST_F(ChannelsTest, OutputOpeningErrors) {
  fs_.AddFile("/board/BBS/RO", "kept");
  fs_.SetReadOnly("/board/BBS/RO");
  fs_.AddFile("/board/BBS/LIST", "x");
  fs_.AddDirectory("/board/BBS/SUB");
  fs_.AddDirectory("/board/LOCKED");
  fs_.SetReadOnly("/board/LOCKED");
  channels_.OpenInput(1, "LIST", "backup list");
  struct Case {
    std::string path;
    int number;
    std::string detail;
  };
  const Case cases[] = {
      {"RO", 75,
       "cannot create plain list 'C:\\BBS\\RO' (/board/BBS/RO): it is read-only (mode 0444)"},
      {"LIST", 55,
       "cannot create plain list 'C:\\BBS\\LIST' (/board/BBS/LIST): it is already open on "
       "channel 1"},
      {"SUB", 75, "cannot open plain list 'C:\\BBS\\SUB' (/board/BBS/SUB): it is a directory"},
      {"\\LOCKED\\NEW", 75,
       "cannot create plain list 'C:\\LOCKED\\NEW' (/board/LOCKED/NEW): cannot make "
       "/board/LOCKED/.NEW.*.zorvi-new: permission denied"},
      {"NONE\\LIST", 76, ""},
  };
  for (const Case& c : cases) {
    RunError error = RaisedBy([&] { channels_.OpenOutput(2, c.path, "plain list"); });
    EXPECT_EQ(error.number(), c.number) << c.path;
    if (const std::size_t token = c.detail.find('*'); token != std::string::npos) {
      // The temporary name holds a token of the run.
      EXPECT_TRUE(error.detail().starts_with(c.detail.substr(0, token))) << error.detail();
      EXPECT_TRUE(error.detail().ends_with(c.detail.substr(token + 1))) << error.detail();
    } else if (!c.detail.empty()) {
      EXPECT_EQ(error.detail(), c.detail) << c.path;
    }
    EXPECT_EQ(error.site().operation, Operation::kOpenOutput) << c.path;
    EXPECT_FALSE(channels_.IsOpen(2)) << c.path;
  }
  EXPECT_EQ(fs_.Contents("/board/BBS/RO"), "kept");
  EXPECT_EQ(fs_.Files(), (Lines{"/board/BBS/LIST", "/board/BBS/RO"}));
}

TEST_F(ChannelsTest, FailedWriteKeepsTheTargetAndRemovesTheTemporaryFile) {
  fs_.AddFile("/board/BBS/LISTG", "old colour list");
  faulty_.SetSpaceLimit(1000);
  channels_.OpenOutput(4, "LISTG", "colour list");
  RunError error = RaisedBy([&] {
    for (int i = 0; i < 10000; ++i) channels_.WriteLine(4, "a line of the colour list");
  });
  EXPECT_EQ(error.number(), 61);
  EXPECT_EQ(error.detail(),
            "cannot write colour list 'C:\\BBS\\LISTG' (/board/BBS/LISTG): no space left on the "
            "disk");
  EXPECT_EQ(error.site().operation, Operation::kWriteLine);
  EXPECT_EQ(error.site().detail, 4);
  EXPECT_FALSE(channels_.IsOpen(4));
  EXPECT_EQ(fs_.Contents("/board/BBS/LISTG"), "old colour list");
  EXPECT_EQ(fs_.Files(), Lines{"/board/BBS/LISTG"});
}

TEST_F(ChannelsTest, FailedCloseKeepsTheTarget) {
  struct Case {
    FaultyFileSystem::Op fault;
    std::errc error;
    int number;
  };
  const Case cases[] = {
      {FaultyFileSystem::Op::kWrite, std::errc::no_space_on_device, 61},
      {FaultyFileSystem::Op::kClose, std::errc::io_error, 57},
      {FaultyFileSystem::Op::kRename, std::errc::permission_denied, 75},
      {FaultyFileSystem::Op::kRename, std::errc::no_such_file_or_directory, 75},
      {FaultyFileSystem::Op::kCopyPermissions, std::errc::operation_not_permitted, 75},
  };
  for (const Case& c : cases) {
    fs_.AddFile("/board/BBS/LIST", "old");
    channels_.OpenOutput(2, "LIST", "plain list");
    channels_.WriteLine(2, "new");
    faulty_.FailPath(c.fault, "", make_error_code(c.error));
    RunError error = RaisedBy([&] { channels_.CloseChannel(2); });
    faulty_.Reset();
    EXPECT_EQ(error.number(), c.number) << static_cast<int>(c.fault);
    EXPECT_EQ(error.site().operation, Operation::kCloseChannel);
    EXPECT_FALSE(channels_.IsOpen(2));
    EXPECT_EQ(fs_.Contents("/board/BBS/LIST"), "old") << static_cast<int>(c.fault);
    EXPECT_EQ(fs_.Files(), Lines{"/board/BBS/LIST"}) << static_cast<int>(c.fault);
  }
}

TEST_F(ChannelsTest, CloseAllClosesEveryChannelAndRaisesTheFirstFailure) {
  fs_.AddFile("/board/BBS/IN", "x");
  channels_.OpenInput(1, "IN", "file list");
  channels_.OpenOutput(2, "A", "plain list");
  channels_.OpenOutput(3, "B", "colour list");
  channels_.WriteLine(2, "a");
  channels_.WriteLine(3, "b");
  faulty_.FailPath(FaultyFileSystem::Op::kRename, "A",
                   make_error_code(std::errc::permission_denied));
  EXPECT_EQ(RaisedBy([&] { channels_.CloseAll(); }).number(), 75);
  for (int channel : {1, 2, 3}) EXPECT_FALSE(channels_.IsOpen(channel)) << channel;
  EXPECT_EQ(fs_.Contents("/board/BBS/B"), "b\r\n");
  EXPECT_FALSE(fs_.Exists("/board/BBS/A"));
}

}  // namespace
}  // namespace zorvi
