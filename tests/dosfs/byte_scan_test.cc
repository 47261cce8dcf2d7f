// The fast byte scans against their portable forms: the same answers for
// every position of a control byte, every alignment and length, and every
// shape of a size column, whichever fast form this build has.
#include "dosfs/byte_scan.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace zorvi {
namespace {

TEST(ByteScanTest, EveryVectorScanFindsWhatTheByteScanFinds) {
#if !defined(ZORVI_BYTE_SCAN_SSE2) && !defined(ZORVI_BYTE_SCAN_GNU_VECTOR)
  GTEST_SKIP() << "this compiler builds no vector scan";
#endif
  std::mt19937 random(7);
  for (int round = 0; round < 2000; ++round) {
    std::string data(1 + random() % 100, 'a');
    for (char& c : data) c = static_cast<char>(32 + random() % 224);  // no control byte
    // Sometimes none, else one or two control bytes anywhere; bytes above
    // 127 must not count as below 32.
    const int controls = static_cast<int>(random() % 3);
    for (int i = 0; i < controls; ++i)
      data[random() % data.size()] = static_cast<char>(random() % 32);
    const std::size_t from = random() % data.size();
    const std::size_t limit = from + random() % (data.size() - from + 1);
    const std::size_t expected = byte_scan::FirstControlBytePortable(data.data(), from, limit);
#if defined(ZORVI_BYTE_SCAN_SSE2)
    EXPECT_EQ(byte_scan::FirstControlByteSse2(data.data(), from, limit), expected)
        << "round " << round << ", from " << from << ", limit " << limit;
#endif
#if defined(ZORVI_BYTE_SCAN_GNU_VECTOR)
    EXPECT_EQ(byte_scan::FirstControlByteGnuVector(data.data(), from, limit), expected)
        << "round " << round << ", from " << from << ", limit " << limit;
#endif
  }
}

TEST(ByteScanTest, TheWordReadOfASizeColumnIsTheByteRead) {
  struct Case {
    const char* column;
    std::int64_t value;
  } cases[] = {
      {"    1234", 1234},
      {"00001234", 1234},
      {"12345678", 12345678},
      {"       0", 0},
      {"        ", -1},
      {"  12 345", -1},
      {"1234    ", -1},
      {" 1234 56", -1},
      {"  12a456", -1},
      {"  12/456", -1},
      {"  12:456", -1},
      {"\t   1234", -1},
      {"  1234\xB0"
       "5",
       -1},
      {"- 123456", -1},
      {"0       ", -1},
      {" 9999999", 9999999},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(byte_scan::BlanksThenDigitsPortable(c.column), c.value) << c.column;
    EXPECT_EQ(byte_scan::BlanksThenDigitsWord(c.column), c.value) << c.column;
  }
  // And every column of blanks, digits and a few other bytes, at random.
  std::mt19937 random(11);
  const char kBytes[] = " 0123456789/:a\xB0";
  for (int round = 0; round < 20000; ++round) {
    char column[8];
    const std::size_t blanks = random() % 9;
    for (std::size_t i = 0; i < 8; ++i) {
      column[i] = i < blanks ? ' ' : kBytes[random() % (sizeof kBytes - 1)];
    }
    ASSERT_EQ(byte_scan::BlanksThenDigitsWord(column), byte_scan::BlanksThenDigitsPortable(column))
        << std::string(column, 8);
  }
}

}  // namespace
}  // namespace zorvi
