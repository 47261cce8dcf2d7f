// The redraw pace: only changed cells are drawn, at most once a frame
// interval, and the first change at once.
#include "env/display.h"

#include <gtest/gtest.h>

namespace zorvi {
namespace {

TEST(RedrawPacerTest, DrawsChangesAtMostOncePerInterval) {
  RedrawPacer pacer(33);
  EXPECT_TRUE(pacer.Changed(0));
  EXPECT_TRUE(pacer.Due(1000));
  pacer.Drawn(0, 1000);
  EXPECT_FALSE(pacer.Changed(0));
  EXPECT_TRUE(pacer.Changed(1));
  EXPECT_FALSE(pacer.Due(1032));
  EXPECT_TRUE(pacer.Due(1033));
  pacer.Drawn(5, 1040);
  EXPECT_FALSE(pacer.Changed(5));
  EXPECT_FALSE(pacer.Due(1072));
}

}  // namespace
}  // namespace zorvi
