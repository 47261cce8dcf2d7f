// Standard-error lines held while the screen is shown and written after.
#include "driver/held_errors.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/captured_streams.h"

namespace zorvi {
namespace {

TEST(HeldErrorStreamsTest, HoldsErrorLinesUntilReleasedAndForwardsTheRest) {
  CapturedStreams inner(/*input_is_terminal=*/true, /*output_is_terminal=*/false);
  HeldErrorStreams streams(inner);
  streams.Err("before");
  streams.Hold();
  streams.Err("one");
  streams.Out("\r\nline\r\n");
  streams.Err("two");
  streams.WaitForKey();
  EXPECT_EQ(inner.err(), (std::vector<std::string>{"before"}));
  EXPECT_EQ(inner.out(), "\r\nline\r\n");
  EXPECT_EQ(inner.key_waits(), 1);
  EXPECT_FALSE(streams.OutputIsTerminal());
  streams.Release();
  EXPECT_EQ(inner.err(), (std::vector<std::string>{"before", "one", "two"}));
  streams.Err("after");
  EXPECT_EQ(inner.err().back(), "after");
}

TEST(HeldErrorStreamsTest, DestructorReleasesAndALongRunKeepsACount) {
  CapturedStreams inner(/*input_is_terminal=*/true, /*output_is_terminal=*/false);
  {
    HeldErrorStreams streams(inner);
    streams.Hold();
    for (std::size_t i = 0; i < HeldErrorStreams::kMaxHeldLines + 5; ++i) streams.Err("x");
    EXPECT_TRUE(inner.err().empty());
  }
  ASSERT_EQ(inner.err().size(), HeldErrorStreams::kMaxHeldLines + 1);
  EXPECT_EQ(inner.err().back(), "zorvi: 5 more lines for standard error not shown");
}

}  // namespace
}  // namespace zorvi
