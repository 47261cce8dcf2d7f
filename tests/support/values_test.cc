// Numbers and texts: their decimal forms, rounding and the text operations.
#include "support/values.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "env/error.h"
#include "testing/raised_by.h"
#include "testing/text_builtins.h"

namespace zorvi {
namespace {

using std::string_literals::operator""s;

struct FloatTextCase {
  float value;
  const char* text;
};

TEST(NumberTextTest, SinglePrecisionForms) {
  const FloatTextCase cases[] = {
      {0.0f, " 0"},
      {5.0f, " 5"},
      {12345.0f, " 12345"},
      {1234567.0f, " 1234567"},
      {9999999.0f, " 9999999"},
      {10000000.0f, " 1E+07"},
      {12345678.0f, " 1.234568E+07"},
      {0.5f, " .5"},
      {-2.5f, "-2.5"},
      {123456.7f, " 123456.7"},
      {0.00000001f, " 1E-08"},
      {0.0000001f, " .0000001"},
      // Sign position on the other forms.
      {-5.0f, "-5"},
      {-0.5f, "-.5"},
      {-12345678.0f, "-1.234568E+07"},
      {-0.00000001f, "-1E-08"},
      {-0.0f, " 0"},
      // Plain form with a point inside and after leading zeros.
      {0.1f, " .1"},
      {1.5f, " 1.5"},
      {0.015625f, " .015625"},
      {0.00000012f, " 1.2E-07"},  // n + e <= 7 but e = -8
      {100.0f, " 100"},
      // The 8th digit rounds the 7th, with a carry to the left.
      {1234567.5f, " 1234568"},
      {123456.75f, " 123456.8"},
      {1234567.25f, " 1234567"},
      {std::nextafter(1.0f, 0.0f), " .9999999"},  // 0.99999994: the 8th digit is 4
      // Seven nines become 1, one place higher.
      {99999992.0f, " 9.999999E+07"},
      {9.9999997e-7f, " .000001"},
      {9.9999997e-5f, " .0001"},
      {9.9999997e-10f, " 1E-09"},
      {-9.9999997e-10f, "-1E-09"},
      {9.9999998e10f, " 1E+11"},
      // The ends of the single-precision range.
      {std::numeric_limits<float>::max(), " 3.402823E+38"},
      {std::numeric_limits<float>::min(), " 1.175494E-38"},
      {std::numeric_limits<float>::denorm_min(), " 1.401298E-45"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(NumberText(c.value), c.text) << "value " << c.value;
  }
}

// File counts are single-precision and reach 16,777,216, the last whole number
// a float holds one by one.
TEST(NumberTextTest, FileCountsOfTheListHeaders) {
  const FloatTextCase cases[] = {
      {1.0f, " 1"},
      {9999998.0f, " 9999998"},
      {9999999.5f, " 1E+07"},  // as a float this is ten million exactly
      {10000001.0f, " 1E+07"},
      {10000005.0f, " 1.000001E+07"},
      {16777215.0f, " 1.677722E+07"},
      {16777216.0f, " 1.677722E+07"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(NumberText(c.value), c.text) << "value " << c.value;
  }
  // Counting one by one, as the totals do, stays in the plain form up to the
  // last seven-digit number.
  float count = 0;
  for (int i = 0; i < 9999999; ++i) count += 1;
  EXPECT_EQ(NumberText(count), " 9999999");
  EXPECT_EQ(NumberText(count + 1), " 1E+07");
}

TEST(NumberTextTest, SinglePrecisionWithoutAValueIsOverflow) {
  for (float value :
       {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
        std::numeric_limits<float>::quiet_NaN()}) {
    EXPECT_EQ(RaisedBy([&] { NumberText(value); }).number(), 6) << value;
  }
}

TEST(NumberTextTest, IntegerForms) {
  struct Case {
    std::int64_t value;
    const char* text;
  };
  const Case cases[] = {
      {0, " 0"},
      {5, " 5"},
      {-5, "-5"},
      {1000000000, " 1000000000"},
      {2147483647, " 2147483647"},
      {-2147483647 - 1, "-2147483648"},
      {2147483648LL, " 2147483648"},  // byte totals beyond 2 GiB keep the digits
      {12345678901234LL, " 12345678901234"},
      {std::numeric_limits<std::int64_t>::max(), " 9223372036854775807"},
      {std::numeric_limits<std::int64_t>::min(), "-9223372036854775808"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(NumberText(c.value), c.text) << "value " << c.value;
  }
  EXPECT_EQ(NumberText(std::int32_t{0}), " 0");
  EXPECT_EQ(NumberText(std::int32_t{-5}), "-5");
  EXPECT_EQ(NumberText(std::numeric_limits<std::int32_t>::max()), " 2147483647");
  EXPECT_EQ(NumberText(std::numeric_limits<std::int32_t>::min()), "-2147483648");
  EXPECT_EQ(NumberText(std::numeric_limits<std::int32_t>::min()).size(), 11u);
}

TEST(ParseNumberTest, Decimal) {
  struct Case {
    std::string_view text;
    double value;
  };
  const Case cases[] = {
      // Six-character size fields.
      {"  1234", 1234},
      {" 12 34", 1234},
      {"1,234 ", 1},
      {"  -12 ", -12},
      {"12K   ", 12},
      {"      ", 0},
      {"001234", 1234},
      // Front and inside white space: blanks, tabs, LFs, CRs.
      {"\t\r\n 7", 7},
      {"- 1\t2", -12},
      {"1 2\r\n3", 123},
      {"+42", 42},
      // Point and exponent.
      {".5", 0.5},
      {"5.", 5},
      {"-.25", -0.25},
      {"0.005", 0.005},
      {"1.2.3", 1.2},
      {"1E3", 1000},
      {"1e+3", 1000},
      {"25E-1", 2.5},
      {"1D-2", 0.01},
      {"1d2", 100},
      {"1 E 2", 100},
      {"12E", 12},
      {"12E+", 12},
      {"12EX", 12},
      {"3.5E2x9", 350},
      {"123456789012345678", 123456789012345678.0},
      {"0.1", 0.1},  // rounded once, to the nearest double
      // No digits at the front.
      {"", 0},
      {"ABC", 0},
      {"E5", 0},
      {"-", 0},
      {"+.", 0},
      {".", 0},
      {"$5", 0},
      {std::string_view("\0005", 2), 0},  // NUL is no blank
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ParseNumber(c.text), c.value) << "text '" << c.text << "'";
  }
}

TEST(ParseNumberTest, HexadecimalAndOctal) {
  struct Case {
    std::string_view text;
    double value;
  };
  const Case cases[] = {
      {"&H1F", 31}, {"&hff", 255}, {"  &HAbC", 2748}, {"&H1G", 1},    {"&H", 0},
      {"&H 1F", 0}, {"&O17", 15},  {"&o777", 511},    {"&17", 15},    {"&8", 0},
      {"&178", 15}, {"&", 0},      {"&O 7", 0},       {"&H10 0", 16},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ParseNumber(c.text), c.value) << "text '" << c.text << "'";
  }
}

TEST(ParseNumberTest, NumbersBeyondADouble) {
  EXPECT_EQ(ParseNumber("1E400"), std::numeric_limits<double>::infinity());
  EXPECT_EQ(ParseNumber("-1E99999999999"), -std::numeric_limits<double>::infinity());
  EXPECT_EQ(ParseNumber("1E-400"), 0);
  EXPECT_EQ(ParseNumber(std::string(400, '9') + "E-399"), 10);  // 0.999.. x 10^1
}

TEST(RoundTest, HalvesGoToTheEvenNeighbour) {
  struct Case {
    double value;
    std::int32_t rounded;
  };
  const Case cases[] = {
      {0.0, 0},   {2.5, 2}, {3.5, 4},         {-2.5, -2},         {-3.5, -4},
      {0.5, 0},   {1.5, 2}, {-0.5, 0},        {2.4999, 2},        {2.5001, 3},
      {-2.6, -3}, {7.0, 7}, {32766.5, 32766}, {-32768.4, -32768}, {0.49999999999999994, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RoundToInt16(c.value), c.rounded) << "value " << c.value;
    EXPECT_EQ(RoundHalfEven(c.value), c.rounded) << "value " << c.value;
  }
  // Far beyond 16 bits the halves still go to the even neighbour, and a
  // whole value stays as it is.
  EXPECT_EQ(RoundHalfEven(2147483646.5), 2147483646.0);
  EXPECT_EQ(RoundHalfEven(2147483647.4), 2147483647.0);
  EXPECT_EQ(RoundHalfEven(-2147483648.5), -2147483648.0);
  EXPECT_EQ(RoundHalfEven(static_cast<double>(16777216.0f)), 16777216.0);
  EXPECT_EQ(RoundHalfEven(4503599627370497.0), 4503599627370497.0);  // 2^52 + 1
}

TEST(RoundTest, OutOfRangeIsOverflow) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  for (double value : {32767.5, 32768.0, -32768.6, -32769.0, 1e300, nan, inf, -inf}) {
    RunError error = RaisedBy([&] { RoundToInt16(value); });
    EXPECT_EQ(error.number(), 6) << "value " << value;
    EXPECT_EQ(error.site().operation, Operation::kRoundToInt16) << "value " << value;
  }
}

TEST(TrimTest, BlanksOnly) {
  struct Case {
    std::string text;
    std::string left;
    std::string right;
  };
  const Case cases[] = {
      {"", "", ""},
      {"   ", "", ""},
      {"  ab  ", "ab  ", "  ab"},
      {"a b", "a b", "a b"},
      {"\tab\t", "\tab\t", "\tab\t"},
      {" \0a\0 "s, "\0a\0 "s, " \0a\0"s},
      {"\xFF ", "\xFF ", "\xFF"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TrimLeft(c.text), c.left) << "text '" << c.text << "'";
    EXPECT_EQ(TrimRight(c.text), c.right) << "text '" << c.text << "'";
  }
}

TEST(TextPartTest, Parts) {
  struct Case {
    std::string text;
    int start;
    int length;
    std::string part;
  };
  const Case cases[] = {
      {"abc", 1, 3, "abc"}, {"abc", 2, 10, "bc"},    {"abc", 4, 1, ""},
      {"abc", 3, 1, "c"},   {"abc", 1, 0, ""},       {"abc", 100, 5, ""},
      {"", 1, 1, ""},       {"a\0c"s, 2, 2, "\0c"s}, {"abcdef", 2, 3, "bcd"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TextPart(c.text, c.start, c.length), c.part)
        << "text '" << c.text << "' from " << c.start << " length " << c.length;
  }
}

TEST(TextPartTest, BadStartOrLengthIsIllegal) {
  struct Case {
    int start;
    int length;
  };
  for (Case c : {Case{0, 1}, Case{-1, 1}, Case{1, -1}, Case{4, -1}, Case{0, 0}}) {
    RunError error = RaisedBy([&] { TextPart("abc", c.start, c.length); });
    EXPECT_EQ(error.number(), 5) << "from " << c.start << " length " << c.length;
    EXPECT_EQ(error.site().operation, Operation::kTextPart);
  }
}

TEST(RepeatCharTest, CopiesOfOneByte) {
  EXPECT_EQ(RepeatChar(0, 'x'), "");
  EXPECT_EQ(RepeatChar(3, 205), "\xCD\xCD\xCD");
  EXPECT_EQ(RepeatChar(2, 0), "\0\0"s);
  EXPECT_EQ(RepeatChar(32767, ' ').size(), 32767u);
}

TEST(RepeatCharTest, BadCountOrCodeIsIllegal) {
  struct Case {
    int count;
    int code;
  };
  for (Case c : {Case{-1, 'x'}, Case{32768, 'x'}, Case{1, 256}, Case{1, -1}}) {
    RunError error = RaisedBy([&] { RepeatChar(c.count, c.code); });
    EXPECT_EQ(error.number(), 5) << "count " << c.count << " code " << c.code;
    EXPECT_EQ(error.site().operation, Operation::kRepeatChar);
  }
}

TEST(CharTest, TextAndCodeOfOneByte) {
  for (int code : {0, 32, 65, 127, 128, 205, 255}) {
    std::string text = CharText(code);
    ASSERT_EQ(text.size(), 1u) << code;
    EXPECT_EQ(CharCode(text), code) << code;
  }
  EXPECT_EQ(CharCode("\xDB"
                     "abc"),
            219);
  EXPECT_EQ(RaisedBy([] { CharText(256); }).number(), 5);
  EXPECT_EQ(RaisedBy([] { CharText(-1); }).number(), 5);
  RunError error = RaisedBy([] { CharCode(""); });
  EXPECT_EQ(error.number(), 5);
  EXPECT_EQ(error.site().operation, Operation::kCharCode);
}

TEST(JoinTest, UpToTheLongestText) {
  EXPECT_EQ(Join("ab", "c\0d"s), "abc\0d"s);
  EXPECT_EQ(Join("", ""), "");
  EXPECT_EQ(Join(std::string(32766, 'a'), "b").size(), 32767u);
  RunError error = RaisedBy([] { Join(std::string(32767, 'a'), "b"); });
  EXPECT_EQ(error.number(), 5);
  EXPECT_EQ(error.site().operation, Operation::kJoin);
}

}  // namespace
}  // namespace zorvi
