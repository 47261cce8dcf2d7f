// Signal handlers that only set a flag.
#include <signal.h>

#include "host/host.h"

namespace zorvi {
namespace {

// The one global of the program: a signal handler can reach nothing else.
volatile std::sig_atomic_t interrupt_signal = 0;

extern "C" void NoteInterrupt(int signal_number) {
  if (interrupt_signal == 0) interrupt_signal = signal_number;
}

void Handle(int signal_number, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  // No SA_RESTART: a blocking read of the key prompt returns at Ctrl+C.
  action.sa_flags = 0;
  ::sigaction(signal_number, &action, nullptr);
}

}  // namespace

const volatile std::sig_atomic_t* InstallSignalHandlers() {
  Handle(SIGINT, NoteInterrupt);
  Handle(SIGTERM, NoteInterrupt);
  Handle(SIGHUP, NoteInterrupt);
  Handle(SIGXFSZ, SIG_IGN);
  Handle(SIGPIPE, SIG_IGN);
  return &interrupt_signal;
}

bool InterruptPending() { return interrupt_signal != 0; }

int InterruptSignal() { return interrupt_signal; }

}  // namespace zorvi
