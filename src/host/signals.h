// The run's signals. Ctrl+C (SIGINT), SIGTERM and SIGHUP only note that an
// interrupt is pending, for the main flow to see at its next check; the run
// then ends as after Ctrl+Break. SIGXFSZ and SIGPIPE are ignored, so a file
// beyond the size limit and a closed pipe make the write fail ("Disk full",
// an error) instead of killing the process. Ctrl+Z keeps its default and
// suspends the run.
#ifndef ZORVI_HOST_SIGNALS_H_
#define ZORVI_HOST_SIGNALS_H_

#include <csignal>

namespace zorvi {

// Installs the handlers; call once at the start of the run. Gives the flag
// that holds the number of the first interrupting signal, 0 while none came.
const volatile std::sig_atomic_t* InstallSignalHandlers();

// Whether an interrupt is pending.
bool InterruptPending();

// The number of the signal that interrupted the run, 0 when none did.
int InterruptSignal();

}  // namespace zorvi

#endif  // ZORVI_HOST_SIGNALS_H_
