// The forms of body lines in the plain and the colour list.
#include <gtest/gtest.h>

#include <string>

#include "lists/body.h"

namespace zorvi {
namespace {

const std::string kIndent(23, ' ');

struct FormCase {
  std::string name;
  std::string line;
  BodyForm form;
  std::string plain;
  std::string colour;
};

// Columns 1-13, 14-22, 23-31, 32-79 and 80-100 of a 100-character line.
const std::string kName = "ABCDEFGHIJKLM";
const std::string kSize = "123456789";
const std::string kDate = "abcdefghi";
const std::string kText = std::string(48, 'd');
const std::string kBeyond = std::string(21, 'z');

TEST(BodyFormTest, EachLineFormInBothLists) {
  const std::string hundred = kName + kSize + kDate + kText + kBeyond;
  const std::string nineteen(19, 'n');
  const std::string twenty = "FILE.ZIP     1234567";
  const std::string twenty_one = "FILE.ZIP        12345";
  const FormCase cases[] = {
      {"first entry of 100", hundred, BodyForm::kFirstEntry, hundred,
       "\x1B[33;40m" + kName + "\x1B[31;40m" + kSize + "\x1B[35;40m" + kDate + "\x1B[36;40m" +
           kText},
      {"long line of 100", hundred, BodyForm::kLong, hundred,
       "\x1B[33;40;1m" + kName + "\x1B[31;40m" + kSize + "\x1B[35;40m" + kDate + "\x1B[36;40m" +
           kText + "\x1B[0m"},
      {"21 characters", twenty_one, BodyForm::kLong, twenty_one,
       "\x1B[33;40;1mFILE.ZIP     \x1B[31;40m   12345\x1B[35;40m\x1B[36;40m\x1B[0m"},
      {"20 characters", twenty, BodyForm::kLong, twenty,
       "\x1B[33;40;1mFILE.ZIP     \x1B[31;40m1234567\x1B[35;40m\x1B[36;40m\x1B[0m"},
      {"19 characters", nineteen, BodyForm::kShort, kIndent + nineteen,
       kIndent + "\x1B[31;40;1m" + nineteen + "\x1B[0m"},
      {"blank line", "", BodyForm::kShort, kIndent, kIndent + "\x1B[31;40;1m\x1B[0m"},
      {"first entry of 21", twenty_one, BodyForm::kFirstEntry, twenty_one,
       "\x1B[33;40mFILE.ZIP     \x1B[31;40m   12345\x1B[35;40m\x1B[36;40m"},
  };
  std::string out;
  for (const FormCase& c : cases) {
    if (c.form != BodyForm::kFirstEntry) {
      EXPECT_EQ(FormOf(c.line), c.form) << c.name;
    }
    PlainBodyLine(c.line, c.form, out);
    EXPECT_EQ(out, c.plain) << c.name;
    ColourBodyLine(c.line, c.form, out);
    EXPECT_EQ(out, c.colour) << c.name;
  }
}

TEST(BodyFormTest, ShortLineIndentedOnceIsLongTheNextTime) {
  std::string once;
  PlainBodyLine("  more text", BodyForm::kShort, once);
  EXPECT_EQ(once.size(), 34u);
  EXPECT_EQ(FormOf(once), BodyForm::kLong);
}

}  // namespace
}  // namespace zorvi
