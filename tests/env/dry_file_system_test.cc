// The dry file system: the run's writes, renames, removals and new times
// live in memory, and the host's files stay exactly as they were.
#include "env/dry_file_system.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "env/host_error.h"
#include "testing/faulty_file_system.h"
#include "testing/file_times.h"
#include "testing/memory_file_system.h"

namespace zorvi {
namespace {

class DryFileSystemTest : public ::testing::Test {
 protected:
  DryFileSystemTest() {
    host_.AddDirectory("/board");
    host_.AddFile("/board/LIST", "old list\r\n", FileTime{683000000, 0});
  }

  // Writes a file whole as a run does: the target must be writable, and a
  // new file beside it takes its name.
  std::error_code Write(const std::string& path, const std::string& bytes) {
    if (std::error_code error = dry_.CheckWritable(path);
        error && error != std::errc::no_such_file_or_directory) {
      return error;
    }
    const std::size_t slash = path.rfind('/');
    const std::string temporary = path.substr(0, slash + 1) + "." + path.substr(slash + 1) + ".new";
    std::unique_ptr<WritableFile> file;
    if (std::error_code error = dry_.CreateNew(temporary, &file, nullptr)) return error;
    if (std::error_code error = file->Write(bytes)) return error;
    if (std::error_code error = file->Close()) return error;
    return dry_.Rename(temporary, path, RenameMode::kReplace);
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
  ASSERT_FALSE(dry_.CopyAttributes("/board/LIST.BAK", ModifiedAt(FileTime{683000000, 0}),
                                   Attributes::kModified));
  std::unique_ptr<WritableFile> file;
  ASSERT_FALSE(dry_.CreateNew("/board/.LIST.zorvi-new", &file, nullptr));
  ASSERT_FALSE(file->Write("new list\r\n"));
  ASSERT_FALSE(dry_.CopyAttributes("/board/.LIST.zorvi-new", FileInfo{}, Attributes::kPermissions));
  ASSERT_FALSE(dry_.Rename("/board/.LIST.zorvi-new", "/board/LIST", RenameMode::kReplace));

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
  ASSERT_FALSE(dry_.Rename("/board/LIST", "/board/MOVED", RenameMode::kReplace));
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
  EXPECT_EQ(dry_.CreateNew("/board/LIST", &file, nullptr), std::errc::file_exists);
  ASSERT_FALSE(dry_.CreateIfMissing("/board/DIR.IDX"));
  EXPECT_EQ(Read("/board/DIR.IDX"), "");
  EXPECT_FALSE(host_.Exists("/board/DIR.IDX"));
  host_.SetReadOnly("/board");
  EXPECT_EQ(dry_.CreateNew("/board/NEW", &file, nullptr), std::errc::permission_denied);
}

TEST_F(DryFileSystemTest, KeepsWhatTheRunReadsBackAndOnlyTheSizeOfTheRest) {
  const std::string large(DryFileSystem::Limits().other_file_bytes + 1, 'x');
  ASSERT_FALSE(Write("/board/BIG", large));
  FileInfo info;
  ASSERT_FALSE(dry_.Stat("/board/BIG", &info));
  EXPECT_EQ(info.size, large.size());
  EXPECT_EQ(dry_.OwnFailure(), "");
  // Reading it back is what the check did not foresee: its own failure.
  EXPECT_EQ(Read("/board/BIG"), "file too large");
  EXPECT_EQ(dry_.OwnFailure(), "a run reads back '/board/BIG' (" + std::to_string(large.size()) +
                                   " bytes) here, which the check did not keep: it was not to be "
                                   "read back");

  // A file the run reads back is kept whole, also without a scratch directory.
  DryFileSystem dry(host_);
  dry.ExpectReads("/board/DIR.TEM", "the test", DryFileSystem::ReadBack::kWhole);
  std::unique_ptr<WritableFile> file;
  ASSERT_FALSE(dry.CreateNew("/board/.DIR.TEM.1234abcd.zorvi-new", &file, nullptr));
  for (int i = 0; i < 8; ++i) ASSERT_FALSE(file->Write(large));
  ASSERT_FALSE(file->Close());
  ASSERT_FALSE(
      dry.Rename("/board/.DIR.TEM.1234abcd.zorvi-new", "/board/DIR.TEM", RenameMode::kReplace));
  std::unique_ptr<ReadableFile> read;
  ASSERT_FALSE(dry.OpenForReading("/board/DIR.TEM", &read));
  ASSERT_FALSE(read->Info(&info));
  EXPECT_EQ(info.size, 8 * large.size());
  std::string last(10, '\0');
  std::size_t got = 0;
  ASSERT_FALSE(read->ReadAt(info.size - 5, last.data(), last.size(), &got));
  EXPECT_EQ(last.substr(0, got), "xxxxx");
  // Once it is read no more, its bytes go and its size stays.
  read.reset();
  dry.ReadNoMore("/board/DIR.TEM");  // a reader is left
  ASSERT_FALSE(dry.OpenForReading("/board/DIR.TEM", &read));
  read.reset();
  dry.ExpectReads("/board/DIR.TEM", "the test", DryFileSystem::ReadBack::kNothing);
  dry.ReadNoMore("/board/DIR.TEM");
  ASSERT_FALSE(dry.Stat("/board/DIR.TEM", &info));
  EXPECT_EQ(info.size, 8 * large.size());
  EXPECT_EQ(dry.OpenForReading("/board/DIR.TEM", &read), std::errc::file_too_large);
  EXPECT_EQ(host_.Files(), (std::vector<std::string>{"/board/LIST"}));
}

TEST_F(DryFileSystemTest, FilesReadBackGoToTheScratchDirectoryAndLeaveWithTheirName) {
  host_.AddDirectory("/scratch");
  DryFileSystem dry(host_, "/scratch");
  dry.ExpectReads("/board/LIST", "the test", DryFileSystem::ReadBack::kWhole);
  const std::string large =
      std::string(DryFileSystem::Limits().read_back_file_bytes, 'x') + "end\r\n";
  std::unique_ptr<WritableFile> file;
  ASSERT_FALSE(dry.CreateNew("/board/.LIST.new", &file, nullptr));
  ASSERT_FALSE(file->Write(large.substr(0, 1000)));
  ASSERT_FALSE(file->Write(large.substr(1000)));
  ASSERT_FALSE(file->Close());
  ASSERT_FALSE(dry.Rename("/board/.LIST.new", "/board/LIST", RenameMode::kReplace));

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
  EXPECT_EQ(dry.ScratchBytesWritten(), large.size());

  ASSERT_FALSE(dry.Remove("/board/LIST"));
  EXPECT_EQ(host_.Files(), (std::vector<std::string>{"/board/LIST"}));
}

// A small scratch directory, then none: the file stays in memory while there
// is room, and reading it back without room is the check's own failure,
// named with the scratch directory's reason.
TEST_F(DryFileSystemTest, AFileReadBackWithoutRoomIsTheChecksOwnFailure) {
  host_.AddDirectory("/scratch");
  FaultyFileSystem faulty(host_);
  faulty.SetSpaceLimit(1000);
  DryFileSystem::Limits limits;
  limits.read_back_file_bytes = 100;
  limits.memory_bytes = 4000;
  DryFileSystem dry(faulty, "/scratch", "", limits);
  dry.ExpectReads("/board/DIR.TEM", "the test", DryFileSystem::ReadBack::kWhole);
  for (const std::size_t size : {3000, 5000}) {
    SCOPED_TRACE(size);
    std::unique_ptr<WritableFile> file;
    dry.Remove("/board/DIR.TEM");  // the last size's, if any
    ASSERT_FALSE(dry.CreateNew("/board/DIR.TEM", &file, nullptr));
    for (std::size_t i = 0; i < size; i += 50) ASSERT_FALSE(file->Write(std::string(50, 'p')));
    ASSERT_FALSE(file->Close());
    std::unique_ptr<ReadableFile> read;
    const std::error_code error = dry.OpenForReading("/board/DIR.TEM", &read);
    if (size == 3000) {
      EXPECT_FALSE(error);  // in memory
      EXPECT_EQ(dry.OwnFailure(), "");
    } else {
      EXPECT_EQ(error, std::errc::file_too_large);
      EXPECT_EQ(dry.OwnFailure(),
                "a run reads back '/board/DIR.TEM' (5000 bytes) here, which the check did not "
                "keep: no room was left for it in memory, and the scratch directory /scratch took "
                "no more: no space left on the disk");
    }
  }
  EXPECT_EQ(host_.Files(), (std::vector<std::string>{"/board/LIST"}));
}

// A backup is the list's bytes as the run copied them: the check holds it
// as a reference to the list, with no second copy anywhere.
TEST_F(DryFileSystemTest, ACopyOfAHostFileIsAReferenceToItsBytes) {
  host_.AddDirectory("/scratch");
  const std::string list(300000, 'l');
  host_.AddFile("/board/LIST", list, FileTime{683000000, 0});
  DryFileSystem dry(host_, "/scratch");
  std::unique_ptr<ReadableFile> in;
  ASSERT_FALSE(dry.OpenForReading("/board/LIST", &in));
  std::unique_ptr<WritableFile> out;
  ASSERT_FALSE(dry.CreateNew("/board/.LIST.BAK.new", &out, nullptr));
  std::size_t moved = 0;
  std::size_t in_all = 0;
  do {
    ASSERT_FALSE(out->CopyFrom(*in, 100000, &moved));
    in_all += moved;
  } while (moved > 0);
  EXPECT_EQ(in_all, list.size());
  ASSERT_FALSE(out->Close());
  ASSERT_FALSE(dry.CopyAttributes("/board/.LIST.BAK.new", ModifiedAt(FileTime{683000000, 0}),
                                  Attributes::kModified));
  ASSERT_FALSE(dry.Rename("/board/.LIST.BAK.new", "/board/LIST.BAK", RenameMode::kReplace));
  EXPECT_EQ(dry.ScratchBytesWritten(), 0u);

  std::unique_ptr<ReadableFile> back;
  ASSERT_FALSE(dry.OpenForReading("/board/LIST.BAK", &back));
  std::string bytes(list.size() + 10, '\0');
  std::size_t got = 0;
  ASSERT_FALSE(back->ReadAt(0, bytes.data(), bytes.size(), &got));
  EXPECT_EQ(bytes.substr(0, got), list);
  FileInfo info;
  ASSERT_FALSE(back->Info(&info));
  EXPECT_NE(info.id, host_.Info("/board/LIST").id);  // a file of its own
  EXPECT_EQ(host_.Files(), (std::vector<std::string>{"/board/LIST"}));

  // The board writes the list again: the bytes copied are gone, and the
  // check says so rather than give other bytes.
  host_.AddFile("/board/LIST", "rewritten\r\n", FileTime{683000100, 0});
  EXPECT_EQ(dry.OpenForReading("/board/LIST.BAK", &back), std::errc::io_error);
  EXPECT_EQ(dry.OwnFailure(),
            "cannot read back '/board/LIST.BAK': it is a copy of /board/LIST, which changed "
            "while the check ran");
}

// The board's lock is looked at as the run would take it and never held: a
// missing lock file is there for the check alone while it would be held, a
// run's lock keeps the check out, and the check keeps no run out.
TEST_F(DryFileSystemTest, LockIsProbedAndNeverTakenOrMade) {
  std::unique_ptr<FileLock> lock;
  ASSERT_FALSE(dry_.Lock("/board/ZORVI.LCK", LockMode::kCreate, &lock));
  EXPECT_FALSE(host_.Exists("/board/ZORVI.LCK"));
  FileInfo info;
  EXPECT_FALSE(dry_.Stat("/board/ZORVI.LCK", &info));
  lock.reset();
  EXPECT_EQ(dry_.Stat("/board/ZORVI.LCK", &info), std::errc::no_such_file_or_directory);

  std::unique_ptr<FileLock> run_lock;
  ASSERT_FALSE(host_.Lock("/board/ZORVI.LCK", LockMode::kCreate, &run_lock));
  std::unique_ptr<FileLock> check_lock;
  EXPECT_EQ(dry_.Lock("/board/ZORVI.LCK", LockMode::kCreate, &check_lock),
            std::errc::resource_unavailable_try_again);
  run_lock.reset();

  // A lock file left behind by a killed run.
  host_.AddFile("/board/ZORVI.LCK", "");
  ASSERT_FALSE(dry_.Lock("/board/ZORVI.LCK", LockMode::kCreate, &check_lock));
  EXPECT_FALSE(host_.Lock("/board/ZORVI.LCK", LockMode::kCreate, &run_lock));
  run_lock.reset();

  // What the run's lock would meet, the check meets.
  host_.AddDirectory("/board/DIR.LCK");
  EXPECT_EQ(dry_.Lock("/board/DIR.LCK", LockMode::kCreate, &check_lock), std::errc::is_a_directory);
  host_.SetReadOnly("/board");
  EXPECT_EQ(dry_.Lock("/board/NEW.LCK", LockMode::kCreate, &check_lock),
            std::errc::permission_denied);
}

}  // namespace
}  // namespace zorvi
