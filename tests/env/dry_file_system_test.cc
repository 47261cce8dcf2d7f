// The dry file system: the run's writes, renames, removals and new times
// live in memory, and the host's files stay exactly as they were.
#include "env/dry_file_system.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/memory_file_system.h"

namespace zorvi {
namespace {

class DryFileSystemTest : public ::testing::Test {
 protected:
  DryFileSystemTest() {
    host_.AddDirectory("/board");
    host_.AddFile("/board/LIST", "old list\r\n", FileTime{683000000, 0});
  }

  std::error_code Write(const std::string& path, const std::string& bytes) {
    std::unique_ptr<WritableFile> file;
    if (std::error_code error = dry_.OpenForWriting(path, true, &file)) return error;
    if (std::error_code error = file->Write(bytes)) return error;
    return file->Close();
  }
  // The bytes the dry file system gives back for a path, or the error's words.
  std::string Read(const std::string& path) {
    std::unique_ptr<ReadableFile> file;
    if (std::error_code error = dry_.OpenForReading(path, &file)) return HostReason(error);
    std::string bytes(4096, '\0');
    std::size_t read = 0;
    file->Read(bytes.data(), bytes.size(), &read);
    bytes.resize(read);
    return bytes;
  }
  std::vector<std::string> Names(const std::string& directory) {
    std::vector<std::string> names;
    dry_.ListDirectory(directory, &names);
    return names;
  }

  MemoryFileSystem host_;
  DryFileSystem dry_{host_};
};

TEST_F(DryFileSystemTest, ReplacingAListAsARunDoesLeavesTheHostAlone) {
  // The backup, then the new list through a temporary file renamed over it.
  ASSERT_FALSE(Write("/board/LIST.BAK", "old list\r\n"));
  ASSERT_FALSE(dry_.SetModified("/board/LIST.BAK", FileTime{683000000, 0}));
  std::unique_ptr<WritableFile> file;
  ASSERT_FALSE(dry_.CreateNew("/board/.LIST.zorvi-new", &file));
  ASSERT_FALSE(file->Write("new list\r\n"));
  ASSERT_FALSE(dry_.CopyPermissions("/board/.LIST.zorvi-new", FileInfo{}));
  ASSERT_FALSE(dry_.Rename("/board/.LIST.zorvi-new", "/board/LIST"));

  EXPECT_EQ(Read("/board/LIST"), "new list\r\n");
  EXPECT_EQ(Read("/board/LIST.BAK"), "old list\r\n");
  EXPECT_EQ(Read("/board/.LIST.zorvi-new"), "no such file");
  EXPECT_EQ(Names("/board"), (std::vector<std::string>{"LIST", "LIST.BAK"}));
  FileInfo info;
  ASSERT_FALSE(dry_.Stat("/board/LIST.BAK", &info));
  EXPECT_EQ(info.modified, (FileTime{683000000, 0}));

  EXPECT_EQ(host_.Files(), (std::vector<std::string>{"/board/LIST"}));
  EXPECT_EQ(host_.Contents("/board/LIST"), "old list\r\n");
  EXPECT_EQ(host_.Info("/board/LIST").modified, (FileTime{683000000, 0}));
}

TEST_F(DryFileSystemTest, RemovedAndRenamedHostFilesAreGoneOnlyHere) {
  host_.AddFile("/board/OTHER", "other\r\n");
  ASSERT_FALSE(dry_.Remove("/board/OTHER"));
  ASSERT_FALSE(dry_.Rename("/board/LIST", "/board/MOVED"));
  EXPECT_EQ(Read("/board/OTHER"), "no such file");
  EXPECT_EQ(Read("/board/LIST"), "no such file");
  EXPECT_EQ(Read("/board/MOVED"), "old list\r\n");  // read from the host's file
  EXPECT_EQ(Names("/board"), (std::vector<std::string>{"MOVED"}));
  EXPECT_EQ(dry_.Remove("/board/OTHER"), std::errc::no_such_file_or_directory);
  EXPECT_EQ(host_.Files(), (std::vector<std::string>{"/board/LIST", "/board/OTHER"}));
}

TEST_F(DryFileSystemTest, RefusesWhatTheHostWouldRefuse) {
  host_.SetReadOnly("/board/LIST");
  EXPECT_EQ(Write("/board/LIST", "x"), std::errc::permission_denied);
  EXPECT_EQ(Write("/nowhere/LIST", "x"), std::errc::no_such_file_or_directory);
  std::unique_ptr<WritableFile> file;
  EXPECT_EQ(dry_.CreateNew("/board/LIST", &file), std::errc::file_exists);
  ASSERT_FALSE(dry_.CreateIfMissing("/board/DIR.IDX"));
  EXPECT_EQ(Read("/board/DIR.IDX"), "");
  EXPECT_FALSE(host_.Exists("/board/DIR.IDX"));
  host_.SetReadOnly("/board");
  EXPECT_EQ(dry_.CreateNew("/board/NEW", &file), std::errc::permission_denied);
}

TEST_F(DryFileSystemTest, KeepsSmallFilesAndOnlyTheSizeOfLargeOnes) {
  const std::string large(DryFileSystem::kKeptFileBytes + 1, 'x');
  ASSERT_FALSE(Write("/board/BIG", large));
  FileInfo info;
  ASSERT_FALSE(dry_.Stat("/board/BIG", &info));
  EXPECT_EQ(info.size, large.size());
  EXPECT_EQ(Read("/board/BIG"), "file too large");
  // The budget is not used up by many writes of one file in turn.
  for (int i = 0; i < 40; ++i) ASSERT_FALSE(Write("/board/DIR.TEM", std::string(1 << 19, 'w')));
  ASSERT_FALSE(Write("/board/DIR.TEM", "pairs\r\n"));
  EXPECT_EQ(Read("/board/DIR.TEM"), "pairs\r\n");
}

TEST_F(DryFileSystemTest, LargeFilesGoToTheScratchDirectoryAndLeaveWithTheirName) {
  host_.AddDirectory("/scratch");
  DryFileSystem dry(host_, "/scratch");
  const std::string large = std::string(DryFileSystem::kKeptFileBytes, 'x') + "end\r\n";
  std::unique_ptr<WritableFile> file;
  ASSERT_FALSE(dry.CreateNew("/board/.LIST.new", &file));
  ASSERT_FALSE(file->Write(large.substr(0, 1000)));
  ASSERT_FALSE(file->Write(large.substr(1000)));
  ASSERT_FALSE(file->Close());
  ASSERT_FALSE(dry.Rename("/board/.LIST.new", "/board/LIST"));

  std::unique_ptr<ReadableFile> read;
  ASSERT_FALSE(dry.OpenForReading("/board/LIST", &read));
  std::string back(large.size() + 10, '\0');
  std::size_t got = 0;
  ASSERT_FALSE(read->ReadAt(0, back.data(), back.size(), &got));
  back.resize(got);
  EXPECT_EQ(back, large);
  FileInfo info;
  ASSERT_FALSE(read->Info(&info));
  EXPECT_EQ(info.size, large.size());
  read.reset();
  EXPECT_EQ(host_.Contents("/board/LIST"), "old list\r\n");
  ASSERT_EQ(host_.Files().size(), 2u);  // the list and one scratch file

  ASSERT_FALSE(dry.Remove("/board/LIST"));
  EXPECT_EQ(host_.Files(), (std::vector<std::string>{"/board/LIST"}));
}

TEST_F(DryFileSystemTest, LockIsSharedAndNeverCreated) {
  std::unique_ptr<FileLock> lock;
  ASSERT_FALSE(dry_.TryLock("/board/ZORVI.LCK", &lock));
  EXPECT_FALSE(host_.Exists("/board/ZORVI.LCK"));

  std::unique_ptr<FileLock> run_lock;
  ASSERT_FALSE(host_.TryLock("/board/ZORVI.LCK", &run_lock));
  std::unique_ptr<FileLock> check_lock;
  EXPECT_EQ(dry_.TryLock("/board/ZORVI.LCK", &check_lock),
            std::errc::resource_unavailable_try_again);
  run_lock.reset();

  // A lock file that is there is shared by checks and keeps a run out.
  host_.AddFile("/board/ZORVI.LCK", "");
  ASSERT_FALSE(dry_.TryLock("/board/ZORVI.LCK", &check_lock));
  std::unique_ptr<FileLock> second_check;
  EXPECT_FALSE(dry_.TryLock("/board/ZORVI.LCK", &second_check));
  EXPECT_EQ(host_.TryLock("/board/ZORVI.LCK", &run_lock),
            std::errc::resource_unavailable_try_again);
}

}  // namespace
}  // namespace zorvi
