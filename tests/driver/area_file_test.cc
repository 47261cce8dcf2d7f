// Walking the area file: which records are selected and what is read of each.
#include "driver/area_file.h"

#include <gtest/gtest.h>

#include "testing/memory_file_system.h"

namespace zorvi {
namespace {

// One area record of 33 lines: the name on line 1, the uploads list on line
// 15, the line-30 value and the directory index on lines 30 and 31.
std::string Record(const std::string& name) {
  std::string record;
  for (int line = 1; line <= kAreaRecordLines; ++line) {
    if (line == 1) {
      record += name;
    } else if (line == 15) {
      record += name + "\\UPLOADS";
    } else if (line == 30) {
      record += "30:" + name;
    } else if (line == 31) {
      record += name + "\\DIR.IDX";
    } else {
      record += "line, \"" + std::to_string(line) + "\"";  // never looked at
    }
    record += "\r\n";
  }
  return record;
}

class AreaFileTest : public ::testing::Test {
 protected:
  AreaFileTest() : paths_(fs_, {{'C', "/board"}}), channels_(paths_, nullptr) {
    fs_.AddDirectory("/board");
    fs_.SetCurrentDirectory("/board");
  }

  void Open(const std::string& bytes) {
    fs_.AddFile("/board/AREAS.DAT", bytes);
    channels_.OpenInput(kAreaFileChannel, "AREAS.DAT", "area file");
  }

  // The names of the selected areas the driver's loop would process.
  std::vector<std::string> SelectedNames(std::string_view flags) {
    std::vector<std::string> names;
    int area_number = 0;
    AreaRecord record;
    do {
      NextSelectedArea(channels_, flags, area_number, record);
      if (IsSelected(flags, area_number)) names.push_back(record.area_name);
    } while (!channels_.AtEnd(kAreaFileChannel));
    return names;
  }

  MemoryFileSystem fs_;
  DosPaths paths_;
  Channels channels_;
};

TEST_F(AreaFileTest, ReturnsTheFieldsOfTheSelectedRecord) {
  Open(Record("UTILS") + Record("GAMES  ") + Record("COMM"));
  int area_number = 0;
  AreaRecord record;
  NextSelectedArea(channels_, ".X", area_number, record);
  EXPECT_EQ(area_number, 2);
  EXPECT_EQ(record.area_name, "GAMES  ");  // trailing blanks kept
  EXPECT_EQ(record.uploads_path, "GAMES  \\UPLOADS");
  EXPECT_EQ(record.line30, "30:GAMES  ");
  EXPECT_EQ(record.index_path, "GAMES  \\DIR.IDX");
  EXPECT_FALSE(channels_.AtEnd(kAreaFileChannel));
}

TEST_F(AreaFileTest, SelectsByUpperCaseXAtTheRecordsPosition) {
  struct Case {
    std::string flags;
    std::vector<std::string> selected;
  } cases[] = {
      {"XXX", {"A", "B", "C"}},
      {"X.X", {"A", "C"}},
      {"..X", {"C"}},
      {"x.X", {"C"}},
      {"", {}},
      {"...", {}},
      {"X", {"A"}},  // records beyond the flags are never selected
  };
  for (const Case& c : cases) {
    channels_.CloseAll();
    Open(Record("A") + Record("B") + Record("C"));
    EXPECT_EQ(SelectedNames(c.flags), c.selected) << "flags '" << c.flags << "'";
  }
}

TEST_F(AreaFileTest, NoRecordBeyondTheThirtyNinthIsSelected) {
  std::string file;
  for (int i = 1; i <= 41; ++i) file += Record("AREA" + std::to_string(i));
  Open(file);
  std::vector<std::string> names = SelectedNames(std::string(39, 'X'));
  ASSERT_EQ(names.size(), 39u);
  EXPECT_EQ(names.back(), "AREA39");
}

TEST_F(AreaFileTest, AllUnselectedReadsEveryRecordInOneCall) {
  Open(Record("A") + Record("B"));
  int area_number = 0;
  AreaRecord record;
  NextSelectedArea(channels_, "..", area_number, record);
  EXPECT_EQ(area_number, 2);
  EXPECT_EQ(record.area_name, "B");
  EXPECT_TRUE(channels_.AtEnd(kAreaFileChannel));
}

TEST_F(AreaFileTest, FileEndingInsideARecordIsInputPastEnd) {
  std::string file = Record("A") + Record("B");
  file.resize(file.size() - 40);
  for (const std::string& bytes : {std::string(), file}) {
    channels_.CloseAll();
    Open(bytes);
    try {
      SelectedNames("..");
      FAIL() << "no error for " << bytes.size() << " bytes";
    } catch (const RunError& error) {
      EXPECT_EQ(error.code(), ErrorCode::kInputPastEnd) << bytes.size();
    }
  }
}

}  // namespace
}  // namespace zorvi
