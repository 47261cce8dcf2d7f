// The faulty wrapper breaks exactly the calls a test names and passes the
// rest on to the store beneath.
#include "testing/faulty_file_system.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "testing/memory_file_system.h"

namespace zorvi {
namespace {

TEST(FaultyFileSystemTest, WritesStopWhenTheSpaceRunsOut) {
  MemoryFileSystem store;
  FaultyFileSystem fs(store);
  fs.SetSpaceLimit(5);
  std::unique_ptr<WritableFile> file;
  ASSERT_FALSE(fs.CreateNew("/f", &file, nullptr));
  EXPECT_FALSE(file->Write("abc"));
  EXPECT_EQ(file->Write("defg"), std::errc::no_space_on_device);
  EXPECT_EQ(store.Contents("/f"), "abcde");
}

TEST(FaultyFileSystemTest, APathFaultBreaksOnlyThatPathUntilReset) {
  MemoryFileSystem store;
  store.AddFile("/board/LIST", "x");
  store.AddFile("/board/OTHER", "y");
  FaultyFileSystem fs(store);
  fs.FailPath(FaultyFileSystem::Op::kOpenForReading, "LIST",
              make_error_code(std::errc::permission_denied));
  std::unique_ptr<ReadableFile> file;
  EXPECT_EQ(fs.OpenForReading("/board/LIST", &file), std::errc::permission_denied);
  EXPECT_FALSE(fs.OpenForReading("/board/OTHER", &file));
  fs.Reset();
  EXPECT_FALSE(fs.OpenForReading("/board/LIST", &file));
}

// What another program does at a named moment happens before that call,
// which then sees it.
TEST(FaultyFileSystemTest, AnActionRunsBeforeTheCallItNames) {
  MemoryFileSystem store;
  store.AddFile("/board/NEW", "new");
  FaultyFileSystem fs(store);
  fs.OnCall(FaultyFileSystem::Op::kRename,
            [&](const std::string& path) { store.AddFile(path, "made just before"); });
  EXPECT_EQ(fs.Rename("/board/NEW", "/board/LIST", RenameMode::kNoReplace), std::errc::file_exists);
  EXPECT_EQ(store.Contents("/board/LIST"), "made just before");
  std::unique_ptr<ReadableFile> list;
  ASSERT_FALSE(fs.OpenForReading("/board/LIST", &list));
  EXPECT_FALSE(list->Lease(LeaseMode::kTake));
  EXPECT_EQ(fs.Calls(FaultyFileSystem::Op::kLease), 1);
}

}  // namespace
}  // namespace zorvi
