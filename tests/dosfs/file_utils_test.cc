// The file probe, the copy that keeps the time, and the delete that never stops the run.
#include "dosfs/file_utils.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <string>
#include <vector>

#include "env/error.h"
#include "host/host.h"
#include "testing/faulty_file_system.h"
#include "testing/file_times.h"
#include "testing/memory_file_system.h"
#include "testing/quiet_delete.h"
#include "testing/temp_dir.h"

namespace zorvi {
namespace {

using Files = std::vector<std::string>;

// The board's drive C: is /board; the run starts in C:\BBS.
class FileUtilsTest : public testing::Test {
 protected:
  FileUtilsTest() {
    fs_.AddDirectory("/board/BBS");
    fs_.SetCurrentDirectory("/board/BBS");
  }

  MemoryFileSystem fs_;
  FaultyFileSystem faulty_{fs_};
  DosPaths paths_{faulty_, {{'C', "/board"}}};
};

TEST_F(FileUtilsTest, ProbeSaysWhyAFileThatIsThereCannotBeRead) {
  fs_.AddFile("/board/BBS/LIST", "x");
  fs_.AddFile("/board/BBS/DENIED", "x");
  fs_.AddDirectory("/board/BBS/SUB");
  faulty_.FailPath(FaultyFileSystem::Op::kOpenForReading, "DENIED",
                   make_error_code(std::errc::permission_denied));
  struct Case {
    std::string name;
    bool exists;
    std::string unreadable;
  };
  const Case cases[] = {
      {"LIST", true, ""},
      {"DENIED", false, "cannot open 'C:\\BBS\\DENIED' (/board/BBS/DENIED): permission denied"},
      // Simply not there: no word for the operator.
      {"MISSING", false, ""},
      {"SUB", false, ""},
      {std::string("\0LIST", 5), false, ""},
      {"   ", false, ""},
      // A name that DOS refuses is no missing file: the operator hears of
      // it, with control bytes shown, never sent to the terminal.
      {"A*B", false, "cannot look at 'A*B': it is no DOS name: name part 'A*B' holds a wildcard"},
      {"\x1B[2J", false,
       "cannot look at '\\x1B[2J': it is no DOS name: name part holds a control character"},
      {"BBS\\\\LIST", false, "cannot look at 'BBS\\\\LIST': it is no DOS name: an empty name part"},
  };
  for (const Case& c : cases) {
    const FileProbe probe = ProbeFile(paths_, c.name);
    EXPECT_EQ(probe.exists, c.exists) << c.name;
    EXPECT_EQ(probe.unreadable, c.unreadable) << c.name;
  }
}

TEST_F(FileUtilsTest, OnlyARegularFileThatCanBeReadExists) {
  fs_.AddFile("/board/BBS/LIST", "x");
  fs_.AddFile("/board/BBS/RO", "x");
  fs_.SetReadOnly("/board/BBS/RO");
  fs_.AddDirectory("/board/BBS/SUB");
  fs_.AddFile("/board/BBS/DENIED", "x");
  faulty_.FailPath(FaultyFileSystem::Op::kOpenForReading, "DENIED",
                   make_error_code(std::errc::permission_denied));
  struct Case {
    std::string name;
    bool exists;
  };
  const Case cases[] = {
      {std::string("LIST\0", 5), true},
      {std::string("list\0junk", 9), true},
      {"C:\\BBS\\LIST", true},
      {"RO", true},
      {"MISSING", false},
      {"SUB", false},
      {"DENIED", false},
      {std::string("\0", 1), false},
      {"", false},
      {"A*B", false},
      {"NONE\\LIST", false},
      {"Q:\\LIST", false},
  };
  for (const Case& c : cases) EXPECT_EQ(ProbeFile(paths_, c.name).exists, c.exists) << c.name;
  EXPECT_EQ(fs_.OpenHandles(), 0);
}

TEST_F(FileUtilsTest, CopyKeepsTheBytesAndTheTime) {
  const FileTime time{741398400, 120000000};
  std::string big;
  for (int i = 0; i < 700000; ++i) big += static_cast<char>(i % 251);
  struct Case {
    const char* name;
    std::string bytes;
  };
  const Case cases[] = {{"empty", ""}, {"small", "A\r\n\x1a\0B"}, {"several blocks", big}};
  for (const Case& c : cases) {
    fs_.AddFile("/board/BBS/LIST", c.bytes, time);
    EXPECT_EQ(CopyKeepingTime(paths_, "LIST", std::string("LIST.BAK\0", 9)), "") << c.name;
    EXPECT_EQ(fs_.Contents("/board/BBS/LIST.BAK"), c.bytes) << c.name;
    EXPECT_EQ(fs_.Info("/board/BBS/LIST.BAK").modified, time) << c.name;
    EXPECT_EQ(fs_.OpenHandles(), 0) << c.name;
  }
}

// On the host the kernel copies the bytes; the time is set all the same.
TEST(FileUtilsOnHostTest, CopyKeepsTheBytesAndTheTime) {
  TempDir dir;
  std::string big;
  for (int i = 0; i < 700000; ++i) big += static_cast<char>(i % 251);
  dir.Write("LIST", big);
  dir.Write("LIST.BAK", "an older and longer backup list" + std::string(800000, 'o'));
  const std::unique_ptr<FileSystem> host_fs = NewHostFileSystem();
  FileSystem& fs = *host_fs;
  const FileTime time{741398400, 120000000};
  ASSERT_FALSE(fs.CopyAttributes(dir.Path("LIST"), ModifiedAt(time), Attributes::kModified));
  DosPaths paths(fs, {{'C', dir.path()}});
  EXPECT_EQ(CopyKeepingTime(paths, "C:\\LIST", "C:\\LIST.BAK"), "");
  EXPECT_TRUE(dir.Read("LIST.BAK") == big);
  FileInfo info;
  ASSERT_FALSE(fs.Stat(dir.Path("LIST.BAK"), &info));
  EXPECT_EQ(info.modified, time);
}

TEST_F(FileUtilsTest, CopyCutsAnExistingDestination) {
  fs_.AddFile("/board/BBS/LIST", "new");
  fs_.AddFile("/board/BBS/LIST.BAK", "a much longer old backup");
  EXPECT_EQ(CopyKeepingTime(paths_, "LIST", "LIST.BAK"), "");
  EXPECT_EQ(fs_.Contents("/board/BBS/LIST.BAK"), "new");
}

TEST_F(FileUtilsTest, SourceThatCannotBeOpenedSaysWhy) {
  fs_.AddFile("/board/BBS/DENIED", "x");
  fs_.AddFile("/board/BBS/BUSY", "x");
  fs_.AddDirectory("/board/BBS/SUB");
  faulty_.FailPath(FaultyFileSystem::Op::kOpenForReading, "DENIED",
                   make_error_code(std::errc::permission_denied));
  faulty_.FailPath(FaultyFileSystem::Op::kOpenForReading, "BUSY",
                   make_error_code(std::errc::too_many_files_open));
  struct Case {
    std::string source;
    std::string reason;
  };
  const Case cases[] = {
      {"MISSING", "cannot open 'C:\\BBS\\MISSING' (/board/BBS/MISSING): no such file"},
      {"NONE\\LIST",
       "cannot open 'C:\\BBS\\NONE\\LIST' (/board/BBS/NONE/LIST): no such directory "
       "'C:\\BBS\\NONE'"},
      {"A*B", "cannot open 'A*B': name part 'A*B' holds a wildcard"},
      {"Q:\\X", "cannot open 'Q:\\X': drive Q: is not mapped; map it with --drive Q:=DIR"},
      {"BUSY", "cannot open 'C:\\BBS\\BUSY' (/board/BBS/BUSY): too many open files"},
      {"DENIED", "cannot open 'C:\\BBS\\DENIED' (/board/BBS/DENIED): permission denied"},
      {"SUB", "cannot open 'C:\\BBS\\SUB' (/board/BBS/SUB): it is a directory"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CopyKeepingTime(paths_, c.source, "COPY"), c.reason) << c.source;
    EXPECT_FALSE(fs_.Exists("/board/BBS/COPY")) << c.source;
  }
}

TEST_F(FileUtilsTest, FailuresAfterTheSourceOpenedSayWhy) {
  fs_.AddFile("/board/BBS/LIST", std::string(600000, 'x'));
  fs_.AddFile("/board/BBS/RO.BAK", "kept");
  fs_.SetReadOnly("/board/BBS/RO.BAK");
  struct Case {
    const char* destination;
    std::string reason;
  };
  const Case cases[] = {
      {"NONE\\LIST.BAK",
       "cannot create 'C:\\BBS\\NONE\\LIST.BAK' (/board/BBS/NONE/LIST.BAK): no such directory "
       "'C:\\BBS\\NONE'"},
      {"RO.BAK",
       "cannot create 'C:\\BBS\\RO.BAK' (/board/BBS/RO.BAK): it is read-only (mode 0444)"},
      {"LIST",
       "cannot copy 'C:\\BBS\\LIST' (/board/BBS/LIST) onto itself ('C:\\BBS\\LIST' "
       "(/board/BBS/LIST))"},
      {".\\list",
       "cannot copy 'C:\\BBS\\LIST' (/board/BBS/LIST) onto itself ('C:\\BBS\\LIST' "
       "(/board/BBS/LIST))"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CopyKeepingTime(paths_, "LIST", c.destination), c.reason) << c.destination;
    EXPECT_EQ(fs_.OpenHandles(), 0) << c.destination;
  }
  // Copying a file onto itself never empties it.
  EXPECT_EQ(fs_.Contents("/board/BBS/LIST"), std::string(600000, 'x'));
  EXPECT_EQ(fs_.Contents("/board/BBS/RO.BAK"), "kept");
}

// A copy between names resolved before looks at what is at the destination
// when it begins: a directory or the source itself that took the name since
// is refused as it would be by name.
TEST_F(FileUtilsTest, ACopyBetweenResolvedNamesLooksAtTheDestinationAsItBegins) {
  fs_.AddFile("/board/BBS/LIST", "the list");
  const ResolvedPath from = paths_.Resolve("LIST");
  struct Case {
    const char* destination;
    std::function<void()> since;
    std::string reason;
  };
  const Case cases[] = {
      {"LIST.BAK", [] {}, ""},
      {"SUB.BAK", [&] { fs_.AddDirectory("/board/BBS/SUB.BAK"); },
       "cannot create 'C:\\BBS\\SUB.BAK' (/board/BBS/SUB.BAK): it is a directory"},
      {"MOVED.BAK",
       [&] {
         ASSERT_FALSE(fs_.Rename("/board/BBS/LIST", "/board/BBS/MOVED.BAK", RenameMode::kReplace));
       },
       "cannot copy 'C:\\BBS\\LIST' (/board/BBS/LIST) onto itself ('C:\\BBS\\MOVED.BAK' "
       "(/board/BBS/MOVED.BAK))"},
  };
  for (const Case& c : cases) {
    const ResolvedPath to = paths_.Resolve(c.destination);
    std::unique_ptr<ReadableFile> in;
    ASSERT_FALSE(fs_.OpenForReading("/board/BBS/LIST", &in));
    FileInfo state;
    ASSERT_FALSE(in->Info(&state));
    c.since();
    EXPECT_EQ(CopyOpenFile(paths_, *in, state, from, "LIST", to, c.destination), c.reason)
        << c.destination;
  }
  EXPECT_EQ(fs_.Contents("/board/BBS/LIST.BAK"), "the list");
  EXPECT_EQ(fs_.Contents("/board/BBS/MOVED.BAK"), "the list");
}

TEST_F(FileUtilsTest, FullDiskLeavesTheDestinationAsItWas) {
  fs_.AddFile("/board/BBS/LIST", std::string(600000, 'x'));
  fs_.AddFile("/board/BBS/LIST.BAK", "the old backup");
  faulty_.SetSpaceLimit(300000);
  EXPECT_EQ(CopyKeepingTime(paths_, "LIST", "LIST.BAK"),
            "cannot write 'C:\\BBS\\LIST.BAK' (/board/BBS/LIST.BAK): no space left on the disk");
  EXPECT_EQ(fs_.Contents("/board/BBS/LIST.BAK"), "the old backup");
  EXPECT_EQ(fs_.Files(), (std::vector<std::string>{"/board/BBS/LIST", "/board/BBS/LIST.BAK"}));
  EXPECT_EQ(fs_.OpenHandles(), 0);
}

TEST_F(FileUtilsTest, ANewCopyIsNoMoreReadableThanItsSource) {
  fs_.AddFile("/board/BBS/LIST", "private");
  fs_.SetMode("/board/BBS/LIST", 0600);
  fs_.AddFile("/board/BBS/OLD.BAK", "kept bits");
  fs_.SetMode("/board/BBS/OLD.BAK", 0644);
  EXPECT_EQ(CopyKeepingTime(paths_, "LIST", "LIST.BAK"), "");
  EXPECT_EQ(CopyKeepingTime(paths_, "LIST", "OLD.BAK"), "");
  EXPECT_EQ(fs_.Info("/board/BBS/LIST.BAK").mode, 0600u);
  EXPECT_EQ(fs_.Info("/board/BBS/OLD.BAK").mode, 0644u);
}

TEST_F(FileUtilsTest, ReadAndTimeFailuresSayWhy) {
  struct Case {
    FaultyFileSystem::Op fault;
    std::string path_part;
    std::string reason;
  };
  const Case cases[] = {
      {FaultyFileSystem::Op::kRead, "LIST",
       "cannot read 'C:\\BBS\\LIST' (/board/BBS/LIST): input/output error"},
      {FaultyFileSystem::Op::kClose, "BAK",
       "cannot write 'C:\\BBS\\LIST.BAK' (/board/BBS/LIST.BAK): input/output error"},
      {FaultyFileSystem::Op::kSetModified, "BAK",
       "cannot set the time of 'C:\\BBS\\LIST.BAK' (/board/BBS/LIST.BAK): input/output error"},
  };
  for (const Case& c : cases) {
    fs_.AddFile("/board/BBS/LIST", "abc", {5, 0});
    faulty_.FailPath(c.fault, c.path_part, make_error_code(std::errc::io_error));
    EXPECT_EQ(CopyKeepingTime(paths_, "LIST", "LIST.BAK"), c.reason) << static_cast<int>(c.fault);
    faulty_.Reset();
    EXPECT_EQ(fs_.OpenHandles(), 0);
  }
}

TEST_F(FileUtilsTest, DeleteQuietlyNeverFails) {
  fs_.AddFile("/board/BBS/LIST.BAK", "x");
  fs_.AddFile("/board/BBS/RO.BAK", "x");
  fs_.SetReadOnly("/board/BBS/RO.BAK");
  fs_.AddDirectory("/board/BBS/SUB");
  fs_.AddDirectory("/board/LOCKED");
  fs_.AddFile("/board/LOCKED/LIST.BAK", "x");
  fs_.SetReadOnly("/board/LOCKED");
  // A name over 64 characters is refused even when it names a file.
  std::string long_name =
      "C:\\BBS\\..\\BBS\\.\\..\\BBS\\..\\BBS\\.\\..\\BBS\\.\\..\\BBS\\.\\..\\BBS\\.\\LIST.BAK";
  ASSERT_GT(long_name.size(), 64u);
  const std::vector<std::string> names = {"MISSING", "RO.BAK", "SUB",    "", "\\LOCKED\\LIST.BAK",
                                          "A*B",     "Q:\\X",  long_name};
  for (const std::string& name : names) {
    DeleteQuietly(paths_, name);
  }
  EXPECT_EQ(fs_.Files(),
            (Files{"/board/BBS/LIST.BAK", "/board/BBS/RO.BAK", "/board/LOCKED/LIST.BAK"}));
  EXPECT_TRUE(fs_.Exists("/board/BBS/SUB"));
  DeleteQuietly(paths_, std::string("list.bak\0junk", 13));
  EXPECT_FALSE(fs_.Exists("/board/BBS/LIST.BAK"));
}

// A board whose every removal throws what it is given, as a file system (or
// a check made on the way) could.
class ThrowingRemoveFileSystem : public MemoryFileSystem {
 public:
  std::function<void()> thrower;
  std::error_code Remove(const std::string&) override {
    thrower();
    return {};
  }
};

TEST(DeleteQuietlyTest, SwallowsTheBoardsErrorsButNotAnInterruptOrMemory) {
  ThrowingRemoveFileSystem fs;
  fs.AddFile("/board/LIST.BAK", "x");
  fs.SetCurrentDirectory("/board");
  DosPaths paths(fs, {{'C', "/board"}});
  fs.thrower = [] { Raise(ErrorCode::kDeviceIoError); };
  EXPECT_NO_THROW(DeleteQuietly(paths, "LIST.BAK"));
  fs.thrower = [] { throw BreakRequest(); };
  EXPECT_THROW(DeleteQuietly(paths, "LIST.BAK"), BreakRequest);
  fs.thrower = [] { throw std::bad_alloc(); };
  EXPECT_THROW(DeleteQuietly(paths, "LIST.BAK"), std::bad_alloc);
}

}  // namespace
}  // namespace zorvi
