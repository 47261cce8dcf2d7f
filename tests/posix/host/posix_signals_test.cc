// The signal handlers: an interrupt only sets the flag; SIGXFSZ and SIGPIPE never kill.
#include <gtest/gtest.h>

#include <csignal>

#include "host/host.h"
#include "testing/host_helpers.h"

namespace zorvi {
namespace {

class SignalsTest : public testing::Test {
 protected:
  void SetUp() override { flag_ = InstallSignalHandlers(); }
  void TearDown() override {
    ClearInterrupt();
    for (int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGXFSZ, SIGPIPE}) {
      std::signal(signal_number, SIG_DFL);
    }
  }

  const volatile std::sig_atomic_t* flag_ = nullptr;
};

TEST_F(SignalsTest, InterruptsOnlySetTheFlag) {
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
    ClearInterrupt();
    EXPECT_FALSE(InterruptPending()) << signal_number;
    std::raise(signal_number);
    EXPECT_TRUE(InterruptPending()) << signal_number;
    EXPECT_EQ(InterruptSignal(), signal_number);
    EXPECT_EQ(*flag_, signal_number);
  }
}

TEST_F(SignalsTest, FirstInterruptIsTheOneRemembered) {
  std::raise(SIGTERM);
  std::raise(SIGINT);
  EXPECT_EQ(InterruptSignal(), SIGTERM);
}

TEST_F(SignalsTest, FileSizeLimitAndBrokenPipeDoNotKill) {
  // Either would end this test process if it were not ignored.
  std::raise(SIGXFSZ);
  std::raise(SIGPIPE);
  EXPECT_FALSE(InterruptPending());
}

}  // namespace
}  // namespace zorvi
