#include "driver/work_file.h"

#include <gtest/gtest.h>

#include "testing/memory_file_system.h"

namespace zorvi {
namespace {

std::string Field(std::string_view text, std::size_t width) {
  std::string field(text);
  field.resize(width, ' ');
  return field;
}

// A directory index record: list path 30, unused 30, description 34, unused 2.
std::string IndexRecord(std::string_view path, std::string_view description) {
  return Field(path, 30) + Field("SECOND FIELD", 30) + Field(description, 34) + "ZZ";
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
      {Field("FILES\\UTILS", 30), true},
      {Field(" FILES\\UTILS", 30), true},  // a leading blank passes
      {std::string(30, ' '), false},       // all blanks
      {std::string(30, 'A'), false},       // fills the field, no blank at either end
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
  std::string index = IndexRecord("FILES\\UTILS", "DOS Utilities") +
                      IndexRecord("", "dropped, whatever it says") +
                      IndexRecord("FILES\\BLANK", "");
  std::string work = Build(index);
  EXPECT_EQ(work, Field("FILES\\UTILS", 30) + "\r\n" + Field("DOS Utilities", 34) + "\r\n" +
                      Field("FILES\\BLANK", 30) + "\r\n" + std::string(34, ' ') + "\r\n");
}

TEST_F(WorkFileTest, PartialLastRecordIsJudgedWithNulBytes) {
  std::string index = IndexRecord("FILES\\UTILS", "DOS Utilities") + Field("FILES\\NEW", 40);
  std::string work = Build(index);
  ASSERT_EQ(work.size(), 136u);
  EXPECT_EQ(work.substr(68), Field("FILES\\NEW", 30) + "\r\n" + std::string(34, '\0') + "\r\n");
  std::vector<ListJob> jobs = ReadBack();
  ASSERT_EQ(jobs.size(), 2u);
  EXPECT_EQ(jobs[1].list_path, "FILES\\NEW");
  EXPECT_EQ(jobs[1].description, "");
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
  std::string index = IndexRecord("  FILES\\UTILS", "Tools, \"best\" ones") +
                      IndexRecord("\tFILES\\TAB", "line\nbreak \x1a and more") +
                      IndexRecord("FILES\\QUOTE\"D", "\"quoted\"") +
                      IndexRecord("FILES\\LAST", "  padded  ");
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
