// Files set aside by a replacement that a run ended: which names are such
// files, and what a later run puts back, removes or leaves alone.
#include "dosfs/set_aside.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "testing/memory_file_system.h"

namespace zorvi {
namespace {

TEST(SetAsideTest, NamesThatWereSetAsideAndWhatFrom) {
  const struct {
    const char* entry;
    const char* from;  // empty: no set-aside file
  } cases[] = {
      {".UTILS.1a2b3c4d.zorvi-new.old", "UTILS"},
      {".LIST.BAK.1a2b3c4d.zorvi-new.old", "LIST.BAK"},
      {".Utils.00ff00ff.zorvi-new.old", "Utils"},
      {".LIST.zorvi-new.old", "LIST"},  // an earlier version's temporary name
      {".LIST.1a2b3c4d.zorvi-new", ""},
      {"LIST.1a2b3c4d.zorvi-new.old", ""},
      {".LIST.1a2b3c4d.zorvi-new.old.x", ""},
      {".LIST.old", ""},
      {"..zorvi-new.old", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(SetAsideFrom(c.entry), c.from) << c.entry;
}

class RecoverSetAsideTest : public testing::Test {
 protected:
  RecoverSetAsideTest() { fs_.AddDirectory("/board/FILES"); }
  std::vector<PutBack> Recover() { return RecoverSetAsideFiles(directories_, "/board/FILES"); }

  MemoryFileSystem fs_;
  DirectoryCache directories_{fs_};
};

TEST_F(RecoverSetAsideTest, AMissingFileGetsItsNameBackFromTheNewestSetAside) {
  fs_.AddFile("/board/FILES/.UTILS.00000001.zorvi-new.old", "older", FileTime{100, 0});
  fs_.AddFile("/board/FILES/.UTILS.00000002.zorvi-new.old", "newest", FileTime{200, 0});
  fs_.AddFile("/board/FILES/.UTILS.00000002.zorvi-new", "the new list, never put in place");
  const std::vector<PutBack> back = Recover();
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(back[0].host_path, "/board/FILES/UTILS");
  EXPECT_EQ(back[0].set_aside, ".UTILS.00000002.zorvi-new.old");
  EXPECT_EQ(fs_.Contents("/board/FILES/UTILS"), "newest");
  // The older one goes; the unfinished new list is the writer's to remove.
  EXPECT_EQ(fs_.Files(), (std::vector<std::string>{"/board/FILES/.UTILS.00000002.zorvi-new",
                                                   "/board/FILES/UTILS"}));
  // What the run knows of the folder follows.
  EXPECT_EQ(directories_.NamesStartingWith("/board/FILES", "UTILS"),
            std::vector<std::string>{"UTILS"});
}

TEST_F(RecoverSetAsideTest, OneWhoseFileIsThereIsRemoved) {
  fs_.AddFile("/board/FILES/UTILS", "new");
  fs_.AddFile("/board/FILES/.UTILS.1a2b3c4d.zorvi-new.old", "old");
  EXPECT_TRUE(Recover().empty());
  EXPECT_EQ(fs_.Files(), std::vector<std::string>{"/board/FILES/UTILS"});
  EXPECT_EQ(fs_.Contents("/board/FILES/UTILS"), "new");
}

// A live run holds the lock of what it set aside: it is between its two
// moves, and what it set aside is its own.
TEST_F(RecoverSetAsideTest, OneThatALiveRunHoldsIsLeftAlone) {
  fs_.AddFile("/board/FILES/.UTILS.1a2b3c4d.zorvi-new.old", "old");
  fs_.AddFile("/board/FILES/.DOS.1a2b3c4d.zorvi-new.old", "old dos");
  fs_.AddFile("/board/FILES/DOS", "new dos");
  std::unique_ptr<FileLock> live;
  ASSERT_FALSE(fs_.Lock("/board/FILES/.UTILS.1a2b3c4d.zorvi-new.old", LockMode::kExisting, &live));
  std::unique_ptr<FileLock> other;
  ASSERT_FALSE(fs_.Lock("/board/FILES/.DOS.1a2b3c4d.zorvi-new.old", LockMode::kExisting, &other));
  EXPECT_TRUE(Recover().empty());
  EXPECT_EQ(fs_.Files().size(), 3u);
  live.reset();
  other.reset();
  EXPECT_EQ(Recover().size(), 1u);
  EXPECT_EQ(fs_.Files(), (std::vector<std::string>{"/board/FILES/DOS", "/board/FILES/UTILS"}));
}

}  // namespace
}  // namespace zorvi
