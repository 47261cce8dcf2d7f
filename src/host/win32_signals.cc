// The run's interrupts on Windows: Ctrl+C, Ctrl+Break, closing the console
// window, logging off and shutting down reach a console control handler
// that only notes the interrupt for the main flow.
#include "host/win32_signals.h"

#include <windows.h>

#include <csignal>

#include "host/host.h"

namespace zorvi {
namespace {

// The globals of the program: the control handler, which Windows runs on a
// thread of its own, can reach nothing else.
volatile std::sig_atomic_t interrupt_signal = 0;
volatile LONG control_events = 0;

BOOL WINAPI NoteInterrupt(DWORD event) {
  InterlockedIncrement(&control_events);
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
      if (interrupt_signal == 0) interrupt_signal = SIGINT;
      return TRUE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      if (interrupt_signal == 0) interrupt_signal = SIGTERM;
      // Windows ends the process once this handler returns; waiting here
      // gives the main flow its few seconds to discard its new lists and
      // exit, which ends this thread too.
      Sleep(INFINITE);
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace

const volatile std::sig_atomic_t* InstallSignalHandlers() {
  SetConsoleCtrlHandler(NoteInterrupt, TRUE);
  return &interrupt_signal;
}

bool InterruptPending() { return interrupt_signal != 0; }

int InterruptSignal() { return interrupt_signal; }

long ConsoleControlEvents() { return InterlockedCompareExchange(&control_events, 0, 0); }

}  // namespace zorvi
