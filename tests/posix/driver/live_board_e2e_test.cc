// The real binary on a live board: other runs, a board that appends to a list
// while it is regenerated, names that collide, links, files that are not
// regular files, limits, permissions and closed standard streams. Whatever
// happens, no list loses an entry, nothing is written outside the drives,
// and a run that cannot do its work safely says so in its exit status.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "lists/header.h"
#include "posix/testing/child_process.h"
#include "testing/board_bytes.h"
#include "testing/board_dir.h"
#include "testing/small_board.h"

namespace zorvi {
namespace {

namespace fs = std::filesystem;

// Entry lines outside the header box (whose lines begin with box bytes).
int EntryLines(const std::string& list) {
  int count = 0;
  for (const std::string& line : CrLfLines(list)) {
    if (!line.empty() && static_cast<unsigned char>(line[0]) >= 0x80) continue;
    if (line.size() >= 20 && line[17] >= '0' && line[17] <= '9') ++count;
  }
  return count;
}

bool IsHeader(const std::string& list) { return list.starts_with("\xC9\xCD\xCD"); }

// The configuration, and one area with its uploads list path and the list
// paths of its index. The configuration names the area file by its full DOS
// path, and the area file names the index and the uploads list the same
// way, so the board runs alike from its root and, with --drive C:=.., from
// its WORK directory.
void WriteBoard(const BoardDir& board, const std::string& uploads,
                const std::vector<std::string>& lists = {"\\UTILS\\DOS"}) {
  SmallBoard small;
  small.AreaFileAt("\\CONFIG\\AREAS.DAT").Area("Utils", uploads, "\\UTILS\\DIR.IDX").Index("");
  for (const std::string& list : lists) small.Listed(list, "Tools");
  small.WriteTo(board);
}

class LiveBoardTest : public ::testing::Test {
 protected:
  LiveBoardTest() {
    fs::create_directories(board_.root() / "WORK");
    WriteBoard(board_, "\\UTILS\\UPLOADS");
  }

  std::string Host(const std::string& relative) const {
    return (board_.root() / relative).string();
  }

  // A directory beside the board, outside every drive.
  fs::path Outside() {
    if (outside_.empty()) {
      outside_ = board_.root().string() + ".outside";
      fs::create_directories(outside_);
    }
    return outside_;
  }

  ~LiveBoardTest() override {
    std::error_code error;
    if (!outside_.empty()) fs::remove_all(outside_, error);
  }

  void ExpectNoTemporaryFile() {
    for (const std::string& file : board_.Files()) {
      EXPECT_EQ(file.find(".zorvi-new"), std::string::npos) << "left " << file;
    }
  }

  BoardDir board_;
  fs::path outside_;
};

// ---------------------------------------------------------------------------
// One run per board, from whatever directory.

struct Start {
  const char* name;
  const char* directory;
  std::vector<std::string> arguments;
};

const std::vector<Start>& Starts() {
  static const std::vector<Start> starts = {
      {"from the board's root", ".", {"ZORVI.CFG"}},
      {"from another directory with a drive mapping", "WORK", {"--drive", "C:=..", "../ZORVI.CFG"}},
  };
  return starts;
}

TEST_F(LiveBoardTest, TheLockBelongsToTheBoardWhicheverDirectoryARunStartsIn) {
  board_.Write("UTILS/DOS", Entries("A", 3));
  for (const Start& start : Starts()) {
    SCOPED_TRACE(start.name);
    // flock(1) holds the board's lock as a first run would.
    const ProcessResult result = board_.Run(start.arguments, start.directory,
                                            "flock " + ShellQuote(Host("CONFIG/ZORVI.LCK")));
    EXPECT_EQ(result.status, 75) << result.err;
    EXPECT_NE(result.err.find("another run holds the board"), std::string::npos) << result.err;
    EXPECT_TRUE(board_.Read("UTILS/DOS") == Entries("A", 3)) << "changed";
    EXPECT_FALSE(board_.Exists("UTILS/DOS.BAK"));
  }
  // Two boards run from one directory would share its work file.
  const ProcessResult shared =
      board_.Run(Starts()[1].arguments, "WORK", "flock " + ShellQuote(Host("WORK/ZORVI.LCK")));
  EXPECT_EQ(shared.status, 75) << shared.err;
  EXPECT_TRUE(board_.Read("UTILS/DOS") == Entries("A", 3)) << "changed";
}

TEST_F(LiveBoardTest, TwoRunsAtOnceFromDifferentDirectoriesKeepEveryEntry) {
  board_.Write("UTILS/DOS", Entries("A", 60000));
  const fs::path out = board_.root().string() + ".out";
  const fs::path err = board_.root().string() + ".err";
  for (int round = 0; round < 4; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    ChildProcess first({ZORVI_BINARY, "ZORVI.CFG"}, board_.root(), out, err);
    ChildProcess second({ZORVI_BINARY, "--drive", "C:=..", "../ZORVI.CFG"}, board_.root() / "WORK",
                        out.string() + "2", err.string() + "2");
    const int a = first.Wait().Combined();
    const int b = second.Wait().Combined();
    EXPECT_TRUE((a == 0 || a == 75) && (b == 0 || b == 75)) << a << " " << b;
    const std::string list = board_.Read("UTILS/DOS");
    EXPECT_EQ(EntryLines(list), 60000);
    EXPECT_EQ(OnlineFiles(list), 60000);
    EXPECT_EQ(EntryLines(board_.Read("UTILS/DOS.BAK")), 60000);
  }
  std::error_code error;
  for (const fs::path& path :
       {out, err, fs::path(out.string() + "2"), fs::path(err.string() + "2")})
    fs::remove(path, error);
  ExpectNoTemporaryFile();
}

TEST_F(LiveBoardTest, ALockThatCannotBeTakenStopsTheRunBeforeAnythingChanges) {
  struct Case {
    const char* name;
    void (*make)(const fs::path& lock);
  };
  const Case cases[] = {
      {"a directory", [](const fs::path& lock) { fs::create_directory(lock); }},
      {"a dangling symbolic link",
       [](const fs::path& lock) { fs::create_symlink("NOWHERE/ZORVI.LCK", lock); }},
  };
  board_.Write("UTILS/DOS", Entries("A", 3));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path lock = board_.root() / "CONFIG" / "ZORVI.LCK";
    c.make(lock);
    const ProcessResult result = board_.Run({"ZORVI.CFG"});
    EXPECT_EQ(result.status, 1) << result.err;
    EXPECT_NE(result.err.find("ZORVI.LCK"), std::string::npos) << result.err;
    EXPECT_EQ(result.err.find("going on without it"), std::string::npos) << result.err;
    EXPECT_TRUE(board_.Read("UTILS/DOS") == Entries("A", 3)) << "changed";
    EXPECT_FALSE(board_.Exists("UTILS/DOS.BAK"));
    EXPECT_FALSE(board_.Exists("UTILS/DOSG"));
    EXPECT_FALSE(board_.Exists("DIR.TEM"));
    fs::remove(lock);
  }
}

TEST_F(LiveBoardTest, NoLockFileIsLeftBehind) {
  board_.Write("UTILS/DOS", Entries("A", 3));
  for (const Start& start : Starts()) {
    SCOPED_TRACE(start.name);
    const ProcessResult result = board_.Run(start.arguments, start.directory);
    EXPECT_EQ(result.status, 0) << result.err;
  }
  // A mistyped area file path stops the run once it holds the lock.
  board_.Write("ZORVI.CFG", "Owl BBS\r\nx1\r\n\\CONFIG\\AREAS.DAX\r\nSCAN:X\r\n");
  EXPECT_EQ(board_.Run({"ZORVI.CFG"}).status, 1);
  for (const std::string& file : board_.Files()) {
    EXPECT_FALSE(file.ends_with("ZORVI.LCK")) << file;
  }
}

TEST_F(LiveBoardTest, OnlyALeftoverThatNoLiveRunHoldsIsRemoved) {
  board_.Write("UTILS/DOS", Entries("A", 3));
  // Left by killed runs: one of an earlier version and one of this one.
  board_.Write("UTILS/.DOS.zorvi-new", "half");
  board_.Write("UTILS/.DOSG.4242k3j2.zorvi-new", "half");
  // Held by a run that is still writing it.
  board_.Write("UTILS/.DOS.777.live.zorvi-new", "being written");
  const ProcessResult result =
      board_.Run({"ZORVI.CFG"}, ".", "flock " + ShellQuote(Host("UTILS/.DOS.777.live.zorvi-new")));
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_FALSE(board_.Exists("UTILS/.DOS.zorvi-new"));
  EXPECT_FALSE(board_.Exists("UTILS/.DOSG.4242k3j2.zorvi-new"));
  EXPECT_EQ(board_.Read("UTILS/.DOS.777.live.zorvi-new"), "being written");
}

// ---------------------------------------------------------------------------
// The board appends to a list while a run regenerates it.

TEST_F(LiveBoardTest, AnEntryTheBoardAppendsDuringARunIsNeverLost) {
#ifdef NDEBUG
  constexpr int kEntries = 60000;
#else
  constexpr int kEntries = 20000;
#endif
  board_.Write("UTILS/DOS", Entries("A", kEntries));
  const std::string list_path = Host("UTILS/DOS");
  const fs::path out = board_.root().string() + ".out";
  const fs::path err = board_.root().string() + ".err";
  int appended = 0;
  for (int round = 0; round < 8; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    std::atomic<bool> running{true};
    ChildProcess run({ZORVI_BINARY, "ZORVI.CFG"}, board_.root(), out, err);
    // The board adds an upload now and then, as a caller's upload does: open
    // for appending, one entry, close.
    std::thread board([&] {
      for (int burst = 0; running && burst < 6; ++burst) {
        const std::string entry = Entry("UP" + std::to_string(appended) + ".ZIP", 77777);
        const int fd = ::open(list_path.c_str(), O_WRONLY | O_APPEND);
        if (fd >= 0) {
          if (::write(fd, entry.data(), entry.size()) == static_cast<ssize_t>(entry.size())) {
            ++appended;
          }
          ::close(fd);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(round * 4 + 2));
      }
    });
    const int status = run.Wait().Combined();
    running = false;
    board.join();
    EXPECT_TRUE(status == 0 || status == 3) << status << " " << ReadFileBytes(err);
    const std::string list = board_.Read("UTILS/DOS");
    for (int i = 0; i < appended; ++i) {
      const std::string name = "UP" + std::to_string(i) + ".ZIP ";
      ASSERT_NE(list.find(name), std::string::npos) << name << " is lost";
      EXPECT_EQ(list.find(name), list.rfind(name)) << name << " is there twice";
    }
  }
  ASSERT_GT(appended, 0);
  const ProcessResult last = board_.Run({"ZORVI.CFG"});
  EXPECT_EQ(last.status, 0) << last.err;
  const std::string list = board_.Read("UTILS/DOS");
  EXPECT_EQ(EntryLines(list), kEntries + appended);
  EXPECT_EQ(OnlineFiles(list), kEntries + appended);
  std::error_code error;
  fs::remove(out, error);
  fs::remove(err, error);
  ExpectNoTemporaryFile();
}

// ---------------------------------------------------------------------------
// A backup or colour list never overwrites a list.

TEST_F(LiveBoardTest, AColourListThatWouldBeAnotherListLeavesBothAlone) {
  struct Case {
    const char* name;
    std::vector<std::string> lists;
    std::string guarded;  // the other list, which the colour list would overwrite
    std::string left;     // the list left untouched
  };
  const Case cases[] = {
      {"a colour name cut to 8.3",
       {"\\UTILS\\DISKTOOL", "\\UTILS\\DISKTOOL.G"},
       "UTILS/DISKTOOL.G",
       "UTILS/DISKTOOL"},
      {"a list named before the one it collides with",
       {"\\UTILS\\UTILSG", "\\UTILS\\UTILS"},
       "UTILS/UTILSG",
       "UTILS/UTILS"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BoardDir board;
    WriteBoard(board, "", c.lists);
    board.Write(c.guarded, Entries("G", 2));
    board.Write(c.left, Entries("L", 3));
    for (int run = 0; run < 2; ++run) {
      const ProcessResult result = board.Run({"ZORVI.CFG"});
      EXPECT_EQ(result.status, 3) << result.err;
      const std::string dos_name = c.left.substr(c.left.find('/') + 1);
      EXPECT_NE(result.err.find(dos_name + "' left untouched"), std::string::npos) << result.err;
      EXPECT_TRUE(board.Read(c.left) == Entries("L", 3)) << "changed";
      EXPECT_FALSE(board.Exists(c.left + ".BAK"));
      const std::string guarded = board.Read(c.guarded);
      EXPECT_EQ(EntryLines(guarded), 2) << guarded;
      EXPECT_EQ(guarded.find("\x1b["), std::string::npos) << "a colour list took its place";
      if (board.Exists(c.guarded + ".BAK")) {
        EXPECT_EQ(board.Read(c.guarded + ".BAK").find("\x1b["), std::string::npos);
      }
    }
  }
}

TEST_F(LiveBoardTest, AColourListTargetThatIsSomeOtherFileIsNotOverwritten) {
  board_.Write("UTILS/DOS", Entries("A", 3));
  board_.Write("UTILS/DOSG", "The sysop's notes\r\n");
  const ProcessResult result = board_.Run({"ZORVI.CFG"});
  EXPECT_EQ(result.status, 3) << result.err;
  EXPECT_NE(result.err.find("DOS' left untouched"), std::string::npos) << result.err;
  EXPECT_EQ(board_.Read("UTILS/DOSG"), "The sysop's notes\r\n");
  EXPECT_TRUE(board_.Read("UTILS/DOS") == Entries("A", 3)) << "changed";

  // An empty file and an earlier colour list are taken over as before.
  board_.Write("UTILS/DOSG", "");
  EXPECT_EQ(board_.Run({"ZORVI.CFG"}).status, 0);
  EXPECT_EQ(board_.Run({"ZORVI.CFG"}).status, 0);
  EXPECT_EQ(EntryLines(board_.Read("UTILS/DOS")), 3);
}

TEST_F(LiveBoardTest, AnUploadsPathWithTrailingBlanksNamesItsBackupAndColourListWithoutThem) {
  WriteBoard(board_, "\\UTILS\\UPLOADS   ");
  board_.Write("UTILS/UPLOADS", Entries("U", 2));
  const ProcessResult result = board_.Run({"ZORVI.CFG"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_TRUE(IsHeader(board_.Read("UTILS/UPLOADS")));
  EXPECT_TRUE(board_.Read("UTILS/UPLOADS.BAK") == Entries("U", 2)) << "changed";
  EXPECT_TRUE(board_.Exists("UTILS/UPLOADSG"));
  for (const std::string& file : board_.Files()) {
    EXPECT_EQ(file.find(' '), std::string::npos) << file;
  }
}

// ---------------------------------------------------------------------------
// Links and file identity.

// A path of more than 64 characters, where the old backup is not deleted
// before the copy.
constexpr char kDeepDos[] =
    "\\UTILS\\AREA0001\\SUBDIR02\\SUBDIR03\\SUBDIR04\\SUBDIR05\\SUBDIR06\\UPLOADS";
constexpr char kDeepHost[] = "UTILS/AREA0001/SUBDIR02/SUBDIR03/SUBDIR04/SUBDIR05/SUBDIR06/UPLOADS";

TEST_F(LiveBoardTest, ABackupNameThatIsAHardLinkNeverEmptiesWhatItLinksTo) {
  static_assert(sizeof(kDeepDos) - 1 + 4 > 64);
  WriteBoard(board_, kDeepDos);
  const std::string deep = kDeepHost;
  // The backup name of one list is a second name of the list itself, that of
  // the other a second name of the operator's own file.
  board_.Write(deep, Entries("U", 4));
  fs::create_hard_link(board_.root() / deep, board_.root() / (deep + ".BAK"));
  board_.Write("UTILS/DOS", Entries("A", 3));
  board_.Write("KEEP", "The operator's file\r\n");
  fs::create_hard_link(board_.root() / "KEEP", board_.root() / "UTILS/DOS.BAK");

  const ProcessResult result = board_.Run({"ZORVI.CFG"});
  EXPECT_EQ(result.status, 3) << result.err;
  EXPECT_NE(result.err.find("UPLOADS' left untouched"), std::string::npos) << result.err;
  EXPECT_TRUE(board_.Read(deep) == Entries("U", 4)) << "changed";
  EXPECT_EQ(board_.Read("KEEP"), "The operator's file\r\n");
  EXPECT_TRUE(board_.Read("UTILS/DOS.BAK") == Entries("A", 3)) << "changed";
  EXPECT_EQ(OnlineFiles(board_.Read("UTILS/DOS")), 3);
}

// Whether the tests can run the binary as an unprivileged user.
bool CanRunAsNobody() {
  return ::geteuid() == 0 && std::system("setpriv --version >/dev/null 2>&1") == 0;
}

constexpr char kAsNobody[] = "setpriv --reuid=65534 --regid=65534 --clear-groups";

// Gives a tree to the unprivileged user.
void GiveToNobody(const fs::path& root) {
  const std::string command = "chown -R 65534:65534 " + ShellQuote(root.string());
  ASSERT_EQ(std::system(command.c_str()), 0);
}

TEST_F(LiveBoardTest, ASymbolicLinkAtAWrittenNameIsFollowedOnlyInsideTheDrive) {
  struct User {
    const char* name;
    bool nobody;
  };
  for (const User user : {User{"as root", false}, User{"as an unprivileged user", true}}) {
    SCOPED_TRACE(user.name);
    if (user.nobody && !CanRunAsNobody()) {
      std::cout << "[  SKIPPED ] no unprivileged run: the tests do not run as root\n";
      continue;
    }
    BoardDir board;
    WriteBoard(board, "\\UTILS\\UPLOADS");
    board.Write("UTILS/DOS", Entries("A", 3));
    board.Write("UTILS/UPLOADS", Entries("U", 2));
    const fs::path outside = board.root().string() + ".outside";
    fs::create_directories(outside);
    fs::create_directories(board.root() / "ARCHIVE");
    // Dangling: one leaves the drive, one stays inside it.
    fs::create_symlink(outside / "STOLEN", board.root() / "UTILS/DOS.BAK");
    fs::create_symlink("../ARCHIVE/UPLOADS.OLD", board.root() / "UTILS/UPLOADS.BAK");
    if (user.nobody) {
      GiveToNobody(board.root());
      GiveToNobody(outside);
    }
    const ProcessResult result = board.Run({"ZORVI.CFG"}, ".", user.nobody ? kAsNobody : "");
    EXPECT_EQ(result.status, 3) << result.out << result.err;
    EXPECT_NE(result.err.find("DOS' left untouched"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("outside drive C:"), std::string::npos) << result.err;
    EXPECT_FALSE(fs::exists(outside / "STOLEN"));
    EXPECT_TRUE(fs::is_empty(outside));
    EXPECT_TRUE(board.Read("UTILS/DOS") == Entries("A", 3)) << "changed";
    EXPECT_TRUE(fs::is_symlink(board.root() / "UTILS/DOS.BAK"));
    // The link inside the drive is followed: the backup is made at its target.
    EXPECT_TRUE(board.Read("ARCHIVE/UPLOADS.OLD") == Entries("U", 2)) << "changed";
    EXPECT_TRUE(fs::is_symlink(board.root() / "UTILS/UPLOADS.BAK"));
    EXPECT_TRUE(IsHeader(board.Read("UTILS/UPLOADS")));
    std::error_code error;
    fs::remove_all(outside, error);
  }
}

TEST_F(LiveBoardTest, ALinkAtAWrittenNameNeverReplacesAFileTheRunUses) {
  struct Case {
    const char* name;
    const char* link;    // a name the run writes
    const char* target;  // relative to the link
    const char* file;    // the file it leads to
    int status;
  };
  const Case cases[] = {
      {"a backup at the index", "UTILS/DOS.BAK", "DIR.IDX", "UTILS/DIR.IDX", 3},
      {"a backup at the area file", "UTILS/DOS.BAK", "../CONFIG/AREAS.DAT", "CONFIG/AREAS.DAT", 3},
      {"a backup at the configuration", "UTILS/DOS.BAK", "../ZORVI.CFG", "ZORVI.CFG", 3},
      {"the work file at the configuration", "DIR.TEM", "ZORVI.CFG", "ZORVI.CFG", 1},
      {"the work file at a list", "DIR.TEM", "UTILS/DOS", "UTILS/DOS", 1},
      // Replaced, the lock would hold no other run off.
      {"a backup at the lock file", "UTILS/DOS.BAK", "../CONFIG/ZORVI.LCK", "CONFIG/ZORVI.LCK", 3},
      {"the work file at the lock file", "DIR.TEM", "CONFIG/ZORVI.LCK", "CONFIG/ZORVI.LCK", 1},
      {"a list at the lock file", "UTILS/DOS", "../CONFIG/ZORVI.LCK", "CONFIG/ZORVI.LCK", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BoardDir board;
    WriteBoard(board, "\\UTILS\\UPLOADS");
    board.Write("UTILS/DOS", Entries("A", 3));
    const std::string before = board.Read(c.file);
    fs::remove(board.root() / c.link);
    fs::create_symlink(c.target, board.root() / c.link);
    const ProcessResult result = board.Run({"ZORVI.CFG"});
    EXPECT_EQ(result.status, c.status) << result.out << result.err;
    EXPECT_NE(result.err.find(fs::path(c.link).filename().string()), std::string::npos)
        << result.err;
    EXPECT_TRUE(board.Read(c.file) == before) << "replaced";
    EXPECT_TRUE(fs::is_symlink(board.root() / c.link));
  }
}

// ---------------------------------------------------------------------------
// Only regular files are read, and a requested end always ends the run.

// Runs the binary in the board's root and waits at most five seconds.
ChildStatus RunBounded(const BoardDir& board, std::string* err) {
  const fs::path out = board.root().string() + ".out";
  const fs::path err_path = board.root().string() + ".err";
  ChildStatus status;
  {
    ChildProcess child({ZORVI_BINARY, "ZORVI.CFG"}, board.root(), out, err_path);
    if (!child.WaitFor(std::chrono::seconds(5), &status)) {
      child.Signal(SIGKILL);
      status = child.Wait();
      *err = "hung: " + ReadFileBytes(err_path);
      status.code = -2;
    } else {
      *err = ReadFileBytes(err_path);
    }
  }
  std::error_code error;
  fs::remove(out, error);
  fs::remove(err_path, error);
  return status;
}

// A socket bound at path, left behind as a server that ended leaves it.
bool MakeSocket(const fs::path& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.string().size() >= sizeof address.sun_path) return false;
  std::strcpy(address.sun_path, path.c_str());
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  const bool bound =
      fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  if (fd >= 0) ::close(fd);
  return bound;
}

TEST_F(LiveBoardTest, AListThatIsNoRegularFileIsLeftUntouched) {
  struct Case {
    const char* name;
    bool (*make)(const fs::path& path);
    const char* kind;
  };
  const Case cases[] = {
      {"a FIFO", [](const fs::path& p) { return ::mkfifo(p.c_str(), 0644) == 0; }, "a FIFO"},
      {"a character device",
       [](const fs::path& p) { return ::mknod(p.c_str(), S_IFCHR | 0644, makedev(1, 9)) == 0; },
       "a character device"},
      {"a socket", MakeSocket, "a socket"},
  };
  board_.Write("UTILS/UPLOADS", Entries("U", 2));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(board_.root() / "UTILS/DOS");
    if (!c.make(board_.root() / "UTILS/DOS")) {
      std::cout << "[  SKIPPED ] cannot make " << c.name << " here\n";
      continue;
    }
    std::string err;
    const ChildStatus status = RunBounded(board_, &err);
    EXPECT_EQ(status.Combined(), 3) << err;
    EXPECT_NE(err.find("DOS' left untouched"), std::string::npos) << err;
    EXPECT_NE(err.find(std::string("is ") + c.kind + " (not a regular file)"), std::string::npos)
        << err;
    EXPECT_FALSE(board_.Exists("UTILS/DOS.BAK"));
    EXPECT_FALSE(board_.Exists("UTILS/DOSG"));
    // The lists after it are still regenerated.
    EXPECT_TRUE(IsHeader(board_.Read("UTILS/UPLOADS")));
  }
}

TEST_F(LiveBoardTest, AFifoAsABoardFileIsAFatalStop) {
  struct Case {
    const char* name;
    const char* path;
  };
  const Case cases[] = {
      {"configuration", "ZORVI.CFG"},
      {"area file", "CONFIG/AREAS.DAT"},
      {"directory index", "UTILS/DIR.IDX"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BoardDir board;
    WriteBoard(board, "\\UTILS\\UPLOADS");
    board.Write("UTILS/DOS", Entries("A", 3));
    fs::remove(board.root() / c.path);
    ASSERT_EQ(::mkfifo((board.root() / c.path).c_str(), 0644), 0);
    std::string err;
    const ChildStatus status = RunBounded(board, &err);
    EXPECT_EQ(status.Combined(), 1) << err;
    EXPECT_NE(err.find("is a FIFO (not a regular file)"), std::string::npos) << err;
    EXPECT_TRUE(board.Read("UTILS/DOS") == Entries("A", 3)) << "changed";
    EXPECT_FALSE(board.Exists("ZORVI.LCK"));
    EXPECT_FALSE(board.Exists("CONFIG/ZORVI.LCK"));
  }
}

TEST_F(LiveBoardTest, SigtermEndsARunWithinASecondWhereverItIs) {
  // A board of FIFOs where a run could wait, and a large list to copy.
  board_.Write("UTILS/DIR.IDX",
               IndexRecord("\\UTILS\\FIFO", "Tools") + IndexRecord("\\UTILS\\DOS", "Tools"));
  ASSERT_EQ(::mkfifo((board_.root() / "UTILS/FIFO").c_str(), 0644), 0);
  board_.Write("UTILS/DOS", Entries("A", 200000));
  const fs::path out = board_.root().string() + ".out";
  const fs::path err = board_.root().string() + ".err";
  for (const int delay_ms : {0, 20, 60, 150}) {
    SCOPED_TRACE("SIGTERM after " + std::to_string(delay_ms) + " ms");
    ChildProcess child({ZORVI_BINARY, "ZORVI.CFG"}, board_.root(), out, err);
    std::this_thread::sleep_for(std::chrono::milliseconds(delay_ms));
    child.Signal(SIGTERM);
    ChildStatus status;
    ASSERT_TRUE(child.WaitFor(std::chrono::milliseconds(1000), &status))
        << "still running a second after SIGTERM";
    // 143: the signal came before the run had set up its handlers.
    const int code = status.Combined();
    EXPECT_TRUE(code == 130 || code == 3 || code == 128 + SIGTERM) << code;
  }
  std::error_code error;
  fs::remove(out, error);
  fs::remove(err, error);
}

// A pipe whose buffer is full and that nobody reads, as a program that
// started zorvi and stopped reading leaves it.
class FullPipe {
 public:
  FullPipe() {
    if (::pipe(fds_) != 0) return;
    const int flags = ::fcntl(fds_[1], F_GETFL);
    ::fcntl(fds_[1], F_SETFL, flags | O_NONBLOCK);
    const std::string block(4096, 'x');
    while (::write(fds_[1], block.data(), block.size()) > 0) {
    }
    ::write(fds_[1], block.data(), 1);  // the last bytes a full pipe takes
    ::fcntl(fds_[1], F_SETFL, flags);
  }
  ~FullPipe() {
    ::close(fds_[0]);
    ::close(fds_[1]);
  }
  // A name by which the child opens the pipe's writing end.
  fs::path Name() const { return "/dev/fd/" + std::to_string(fds_[1]); }

 private:
  int fds_[2] = {-1, -1};
};

TEST_F(LiveBoardTest, SigtermEndsARunWithinASecondWhenNobodyReadsItsOutput) {
  // The first list's warning fills standard error, so the run is waiting in
  // that write when the signal comes, and "*Break*" and its reason find both
  // streams full.
  WriteBoard(board_, "\\UTILS\\UPLOADS", {"\\UTILS\\A+B", "\\UTILS\\DOS"});
  board_.Write("UTILS/DOS", Entries("A", 3));
  FullPipe out;
  FullPipe err;
  ChildProcess child({ZORVI_BINARY, "ZORVI.CFG"}, board_.root(), out.Name(), err.Name());
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  child.Signal(SIGTERM);
  ChildStatus status;
  ASSERT_TRUE(child.WaitFor(std::chrono::milliseconds(1000), &status))
      << "still writing a second after SIGTERM";
  EXPECT_EQ(status.Combined(), 130);
  EXPECT_TRUE(board_.Read("UTILS/DOS") == Entries("A", 3)) << "changed";
  ExpectNoTemporaryFile();
}

// ---------------------------------------------------------------------------
// A list and its colour list are replaced together.

TEST_F(LiveBoardTest, AColourListBeyondTheFileSizeLimitLeavesThePlainListOld) {
  // The limit falls in the colour list's last block, which is written after
  // the whole plain list: both temporary files are complete before either
  // replaces its list, so the plain list must still be the old one.
  int entries = 3000;
  std::size_t limit_kb = 0;
  for (; entries < 4000; entries += 7) {
    board_.Write("UTILS/DOS", Entries("A", entries));
    ASSERT_EQ(board_.Run({"ZORVI.CFG"}).status, 0);
    const std::size_t plain = board_.Read("UTILS/DOS").size();
    const std::size_t colour = board_.Read("UTILS/DOSG").size();
    limit_kb = (colour - 1) / 1024;
    if (limit_kb * 1024 > plain && limit_kb * 1024 > colour / 65536 * 65536) break;
  }
  ASSERT_LT(entries, 4000) << "no board size puts the limit in the colour list's last block";

  board_.Write("UTILS/DOS", Entries("B", entries));
  fs::remove(board_.root() / "UTILS/DOSG");
  fs::remove(board_.root() / "UTILS/DOS.BAK");
  const ProcessResult result =
      board_.Run({"ZORVI.CFG"}, ".", "ulimit -f " + std::to_string(limit_kb) + " &&");
  EXPECT_EQ(result.status, 1) << result.err;
  EXPECT_EQ(result.out.substr(0, 24), "\nDisk full in module ZOR") << result.out;
  EXPECT_TRUE(board_.Read("UTILS/DOS") == Entries("B", entries)) << "the plain list was replaced";
  EXPECT_FALSE(board_.Exists("UTILS/DOSG"));
  ExpectNoTemporaryFile();
}

// ---------------------------------------------------------------------------
// Nothing more readable, nothing taken over.

TEST_F(LiveBoardTest, NewBackupAndColourListAreNoMoreReadableThanTheList) {
  struct Case {
    fs::perms list;
    fs::perms existing_colour;  // none: no colour list yet
    fs::perms colour;
    bool existing_is_fifo = false;  // then the existing colour list is a FIFO
  };
  using P = fs::perms;
  const Case cases[] = {
      {P::owner_read | P::owner_write, P::none, P::owner_read | P::owner_write},
      {P::owner_read | P::owner_write | P::group_read, P::none,
       P::owner_read | P::owner_write | P::group_read},
      // An existing colour list keeps its own bits.
      {P::owner_read | P::owner_write, P::owner_read | P::owner_write | P::others_read,
       P::owner_read | P::owner_write | P::others_read},
      // A FIFO in its place was never a list: its bits are not the new file's.
      {P::owner_read | P::owner_write, P::all, P::owner_read | P::owner_write, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.list));
    BoardDir board;
    WriteBoard(board, "");
    board.Write("UTILS/DOS", Entries("A", 3));
    fs::permissions(board.root() / "UTILS/DOS", c.list);
    if (c.existing_is_fifo) {
      ASSERT_EQ(::mkfifo((board.root() / "UTILS/DOSG").c_str(), 0600), 0);
      fs::permissions(board.root() / "UTILS/DOSG", c.existing_colour);
    } else if (c.existing_colour != P::none) {
      board.Write("UTILS/DOSG", "");
      fs::permissions(board.root() / "UTILS/DOSG", c.existing_colour);
    }
    const ProcessResult result = board.Run({"ZORVI.CFG"}, ".", "umask 022 &&");
    EXPECT_EQ(result.status, 0) << result.err;
    const auto bits = [&](const char* path) {
      return fs::status(board.root() / path).permissions() & P::all;
    };
    EXPECT_EQ(bits("UTILS/DOS"), c.list);
    EXPECT_EQ(bits("UTILS/DOS.BAK"), c.list);
    EXPECT_EQ(bits("UTILS/DOSG"), c.colour);
  }
}

TEST_F(LiveBoardTest, WarningsWithStandardErrorClosedGoNowhere) {
  board_.Write("UTILS/DOS", Entries("A", 3));
  board_.Write("UTILS/DOSG", "The sysop's notes\r\n");  // makes a warning
  const std::string command = "cd " + ShellQuote(board_.root().string()) + " && setsid -w " +
                              ShellQuote(ZORVI_BINARY) + " ZORVI.CFG </dev/null >/dev/null 2>&-";
  const int raw = std::system(("bash -c " + ShellQuote(command)).c_str());
  EXPECT_EQ(WEXITSTATUS(raw), 3);
  for (const std::string& file : board_.Files()) {
    EXPECT_EQ(board_.Read(file).find("zorvi:"), std::string::npos) << file;
  }
}

// ---------------------------------------------------------------------------
// Files the run may not replace.

// The files of a board but the work file, which every run writes.
std::vector<std::string> WithoutWorkFile(std::vector<std::string> files) {
  std::erase(files, "DIR.TEM");
  return files;
}

// A trial run as root leaves files of root's behind; the board's user then
// meets them. Each is named with its owner and what to do, and nothing of
// its list changes: the run stops, or for a backup leaves the list
// untouched.
TEST_F(LiveBoardTest, AnotherUsersFileInTheWayIsNamedWithWhatToDo) {
  if (!CanRunAsNobody()) GTEST_SKIP() << "needs root to leave a file of root's to another user";
  struct Case {
    const char* file;
    int status;
    std::string said;  // {host} stands for the file's host path
  };
  const Case cases[] = {
      {"DIR.TEM", 1, "zorvi: cannot create work file 'C:\\DIR.TEM' ({host}): "},
      {"UTILS/DOS.BAK", 3,
       "zorvi: list '\\UTILS\\DOS' left untouched: the backup list 'C:\\UTILS\\DOS.BAK' could "
       "not be made: cannot create 'C:\\UTILS\\DOS.BAK' ({host}): "},
      {"UTILS/DOSG", 1, "zorvi: cannot create colour list 'C:\\UTILS\\DOSG' ({host}): "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    BoardDir board;
    WriteBoard(board, "\\UTILS\\UPLOADS");
    board.Write("UTILS/DOS", Entries("A", 3));
    GiveToNobody(board.root());
    // Written as root, so root's; a colour list begins as one does.
    const std::string bytes =
        (std::string(c.file).ends_with("G") ? std::string(ColourListStart()) : "") +
        "root's file\r\n";
    board.Write(c.file, bytes);
    const std::vector<std::string> files = WithoutWorkFile(board.Files());
    const ProcessResult result = board.Run({"ZORVI.CFG"}, ".", kAsNobody);
    EXPECT_EQ(result.status, c.status) << result.out << result.err;
    const std::string host = (board.root() / c.file).string();
    std::string said = c.said;
    said.replace(said.find("{host}"), 6, host);
    said +=
        "it belongs to root, and this run is nobody's: remove it, or give it to nobody (as "
        "root: chown nobody '" +
        host + "')";
    EXPECT_NE(result.err.find(said), std::string::npos) << said << "\n" << result.err;
    EXPECT_EQ(board.Read(c.file), bytes);
    EXPECT_TRUE(board.Read("UTILS/DOS") == Entries("A", 3)) << "changed";
    if (c.status == 1) {
      EXPECT_EQ(WithoutWorkFile(board.Files()), files);
    }
  }
}

// A list its owner made read-only stops the run where its header would be
// written, with its mode, and nothing of it changes: no backup is made, and
// the one of the last run stays.
TEST_F(LiveBoardTest, AReadOnlyListStopsTheRunAndKeepsItsBackup) {
  const bool as_nobody = ::geteuid() == 0;
  if (as_nobody && !CanRunAsNobody()) GTEST_SKIP() << "root writes a read-only file: no setpriv";
  for (const bool old_backup : {false, true}) {
    SCOPED_TRACE(old_backup ? "with the last run's backup" : "without a backup");
    BoardDir board;
    WriteBoard(board, "\\UTILS\\UPLOADS");
    board.Write("UTILS/DOS", Entries("A", 3));
    if (old_backup) board.Write("UTILS/DOS.BAK", Entries("A", 2));
    fs::permissions(board.root() / "UTILS/DOS",
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    if (as_nobody) GiveToNobody(board.root());
    const std::vector<std::string> files = WithoutWorkFile(board.Files());
    const ProcessResult result = board.Run({"ZORVI.CFG"}, ".", as_nobody ? kAsNobody : "");
    EXPECT_EQ(result.status, 1) << result.out << result.err;
    EXPECT_TRUE(
        result.out.starts_with("\nPath/File access error in module ZORVI21  at address 0102:0002"))
        << result.out;
    EXPECT_EQ(result.err, "zorvi: cannot create plain list 'C:\\UTILS\\DOS' (" +
                              (board.root() / "UTILS/DOS").string() +
                              "): it is read-only (mode 0444); nothing of the list was changed, "
                              "and its backup is as it was; read as list 1 of the directory index "
                              "\\UTILS\\DIR.IDX\n");
    EXPECT_EQ(WithoutWorkFile(board.Files()), files);
    EXPECT_TRUE(board.Read("UTILS/DOS") == Entries("A", 3)) << "changed";
    if (old_backup) {
      EXPECT_TRUE(board.Read("UTILS/DOS.BAK") == Entries("A", 2)) << "changed";
    }
  }
}

// ---------------------------------------------------------------------------
// Unreachable is not missing.

TEST_F(LiveBoardTest, AListThatCannotBeLookedAtIsNamedAndTheRunSaysSo) {
  struct Case {
    const char* name;
    std::string list;  // DOS path in the index
    void (*make)(const fs::path& root, const fs::path& outside);
    bool nobody = false;
  };
  const Case cases[] = {
      {"an unmapped drive", "D:\\LISTS\\FOO", [](const fs::path&, const fs::path&) {}},
      {"a link that leaves the drive", "\\UTILS\\OUT",
       [](const fs::path& root, const fs::path& outside) {
         std::ofstream(outside / "LIST") << "outside\r\n";
         fs::create_symlink(outside / "LIST", root / "UTILS/OUT");
       }},
      {"a name DOS refuses, with a host file by it", "\\UTILS\\A+B",
       [](const fs::path& root, const fs::path&) {
         std::ofstream(root / "UTILS/A+B") << Entries("P", 1);
       }},
      {"a name DOS refuses", "\\UTILS\\NEW.LIST.TXT", [](const fs::path&, const fs::path&) {}},
      {"a link loop", "\\UTILS\\LOOP",
       [](const fs::path& root, const fs::path&) {
         fs::create_symlink("LOOP2", root / "UTILS/LOOP");
         fs::create_symlink("LOOP", root / "UTILS/LOOP2");
       }},
      {"a directory that cannot be searched", "\\UTILS\\SHUT\\FOO",
       [](const fs::path& root, const fs::path&) {
         fs::create_directories(root / "UTILS/SHUT");
         std::ofstream(root / "UTILS/SHUT/FOO") << Entries("S", 1);
         fs::permissions(root / "UTILS/SHUT", fs::perms::owner_read | fs::perms::owner_write);
       },
       true},
  };
  for (const bool uploads : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (uploads ? " (uploads list)" : ""));
      if (c.nobody && !CanRunAsNobody()) {
        std::cout << "[  SKIPPED ] " << c.name << ": needs root to run as an unprivileged user\n";
        continue;
      }
      BoardDir board;
      const fs::path outside = board.root().string() + ".outside";
      fs::create_directories(outside);
      WriteBoard(board, uploads ? c.list : "\\UTILS\\UPLOADS", {uploads ? "\\UTILS\\DOS" : c.list});
      board.Write("UTILS/DOS", Entries("A", 3));
      c.make(board.root(), outside);
      if (c.nobody) GiveToNobody(board.root());
      const ProcessResult result = board.Run({"ZORVI.CFG"}, ".", c.nobody ? kAsNobody : "");
      EXPECT_EQ(result.status, 3) << result.out << result.err;
      EXPECT_NE(result.err.find(c.list.substr(c.list.rfind('\\'))), std::string::npos)
          << result.err;
      EXPECT_EQ(result.out, "");
      // The other lists are regenerated all the same.
      if (uploads) {
        EXPECT_TRUE(IsHeader(board.Read("UTILS/DOS")));
      }
      std::error_code error;
      fs::remove_all(outside, error);
    }
  }
  // A list that is simply missing is skipped in silence.
  board_.Write("UTILS/DIR.IDX", IndexRecord("\\UTILS\\MISSING", "Tools"));
  const ProcessResult missing = board_.Run({"ZORVI.CFG"});
  EXPECT_EQ(missing.status, 0) << missing.err;
  EXPECT_EQ(missing.err, "");
}

}  // namespace
}  // namespace zorvi
