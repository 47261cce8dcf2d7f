// The work file built from a directory index and read back as list jobs.
#include "driver/work_file.h"

#include <gtest/gtest.h>

#include "testing/board_bytes.h"
#include "testing/memory_file_system.h"

namespace zorvi {
namespace {

// A directory index record whose unused fields hold text, to show that
// they never reach the work file.
std::string IndexRecordWithUnused(std::string_view path, std::string_view description) {
  return Pad(path, 30) + Pad("SECOND FIELD", 30) + Pad(description, 34) + "ZZ";
}

class WorkFileTest : public ::testing::Test {
 protected:
  WorkFileTest() : paths_(fs_, {{'C', "/board"}}), channels_(paths_, nullptr) {
    fs_.AddDirectory("/board/FILES");
    fs_.SetCurrentDirectory("/board");
  }

  std::string Build(const std::string& index) {
    fs_.AddFile("/board/FILES/DIR.IDX", index);
    BuildWorkFile(channels_, "FILES\\DIR.IDX");
    EXPECT_FALSE(channels_.IsOpen(1));
    EXPECT_FALSE(channels_.IsOpen(2));
    return fs_.Contents("/board/DIR.TEM");
  }

  std::vector<ListJob> ReadBack() {
    const WorkFileFields fields = OpenWorkFile(channels_);
    std::vector<ListJob> jobs;
    ListJob job;
    while (ReadListJob(channels_, fields, job)) jobs.push_back(job);
    channels_.CloseChannel(1);
    return jobs;
  }

  MemoryFileSystem fs_;
  DosPaths paths_;
  Channels channels_;
};

TEST_F(WorkFileTest, KeepsRecordsThatNameAList) {
  struct Case {
    std::string path_field;
    bool kept;
  } cases[] = {
      {Pad("FILES\\UTILS", 30), true},
      {Pad(" FILES\\UTILS", 30), true},  // a leading blank passes
      {std::string(30, ' '), false},     // all blanks
      {std::string(30, 'A'), false},     // fills the field, no blank at either end
      {" " + std::string(29, 'A'), true},
      {std::string(29, 'A') + " ", true},
      {std::string(30, '\0'), false},         // the record after the last whole one
      {"AB" + std::string(28, '\0'), false},  // no blank at either end
      {"AB" + std::string(27, '\0') + " ", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(KeepsIndexRecord(c.path_field), c.kept) << "'" << c.path_field << "'";
  }
}

TEST_F(WorkFileTest, WritesSixtyEightBytesPerKeptRecord) {
  std::string index = IndexRecordWithUnused("FILES\\UTILS", "DOS Utilities") +
                      IndexRecordWithUnused("", "dropped, whatever it says") +
                      IndexRecordWithUnused("FILES\\BLANK", "");
  std::string work = Build(index);
  EXPECT_EQ(work, Pad("FILES\\UTILS", 30) + "\r\n" + Pad("DOS Utilities", 34) + "\r\n" +
                      Pad("FILES\\BLANK", 30) + "\r\n" + std::string(34, ' ') + "\r\n");
}

TEST_F(WorkFileTest, PartialLastRecordIsJudgedWithNulBytes) {
  std::string index =
      IndexRecordWithUnused("FILES\\UTILS", "DOS Utilities") + Pad("FILES\\NEW", 40);
  std::string work = Build(index);
  ASSERT_EQ(work.size(), 136u);
  EXPECT_EQ(work.substr(68), Pad("FILES\\NEW", 30) + "\r\n" + std::string(34, '\0') + "\r\n");
  std::vector<ListJob> jobs = ReadBack();
  ASSERT_EQ(jobs.size(), 2u);
  EXPECT_EQ(jobs[1].list_path, "FILES\\NEW");
  EXPECT_EQ(jobs[1].description, "");
}

// A record that holds a path and is dropped is given back with its number;
// the read after the last whole record, all NUL bytes, and an all-blank
// field hold none.
TEST_F(WorkFileTest, RecordsThatHoldAPathAndNameNoListAreGivenBack) {
  const std::string full(30, 'A');
  const std::string nul_padded = "FILES\\TP" + std::string(22, '\0');
  fs_.AddFile("/board/FILES/DIR.IDX", IndexRecord("FILES\\UTILS", "Kept") +
                                          IndexRecord(full, "Full") + IndexRecord("", "Blank") +
                                          nul_padded + std::string(66, ' ') + IndexRecord("X", "") +
                                          std::string(96, '\0') + "PARTIAL");
  const DroppedIndexRecords dropped = BuildWorkFile(channels_, "FILES\\DIR.IDX");
  EXPECT_EQ(dropped.count, 3);
  ASSERT_EQ(dropped.first.size(), 3u);
  EXPECT_EQ(dropped.first[0].number, 2);
  EXPECT_EQ(dropped.first[0].path_field, full);
  EXPECT_EQ(dropped.first[1].number, 4);
  EXPECT_EQ(dropped.first[1].path_field, nul_padded);
  // A partial last record is completed with NUL bytes, and judged so.
  EXPECT_EQ(dropped.first[2].number, 7);
  EXPECT_EQ(dropped.first[2].path_field, "PARTIAL" + std::string(23, '\0'));

  // Only the first few are kept; the count goes on.
  std::string many;
  for (int i = 0; i < 12; ++i) many += IndexRecord(full, "Full");
  fs_.AddFile("/board/FILES/DIR.IDX", many);
  const DroppedIndexRecords more = BuildWorkFile(channels_, "FILES\\DIR.IDX");
  EXPECT_EQ(more.count, 12);
  ASSERT_EQ(more.first.size(), DroppedIndexRecords::kKept);
  EXPECT_EQ(more.first.back().number, static_cast<std::int64_t>(DroppedIndexRecords::kKept));
}

TEST_F(WorkFileTest, MissingIndexIsCreatedEmptyAndGivesAnEmptyWorkFile) {
  BuildWorkFile(channels_, "FILES\\NEW.IDX");
  EXPECT_EQ(fs_.Contents("/board/FILES/NEW.IDX"), "");
  EXPECT_EQ(fs_.Contents("/board/DIR.TEM"), "");
  EXPECT_TRUE(ReadBack().empty());
}

TEST_F(WorkFileTest, IndexInMissingDirectoryIsPathNotFound) {
  try {
    BuildWorkFile(channels_, "NOWHERE\\DIR.IDX");
    FAIL() << "no error";
  } catch (const RunError& error) {
    EXPECT_EQ(error.code(), ErrorCode::kPathNotFound);
  }
}

TEST_F(WorkFileTest, ReadsBackEachPairWholeWhateverBytesItHolds) {
  std::string index = IndexRecordWithUnused("  FILES\\UTILS", "Tools, \"best\" ones") +
                      IndexRecordWithUnused("\tFILES\\TAB", "line\nbreak \x1a and more") +
                      IndexRecordWithUnused("FILES\\QUOTE\"D", "\"quoted\"") +
                      IndexRecordWithUnused("FILES\\LAST", "  padded  ");
  Build(index);
  std::vector<ListJob> jobs = ReadBack();
  ASSERT_EQ(jobs.size(), 4u);
  EXPECT_EQ(jobs[0].list_path, "FILES\\UTILS");
  EXPECT_EQ(jobs[0].description, "Tools, \"best\" ones");
  EXPECT_EQ(jobs[1].list_path, "FILES\\TAB");
  EXPECT_EQ(jobs[1].description, "line\nbreak \x1a and more");
  EXPECT_EQ(jobs[2].list_path, "FILES\\QUOTE\"D");
  EXPECT_EQ(jobs[2].description, "\"quoted\"");
  EXPECT_EQ(jobs[3].list_path, "FILES\\LAST");
  EXPECT_EQ(jobs[3].description, "padded");
}

TEST(CleanFieldTest, DropsNulsThenFrontBlanksAndTabsAndEndBlanks) {
  EXPECT_EQ(CleanField(std::string(" \t A\0B \t ", 9)), "AB \t");
  EXPECT_EQ(CleanField(std::string(34, ' ')), "");
  EXPECT_EQ(CleanField(std::string(34, '\0')), "");
}

}  // namespace
}  // namespace zorvi
