// The in-memory store behaves as Linux does where tests can see it.
#include "testing/memory_file_system.h"

#include <gtest/gtest.h>

namespace zorvi {
namespace {

// Each test builds its own store, fills it with AddFile where it needs files, acts through the
// calls or handles that the code under test would use, then looks at the result through Contents,
// Info, Files or Exists. Calls report by std::error_code, which is false on success, so
// ASSERT_FALSE on a call means that it must succeed before the test goes on. Refusals are compared
// with std::errc values, because callers may choose their next step by the kind of failure. Steps
// within a test build on each other, so their order matters.
TEST(MemoryFileSystemTest, ResolvesDotsAgainstTheCurrentDirectory) {
  MemoryFileSystem fs;
  fs.AddFile("/board/BBS/AREAS", "x");
  fs.SetCurrentDirectory("/board/BBS");
  std::string real;
  // From /board/BBS, "." stays there, ".." climbs to /board, and BBS/AREAS leads back down.
  ASSERT_FALSE(fs.RealPath("./../BBS/AREAS", &real));
  EXPECT_EQ(real, "/board/BBS/AREAS");
  EXPECT_EQ(fs.RealPath("areas", &real), std::errc::no_such_file_or_directory);
  EXPECT_EQ(fs.Contents("AREAS"), "x");
}

TEST(MemoryFileSystemTest, AnOpenHandleKeepsWritingToTheRenamedFile) {
  MemoryFileSystem fs;
  fs.AddFile("/d/old", "previous");
  std::unique_ptr<WritableFile> file;
  ASSERT_FALSE(fs.CreateNew("/d/.new", &file, nullptr));
  ASSERT_FALSE(file->Write("ab"));
  // The handle stays open across the rename, so it must follow the file and not the path: "cd"
  // lands after "ab" under the new name, and "previous" is gone.
  ASSERT_FALSE(fs.Rename("/d/.new", "/d/old", RenameMode::kReplace));
  ASSERT_FALSE(file->Write("cd"));
  ASSERT_FALSE(file->Close());
  EXPECT_EQ(fs.Contents("/d/old"), "abcd");
  EXPECT_EQ(fs.Files(), std::vector<std::string>{"/d/old"});
  // Close alone ends the count; the handle object still exists here.
  EXPECT_EQ(fs.OpenHandles(), 0);
}

TEST(MemoryFileSystemTest, ReadOnlyFilesAndDirectoriesRefuseChanges) {
  MemoryFileSystem fs;
  fs.AddFile("/ro/file", "x");
  fs.AddFile("/rw/file", "y");
  fs.SetReadOnly("/rw/file");
  std::unique_ptr<WritableFile> file;
  EXPECT_EQ(fs.OpenForWriting("/rw/file", true, &file), std::errc::permission_denied);
  EXPECT_EQ(fs.CheckWritable("/rw/file"), std::errc::permission_denied);
  // The refused open asked for truncation, so the permission check has to come before the cut.
  EXPECT_EQ(fs.Contents("/rw/file"), "y");
  fs.SetReadOnly("/ro");
  EXPECT_EQ(fs.CreateNew("/ro/new", &file, nullptr), std::errc::permission_denied);
  EXPECT_EQ(fs.Rename("/ro/file", "/ro/other", RenameMode::kReplace), std::errc::permission_denied);
  EXPECT_EQ(fs.Remove("/ro/file"), std::errc::permission_denied);
  // A directory's bits guard its entries, not the bytes of its files: /ro/file keeps its own write
  // permission.
  EXPECT_FALSE(fs.CheckWritable("/ro/file"));
}

TEST(MemoryFileSystemTest, MissingParentsAndFilesInTheWay) {
  MemoryFileSystem fs;
  fs.AddFile("/a/file", "");
  std::unique_ptr<ReadableFile> reader;
  std::unique_ptr<WritableFile> writer;
  EXPECT_EQ(fs.OpenForReading("/a/missing/x", &reader), std::errc::no_such_file_or_directory);
  // A file in the middle of a path is told apart from a missing directory.
  EXPECT_EQ(fs.OpenForReading("/a/file/x", &reader), std::errc::not_a_directory);
  EXPECT_EQ(fs.OpenForReading("/a", &reader), std::errc::is_a_directory);
  // Opening for writing creates a missing file but never its parent directory.
  EXPECT_EQ(fs.OpenForWriting("/b/x", true, &writer), std::errc::no_such_file_or_directory);
  EXPECT_EQ(fs.CreateNew("/a/file", &writer, nullptr), std::errc::file_exists);
}

TEST(MemoryFileSystemTest, ALeaseIsRefusedWhileAHandleWritesTheFile) {
  MemoryFileSystem fs;
  fs.AddFile("/list", "x");
  std::unique_ptr<ReadableFile> list;
  ASSERT_FALSE(fs.OpenForReading("/list", &list));
  EXPECT_FALSE(list->Lease(LeaseMode::kTake));
  EXPECT_FALSE(list->Lease(LeaseMode::kRelease));
  std::unique_ptr<WritableFile> writer;
  ASSERT_FALSE(fs.OpenForAppending("/list", &writer));
  EXPECT_EQ(list->Lease(LeaseMode::kTake), std::errc::resource_unavailable_try_again);
  ASSERT_FALSE(writer->Close());
  // This lease is not released, yet the next open for writing must still succeed.
  EXPECT_FALSE(list->Lease(LeaseMode::kTake));
  // A handle destroyed unclosed is no writer any more either.
  ASSERT_FALSE(fs.OpenForWriting("/list", false, &writer));
  EXPECT_EQ(list->Lease(LeaseMode::kTake), std::errc::resource_unavailable_try_again);
  writer.reset();
  EXPECT_FALSE(list->Lease(LeaseMode::kTake));
  // The switch also reaches handles that were opened before it.
  fs.SetLeases(false);
  EXPECT_EQ(list->Lease(LeaseMode::kTake), std::errc::operation_not_supported);
}

TEST(MemoryFileSystemTest, AtomicRenamesExchangeOrNeverReplace) {
  MemoryFileSystem fs;
  fs.AddFile("/d/a", "A");
  fs.AddFile("/d/b", "B");
  // Taken before the exchange, because this file is then found at /d/a, where its times are
  // compared.
  const FileInfo b = fs.Info("/d/b");
  ASSERT_FALSE(fs.Rename("/d/a", "/d/b", RenameMode::kExchange));
  EXPECT_EQ(fs.Contents("/d/a"), "B");
  EXPECT_EQ(fs.Contents("/d/b"), "A");
  // A rename changes the file's status, not its bytes.
  EXPECT_NE(fs.Info("/d/a").changed, b.changed);
  EXPECT_EQ(fs.Info("/d/a").modified, b.modified);
  EXPECT_EQ(fs.Rename("/d/a", "/d/c", RenameMode::kExchange), std::errc::no_such_file_or_directory);
  // The refusal must leave both names in place, as the next rename starts from /d/a again.
  EXPECT_EQ(fs.Rename("/d/a", "/d/b", RenameMode::kNoReplace), std::errc::file_exists);
  ASSERT_FALSE(fs.Rename("/d/a", "/d/c", RenameMode::kNoReplace));
  EXPECT_EQ(fs.Files(), (std::vector<std::string>{"/d/b", "/d/c"}));
  fs.SetAtomicRenames(false);
  // Both names exist, so only the switch can be the cause of this error.
  EXPECT_EQ(fs.Rename("/d/b", "/d/c", RenameMode::kExchange), std::errc::operation_not_supported);
}

TEST(MemoryFileSystemTest, LocksAreHeldUntilReleased) {
  MemoryFileSystem fs;
  std::unique_ptr<FileLock> first;
  std::unique_ptr<FileLock> second;
  ASSERT_FALSE(fs.Lock("/lock", LockMode::kCreate, &first));
  EXPECT_TRUE(fs.Exists("/lock"));
  // A second lock is refused even within the same process and file system object.
  EXPECT_EQ(fs.Lock("/lock", LockMode::kCreate, &second),
            std::errc::resource_unavailable_try_again);
  first.reset();
  EXPECT_FALSE(fs.Lock("/lock", LockMode::kCreate, &second));
}

}  // namespace
}  // namespace zorvi
