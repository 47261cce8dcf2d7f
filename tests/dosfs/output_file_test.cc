// Tests of the output file's blocks: how a short and a long file go out.
#include "dosfs/output_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "dosfs/dos_paths.h"
#include "testing/faulty_file_system.h"
#include "testing/memory_file_system.h"

namespace zorvi {
namespace {

using Op = FaultyFileSystem::Op;

// The sizes of the writes that reached the file system.
std::vector<std::uint64_t> WriteSizes(const FaultyFileSystem& faulty) {
  std::vector<std::uint64_t> sizes;
  for (const FaultyFileSystem::Call& call : faulty.Log()) {
    if (call.op == Op::kWrite) sizes.push_back(call.size);
  }
  return sizes;
}

TEST(OutputFileTest, ALongFileGoesOutInLargerBlocksAfterItsFirstMegabyte) {
  MemoryFileSystem memory;
  memory.AddDirectory("/board");
  FaultyFileSystem faulty(memory);
  DosPaths paths(faulty, {{'C', "/board"}});
  std::string expected;
  {
    OutputFile output(paths, "/board/LIST");
    ASSERT_FALSE(output.Open());
    // Lines by Write and lines formed in place by Reserve, in turn.
    for (int i = 0; expected.size() < 3 * OutputFile::kLongBufferSize; ++i) {
      const std::string line = "line " + std::to_string(i) + std::string(i % 97, '.') + "\r\n";
      if (i % 2 == 0) {
        ASSERT_FALSE(output.Write(line));
      } else {
        char* room = nullptr;
        ASSERT_FALSE(output.Reserve(line.size(), &room));
        std::memcpy(room, line.data(), line.size());
        output.Advance(line.size());
      }
      expected += line;
    }
    ASSERT_FALSE(output.Commit());
  }
  EXPECT_TRUE(memory.Contents("/board/LIST") == expected);
  const std::vector<std::uint64_t> sizes = WriteSizes(faulty);
  ASSERT_GT(sizes.size(), 17u);
  std::uint64_t before_last = 0;
  for (std::size_t i = 0; i + 1 < sizes.size(); ++i) {
    // Whole lines: a block is full to within one line.
    const std::uint64_t block = before_last < OutputFile::kLongBufferSize
                                    ? OutputFile::kBufferSize
                                    : OutputFile::kLongBufferSize;
    EXPECT_LE(sizes[i], block) << "write " << i;
    EXPECT_GT(sizes[i], block - 200) << "write " << i;
    before_last += sizes[i];
  }
}

}  // namespace
}  // namespace zorvi
