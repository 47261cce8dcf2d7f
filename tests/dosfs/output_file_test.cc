// Tests of the output file: how a short and a long file go out, and how a
// replacement judges what is at its target at the moment it takes the name.
#include "dosfs/output_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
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

// The bytes of the file a judge is shown, or "<none>" when nothing is there.
std::string BytesOf(FoundFile& found) {
  if (found.info() == nullptr) return "<none>";
  ReadableFile* file = found.Open();
  if (file == nullptr) return "<unreadable>";
  std::string bytes(found.info()->size, '\0');
  std::size_t read = 0;
  EXPECT_FALSE(file->ReadAt(0, bytes.data(), bytes.size(), &read));
  bytes.resize(read);
  return bytes;
}

class JudgedReplaceTest : public testing::Test {
 protected:
  JudgedReplaceTest() { memory_.AddDirectory("/board"); }

  // Writes "new" for /board/LIST and replaces the target with it; the judge
  // refuses whatever does not begin with "old" and notes what it was shown.
  // Gives the refusal.
  std::string Replace() {
    OutputFile output(paths_, "/board/LIST");
    EXPECT_FALSE(output.Open());
    EXPECT_FALSE(output.Write("new"));
    EXPECT_FALSE(output.Complete());
    std::string refusal;
    const TargetJudge judge = [&](FoundFile& found) -> std::string {
      shown_.push_back(BytesOf(found));
      return shown_.back() == "<none>" || shown_.back().starts_with("old") ? "" : "not a list";
    };
    EXPECT_FALSE(output.Replace(judge, &refusal));
    return refusal;
  }
  // Before the rename of the new file, once, another program puts bytes at
  // the target.
  void PutBeforeTheRename(std::string bytes) {
    faulty_.OnCall(Op::kRename, [this, bytes, done = false](const std::string& path) mutable {
      if (done || path != "/board/LIST") return;
      done = true;
      memory_.AddFile(path, bytes);
    });
  }
  std::vector<std::string> Files() const { return memory_.Files(); }

  MemoryFileSystem memory_;
  FaultyFileSystem faulty_{memory_};
  DosPaths paths_{faulty_, {{'C', "/board"}}};
  std::vector<std::string> shown_;
};

TEST_F(JudgedReplaceTest, TheJudgeSeesTheTargetAndARefusalKeepsIt) {
  struct Case {
    const char* name;
    std::optional<std::string> target;  // no value: nothing there
    bool exchange;                      // whether the file system exchanges names
    std::string refusal;
    std::string after;
  };
  const Case cases[] = {
      {"nothing there", std::nullopt, true, "", "new"},
      {"a file it allows", "old list", true, "", "new"},
      {"a file it refuses", "notes", true, "not a list", "notes"},
      {"nothing there, no exchange", std::nullopt, false, "", "new"},
      {"a file it allows, no exchange", "old list", false, "", "new"},
      {"a file it refuses, no exchange", "notes", false, "not a list", "notes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryFileSystem& fs = memory_;
    for (const std::string& file : Files()) fs.Remove(file);
    if (c.target) fs.AddFile("/board/LIST", *c.target);
    fs.SetAtomicRenames(c.exchange);
    shown_.clear();
    EXPECT_EQ(Replace(), c.refusal);
    EXPECT_EQ(shown_, std::vector<std::string>{c.target.value_or("<none>")});
    EXPECT_EQ(fs.Contents("/board/LIST"), c.after);
    EXPECT_EQ(Files(), std::vector<std::string>{"/board/LIST"}) << "a temporary file is left";
    EXPECT_EQ(fs.OpenHandles(), 0);
  }
}

// Another program puts a file at the target after it was judged and before
// the new file takes the name: that file is judged too, and kept when it is
// refused.
TEST_F(JudgedReplaceTest, AFileThatArrivesAfterTheLookIsJudgedItself) {
  struct Case {
    const char* name;
    std::optional<std::string> target;
    std::string arrives;
    std::string refusal;
    std::string after;
  };
  const Case cases[] = {
      {"over an old file, refused", "old list", "notes", "not a list", "notes"},
      {"over an old file, allowed", "old list", "old too", "", "new"},
      {"where there was none, refused", std::nullopt, "notes", "not a list", "notes"},
      {"where there was none, allowed", std::nullopt, "old too", "", "new"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const std::string& file : Files()) memory_.Remove(file);
    if (c.target) memory_.AddFile("/board/LIST", *c.target);
    faulty_.Reset();
    PutBeforeTheRename(c.arrives);
    shown_.clear();
    EXPECT_EQ(Replace(), c.refusal);
    EXPECT_EQ(shown_, (std::vector<std::string>{c.target.value_or("<none>"), c.arrives}));
    EXPECT_EQ(memory_.Contents("/board/LIST"), c.after);
    EXPECT_EQ(Files(), std::vector<std::string>{"/board/LIST"}) << "a temporary file is left";
  }
}

}  // namespace
}  // namespace zorvi
