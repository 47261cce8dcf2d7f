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
  ASSERT_FALSE(fs.OpenForWriting("/f", true, &file));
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

}  // namespace
}  // namespace zorvi
