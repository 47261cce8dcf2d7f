// What the Windows console control handler adds to the run's interrupts: a
// count of the events, so that a wait that starts after the first Ctrl+C
// can still end at the next one.
#ifndef ZORVI_HOST_WIN32_SIGNALS_H_
#define ZORVI_HOST_WIN32_SIGNALS_H_

namespace zorvi {

// How many Ctrl+C, Ctrl+Break and close events have come so far.
long ConsoleControlEvents();

}  // namespace zorvi

#endif  // ZORVI_HOST_WIN32_SIGNALS_H_
