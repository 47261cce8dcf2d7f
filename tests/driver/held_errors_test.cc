// Standard-error lines held while the screen is shown and written after.
#include "driver/held_errors.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zorvi {
namespace {

class RecordingStreams : public Streams {
 public:
  void Out(std::string_view bytes) override { out += bytes; }
  void Err(std::string_view line) override { err.emplace_back(line); }
  bool InputIsTerminal() override { return true; }
  bool OutputIsTerminal() override { return false; }
  void WaitForKey() override { ++keys; }

  std::string out;
  std::vector<std::string> err;
  int keys = 0;
};

TEST(HeldErrorStreamsTest, HoldsErrorLinesUntilReleasedAndForwardsTheRest) {
  RecordingStreams inner;
  HeldErrorStreams streams(inner);
  streams.Err("before");
  streams.Hold();
  streams.Err("one");
  streams.Out("\r\nline\r\n");
  streams.Err("two");
  streams.WaitForKey();
  EXPECT_EQ(inner.err, (std::vector<std::string>{"before"}));
  EXPECT_EQ(inner.out, "\r\nline\r\n");
  EXPECT_EQ(inner.keys, 1);
  EXPECT_FALSE(streams.OutputIsTerminal());
  streams.Release();
  EXPECT_EQ(inner.err, (std::vector<std::string>{"before", "one", "two"}));
  streams.Err("after");
  EXPECT_EQ(inner.err.back(), "after");
}

TEST(HeldErrorStreamsTest, DestructorReleasesAndALongRunKeepsACount) {
  RecordingStreams inner;
  {
    HeldErrorStreams streams(inner);
    streams.Hold();
    for (std::size_t i = 0; i < HeldErrorStreams::kMaxHeldLines + 5; ++i) streams.Err("x");
    EXPECT_TRUE(inner.err.empty());
  }
  ASSERT_EQ(inner.err.size(), HeldErrorStreams::kMaxHeldLines + 1);
  EXPECT_EQ(inner.err.back(), "zorvi: 5 more lines for standard error not shown");
}

}  // namespace
}  // namespace zorvi
