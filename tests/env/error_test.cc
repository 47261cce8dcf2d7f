// The error numbers, their messages and the RunError that carries them.
#include "env/error.h"

#include <gtest/gtest.h>

namespace zorvi {
namespace {

TEST(ErrorMessageTest, KnownNumbersHaveTheirMessages) {
  EXPECT_EQ(ErrorMessage(53), "File not found");
  EXPECT_EQ(ErrorMessage(62), "Input past end of file");
  EXPECT_EQ(ErrorMessage(75), "Path/File access error");
  EXPECT_EQ(ErrorMessage(50), "FIELD overflow");
}

TEST(ErrorMessageTest, NumbersWithoutMessageAreUnprintable) {
  // 51 lies between 50 and 53, which have messages, so gaps inside the table must fall back too,
  // not just numbers beyond its ends.
  for (int number : {0, 1, 7, 51, 56, 77, 255}) {
    EXPECT_EQ(ErrorMessage(number), "Unprintable error") << number;
  }
}

TEST(RaiseTest, CarriesNumberSiteAndDetail) {
  try {
    // Raise must leave by throwing: if it returned, FAIL() would end the test before the checks in
    // the handler.
    Raise(ErrorCode::kDiskFull, {Operation::kWriteLine, 4}, "cannot write colour list");
    FAIL();
  } catch (const RunError& error) {
    EXPECT_EQ(error.number(), 61);
    EXPECT_EQ(error.site().operation, Operation::kWriteLine);
    EXPECT_EQ(error.site().detail, 4);
    EXPECT_EQ(error.detail(), "cannot write colour list");
    // what() is a C string, so this compares characters, not pointers.
    EXPECT_STREQ(error.what(), "Disk full");
  }
}

}  // namespace
}  // namespace zorvi
