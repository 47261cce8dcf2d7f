/*
 * Checks the existence test, the copy that keeps the file time, and the delete that reports
 * nothing, all called with board names that DosPaths turns into host paths. Most tests prepare
 * files, faults or free space in a file system held in memory, make the call, then look at the
 * result, the files left and the open handles. One test repeats the copy on real files in a
 * temporary directory. The copy returns 0 on success, a DOS error code when the source cannot be
 * opened, and -1 for failures after that.
 */
#include "support/file_utils.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/posix_file_system.h"
#include "testing/memory_file_system.h"
#include "testing/temp_dir.h"

namespace zorvi {
namespace {

using Files = std::vector<std::string>;

// The board's drive C: is /board; the run starts in C:\BBS.
class FileUtilsTest : public testing::Test {
 protected:
  // Members are built before this body runs, so paths_ exists before the current directory is set.
  // Names such as LIST still resolve in /board/BBS, so the directory has to be looked up at use
  // and not stored at construction.
  FileUtilsTest() {
    fs_.AddDirectory("/board/BBS");
    fs_.SetCurrentDirectory("/board/BBS");
  }

  // Must stay declared before paths_, which receives it when it is built.
  MemoryFileSystem fs_;
  DosPaths paths_{fs_, {{'C', "/board"}}};
};

TEST_F(FileUtilsTest, FileExists) {
  fs_.AddFile("/board/BBS/LIST", "x");
  fs_.AddFile("/board/BBS/RO", "x");
  fs_.SetReadOnly("/board/BBS/RO");
  fs_.AddDirectory("/board/BBS/SUB");
  fs_.AddFile("/board/BBS/DENIED", "x");
  // The existence test depends on opening the file for reading, so this fault makes an existing
  // file count as absent.
  fs_.Fail(MemoryFileSystem::Fault::kOpenForReading, make_error_code(std::errc::permission_denied),
           "DENIED");
  struct Case {
    std::string name;
    bool exists;
  };
  // A name ends at its first zero byte, and case does not matter, so \"list\", a zero and \"junk\"
  // finds LIST. The explicit lengths keep the zero bytes in the strings. Directories, wildcards,
  // unknown drives and empty names all answer false and raise no error.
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
  for (const Case& c : cases) EXPECT_EQ(FileExists(paths_, c.name), c.exists) << c.name;
  EXPECT_EQ(fs_.OpenHandles(), 0);
}

TEST_F(FileUtilsTest, CopyKeepsTheBytesAndTheTime) {
  const FileTime time{741398400, 120000000};
  std::string big;
  // The pattern repeats every 251 bytes, which does not divide a power of two, so blocks of such a
  // size that were swapped or repeated would show up.
  for (int i = 0; i < 700000; ++i) big += static_cast<char>(i % 251);
  struct Case {
    const char* name;
    std::string bytes;
  };
  const Case cases[] = {{"empty", ""}, {"small", "A\r\n\x1a\0B"}, {"several blocks", big}};
  for (const Case& c : cases) {
    fs_.AddFile("/board/BBS/LIST", c.bytes, time);
    std::string reason;
    EXPECT_EQ(CopyKeepingTime(paths_, "LIST", std::string("LIST.BAK\0", 9), &reason), 0)
        << c.name << ": " << reason;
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
  // At 800,031 bytes the old backup is longer than the 700,000 copied, so a destination that was
  // not cut would keep a tail.
  dir.Write("LIST.BAK", "an older and longer backup list" + std::string(800000, 'o'));
  PosixFileSystem fs;
  const FileTime time{741398400, 120000000};
  // These calls return an error code, and one that tests false means success.
  ASSERT_FALSE(fs.SetModified(dir.Path("LIST"), time));
  DosPaths paths(fs, {{'C', dir.path()}});
  std::string reason;
  EXPECT_EQ(CopyKeepingTime(paths, "C:\\LIST", "C:\\LIST.BAK", &reason), 0) << reason;
  // Compared inside EXPECT_TRUE so that a mismatch does not print both long texts.
  EXPECT_TRUE(dir.Read("LIST.BAK") == big);
  FileInfo info;
  ASSERT_FALSE(fs.Stat(dir.Path("LIST.BAK"), &info));
  EXPECT_EQ(info.modified, time);
}

TEST_F(FileUtilsTest, CopyCutsAnExistingDestination) {
  fs_.AddFile("/board/BBS/LIST", "new");
  fs_.AddFile("/board/BBS/LIST.BAK", "a much longer old backup");
  // The reason argument may be left out.
  EXPECT_EQ(CopyKeepingTime(paths_, "LIST", "LIST.BAK"), 0);
  EXPECT_EQ(fs_.Contents("/board/BBS/LIST.BAK"), "new");
}

TEST_F(FileUtilsTest, SourceThatCannotBeOpenedGivesTheDosCode) {
  fs_.AddFile("/board/BBS/DENIED", "x");
  fs_.AddFile("/board/BBS/BUSY", "x");
  fs_.AddDirectory("/board/BBS/SUB");
  fs_.Fail(MemoryFileSystem::Fault::kOpenForReading, make_error_code(std::errc::permission_denied),
           "DENIED");
  fs_.Fail(MemoryFileSystem::Fault::kOpenForReading,
           make_error_code(std::errc::too_many_files_open), "BUSY");
  struct Case {
    std::string source;
    int result;
  };
  // 2 is file not found, 3 path not found, 4 too many open files and 5 access denied. A wildcard
  // or an unknown drive counts as a bad path, and a directory as access denied.
  const Case cases[] = {
      {"MISSING", 2}, {"NONE\\LIST", 3}, {"A*B", 3}, {"Q:\\X", 3},
      {"BUSY", 4},    {"DENIED", 5},     {"SUB", 5},
  };
  for (const Case& c : cases) {
    std::string reason;
    EXPECT_EQ(CopyKeepingTime(paths_, c.source, "COPY", &reason), c.result) << c.source;
    EXPECT_FALSE(reason.empty()) << c.source;
    // The source is opened before the destination is created, so a failed call leaves no empty
    // copy behind.
    EXPECT_FALSE(fs_.Exists("/board/BBS/COPY")) << c.source;
  }
  std::string reason;
  CopyKeepingTime(paths_, "MISSING", "COPY", &reason);
  EXPECT_EQ(reason, "cannot open 'C:\\BBS\\MISSING' (/board/BBS/MISSING): no such file");
}

TEST_F(FileUtilsTest, FailuresAfterTheSourceOpenedGiveMinusOne) {
  fs_.AddFile("/board/BBS/LIST", std::string(600000, 'x'));
  fs_.AddFile("/board/BBS/RO.BAK", "kept");
  fs_.SetReadOnly("/board/BBS/RO.BAK");
  struct Case {
    const char* destination;
    std::string reason;
  };
  // An empty reason means the text is not checked. The last two names both lead back to the
  // source, the second by another spelling, and must be refused before the destination is cut, or
  // the list would be lost.
  const Case cases[] = {
      {"NONE\\LIST.BAK", ""},
      {"RO.BAK", "cannot create 'C:\\BBS\\RO.BAK' (/board/BBS/RO.BAK): permission denied"},
      {"LIST", ""},
      {".\\list", ""},
  };
  for (const Case& c : cases) {
    std::string reason;
    EXPECT_EQ(CopyKeepingTime(paths_, "LIST", c.destination, &reason), -1) << c.destination;
    if (!c.reason.empty()) {
      EXPECT_EQ(reason, c.reason) << c.destination;
    }
    EXPECT_EQ(fs_.OpenHandles(), 0) << c.destination;
  }
  // Copying a file onto itself never empties it.
  EXPECT_EQ(fs_.Contents("/board/BBS/LIST"), std::string(600000, 'x'));
  EXPECT_EQ(fs_.Contents("/board/BBS/RO.BAK"), "kept");
}

TEST_F(FileUtilsTest, FullDiskKeepsWhatWasWritten) {
  fs_.AddFile("/board/BBS/LIST", std::string(600000, 'x'));
  fs_.SetFreeSpace(300000);
  std::string reason;
  EXPECT_EQ(CopyKeepingTime(paths_, "LIST", "LIST.BAK", &reason), -1);
  EXPECT_EQ(reason,
            "cannot write 'C:\\BBS\\LIST.BAK' (/board/BBS/LIST.BAK): no space left on the disk");
  // The part that fitted, 300,000 of 600,000 bytes, is left in place. A caller has to go by the
  // -1, since the existence of the backup does not show that it is complete.
  EXPECT_EQ(fs_.Contents("/board/BBS/LIST.BAK"), std::string(300000, 'x'));
  EXPECT_EQ(fs_.OpenHandles(), 0);
}

TEST_F(FileUtilsTest, ReadAndTimeFailuresGiveMinusOne) {
  struct Case {
    MemoryFileSystem::Fault fault;
    std::string path_part;
  };
  // \"BAK\" limits the close and time faults to the destination. Both strike after the bytes are
  // written, and the copy still counts as failed.
  const Case cases[] = {
      {MemoryFileSystem::Fault::kRead, "LIST"},
      {MemoryFileSystem::Fault::kClose, "BAK"},
      {MemoryFileSystem::Fault::kSetModified, "BAK"},
  };
  for (const Case& c : cases) {
    fs_.AddFile("/board/BBS/LIST", "abc", {5, 0});
    fs_.Fail(c.fault, make_error_code(std::errc::io_error), c.path_part);
    EXPECT_EQ(CopyKeepingTime(paths_, "LIST", "LIST.BAK"), -1) << static_cast<int>(c.fault);
    // An empty error code removes the fault, which would otherwise stay active in the next case.
    fs_.Fail(c.fault, {}, c.path_part);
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
  // The file inside is writable; it is the read-only directory that prevents its removal.
  fs_.SetReadOnly("/board/LOCKED");
  // A name over 64 characters is refused even when it names a file.
  std::string long_name =
      "C:\\BBS\\..\\BBS\\.\\..\\BBS\\..\\BBS\\.\\..\\BBS\\.\\..\\BBS\\.\\..\\BBS\\.\\LIST.BAK";
  // Stops the test if the name is ever shortened to the limit, since it would then delete
  // LIST.BAK.
  ASSERT_GT(long_name.size(), 64u);
  const std::vector<std::string> names = {"MISSING", "RO.BAK", "SUB",    "", "\\LOCKED\\LIST.BAK",
                                          "A*B",     "Q:\\X",  long_name};
  for (const std::string& name : names) {
    DeleteQuietly(paths_, name);
  }
  EXPECT_EQ(fs_.Files(),
            (Files{"/board/BBS/LIST.BAK", "/board/BBS/RO.BAK", "/board/LOCKED/LIST.BAK"}));
  EXPECT_TRUE(fs_.Exists("/board/BBS/SUB"));
  // The same file now goes by a short name, ended by the zero byte, so its survival above was due
  // to the length of the name and not to the file.
  DeleteQuietly(paths_, std::string("list.bak\0junk", 13));
  EXPECT_FALSE(fs_.Exists("/board/BBS/LIST.BAK"));
}

}  // namespace
}  // namespace zorvi
