// DOS name completion and the 8.3 cut, with no file system behind them.
#include "dosfs/dos_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zorvi {
namespace {

TEST(CutToDosNameTest, CutsAndRefusesAsDos) {
  struct Case {
    std::string part;
    std::string cut;  // what the part becomes when it is a DOS name
    std::string why;  // empty: a DOS name
  } cases[] = {
      {"AREAS", "AREAS", ""},
      {"ABCDEFGHIJK", "ABCDEFGH.IJK", ""},
      {"ABCDEFGHIJKLMN", "ABCDEFGH.IJK", ""},
      {"LIST.TEXT", "LIST.TEX", ""},
      {"NAME.", "NAME", ""},
      {".", ".", ""},
      {"UPLOADS   ", "UPLOADS", ""},
      {"LIST  .TX ", "LIST.TX", ""},
      {"LIST.TXT*", "LIST.TXT", ""},  // the cut comes before the checks
      {"CAF\x82", "CAF\x82", ""},
      {"   ", "", "an empty name part"},
      {"", "", "an empty name part"},
      {"ABCDEFGHI.TXT", "", "name part 'ABCDEFGH.I.TXT' holds two dots"},
      {"A.B.C", "", "name part 'A.B.C' holds two dots"},
      {"FI*E", "", "name part 'FI*E' holds a wildcard"},
      {"FI?E", "", "name part 'FI?E' holds a wildcard"},
      {"A\x01"
       "B",
       "", "name part holds a control character"},
      {"A\"B", "", "name part 'A\"B' holds the character '\"'"},
      {"A|B", "", "name part 'A|B' holds the character '|'"},
  };
  for (const Case& c : cases) {
    std::string part = c.part;
    EXPECT_EQ(CutToDosName(&part), c.why) << "'" << c.part << "'";
    if (c.why.empty()) {
      EXPECT_EQ(part, c.cut) << "'" << c.part << "'";
    }
  }
}

// The current directory C:\BBS\Work-Directory: its long host name is no DOS
// name, and completion keeps it as the current directory's part.
class CompleteDosPathTest : public testing::Test {
 protected:
  CompletedPath Complete(const std::string& path) {
    return CompleteDosPath(path, current_, [this](char letter) {
      asked_.push_back(letter);
      return letter == 'D';
    });
  }

  DosCurrent current_{'C', {{"BBS", "Bbs"}, {"WORK-DIRECTORY", "Work-Directory"}}, ""};
  std::vector<char> asked_;
};

TEST_F(CompleteDosPathTest, CompletesFromTheCurrentDrive) {
  std::string a8 = "\\AAAAAAAA";
  std::string deep = a8 + a8 + a8 + a8 + a8 + a8 + a8 + a8 + a8 + a8 + a8 + a8 + a8;  // 117
  struct Case {
    std::string path;
    std::string dos;
    ErrorCode error;
  } cases[] = {
      {"areas", "C:\\BBS\\WORK-DIRECTORY\\AREAS", ErrorCode::kNone},
      {"..\\areas", "C:\\BBS\\AREAS", ErrorCode::kNone},
      {"..\\..\\..\\..\\areas", "C:\\AREAS", ErrorCode::kNone},  // never above the root
      {"\\bbs\\areas", "C:\\BBS\\AREAS", ErrorCode::kNone},
      {"/bbs/./Areas", "C:\\BBS\\AREAS", ErrorCode::kNone},
      {"c:", "C:\\BBS\\WORK-DIRECTORY", ErrorCode::kNone},
      {"\\", "C:\\", ErrorCode::kNone},
      // Read back, a completed path names the current directory again...
      {"C:\\BBS\\WORK-DIRECTORY\\X", "C:\\BBS\\WORK-DIRECTORY\\X", ErrorCode::kNone},
      // ...but only as the current drive's leading parts.
      {"\\WORK-DIRECTORY", "C:\\WORK-DIR.ECT", ErrorCode::kNone},
      {"d:list", "D:\\LIST", ErrorCode::kNone},  // another drive stands at its root
      {"D:\\x\\..\\..\\y", "D:\\Y", ErrorCode::kNone},
      {"\\" + deep.substr(1) + "\\ABCDE.TXT", "C:" + deep + "\\ABCDE.TXT", ErrorCode::kNone},
      {deep + "\\ABCDEF.TXT", "C:" + deep + "\\ABCDEF.TXT", ErrorCode::kBadFileName},
      {"bbs\\\\areas", "BBS\\\\AREAS", ErrorCode::kBadFileName},
      {"bbs\\", "BBS\\", ErrorCode::kBadFileName},
      {"1:\\x", "1:\\X", ErrorCode::kBadFileName},
      {"c:\\bbs:x", "C:\\BBS:X", ErrorCode::kBadFileName},
      {"q:list", "Q:LIST", ErrorCode::kDeviceUnavailable},
  };
  for (const Case& c : cases) {
    const CompletedPath completed = Complete(c.path);
    EXPECT_EQ(completed.error, c.error) << c.path << ": " << completed.reason;
    EXPECT_EQ(completed.dos, c.dos) << c.path;
    EXPECT_EQ(completed.error == ErrorCode::kNone, completed.reason.empty()) << c.path;
  }
}

TEST_F(CompleteDosPathTest, CurrentPartsKeepTheirHostNames) {
  const CompletedPath completed = Complete("x");
  ASSERT_EQ(completed.parts.size(), 3u);
  EXPECT_EQ(completed.drive, 'C');
  EXPECT_EQ(completed.parts[1].host, "Work-Directory");
  EXPECT_EQ(completed.parts[2].dos, "X");
  EXPECT_EQ(completed.parts[2].host, "");
}

TEST_F(CompleteDosPathTest, OnlyAnotherDrivesPathBelowItsRootAsksWhetherItExists) {
  EXPECT_EQ(Complete("q:\\list").error, ErrorCode::kNone);  // the mapping finds it missing
  EXPECT_EQ(Complete("c:list").error, ErrorCode::kNone);
  EXPECT_TRUE(asked_.empty());
  const CompletedPath unmapped = Complete("q:list");
  EXPECT_EQ(unmapped.reason, "drive Q: is not mapped; map it with --drive Q:=DIR");
  EXPECT_EQ(asked_, std::vector<char>{'Q'});
}

TEST_F(CompleteDosPathTest, WithoutACurrentDriveOnlyAFullPathCompletes) {
  current_ = DosCurrent{0, {}, "the current directory lies on no drive"};
  EXPECT_EQ(Complete("c:\\bbs").dos, "C:\\BBS");
  for (const std::string path : {"areas", "\\areas"}) {
    const CompletedPath completed = Complete(path);
    EXPECT_EQ(completed.error, ErrorCode::kDeviceUnavailable) << path;
    EXPECT_EQ(completed.reason, "the current directory lies on no drive") << path;
  }
}

TEST(SameNameIgnoringCaseTest, OnlyTheLettersAToZ) {
  EXPECT_TRUE(SameNameIgnoringCase("Files", "FILES"));
  EXPECT_FALSE(SameNameIgnoringCase("caf\x82", "CAF\x90"));
  EXPECT_FALSE(SameNameIgnoringCase("FILE", "FILES"));
}

}  // namespace
}  // namespace zorvi
