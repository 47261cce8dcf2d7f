// Ctrl+C and Ctrl+Break reach the console control handler, which only notes
// the interrupt.
#include <gtest/gtest.h>
#include <windows.h>

#include "host/host.h"
#include "testing/host_helpers.h"

namespace zorvi {
namespace {

TEST(Win32SignalsTest, CtrlBreakAndCtrlCAreNotedAsAnInterrupt) {
  // Without a console of the test's own there is nothing to send an event.
  if (GetConsoleWindow() == nullptr) AllocConsole();
  InstallSignalHandlers();
  for (DWORD event : {CTRL_BREAK_EVENT, CTRL_C_EVENT}) {
    ClearInterrupt();
    if (!GenerateConsoleCtrlEvent(event, 0)) {
      GTEST_SKIP() << "no console to send the event to (error " << GetLastError() << ")";
    }
    // The handler runs on a thread of its own.
    for (int wait = 0; wait < 200 && !InterruptPending(); ++wait) Sleep(10);
    EXPECT_TRUE(InterruptPending()) << event;
    EXPECT_EQ(InterruptSignal(), SIGINT) << event;
  }
  ClearInterrupt();
  EXPECT_FALSE(InterruptPending());
}

}  // namespace
}  // namespace zorvi
