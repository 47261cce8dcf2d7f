// The screen shown on the process's controlling terminal through ncursesw.
//
// The terminal is opened itself ("/dev/tty"), not standard output, so a run
// whose standard output is redirected still shows its screen. Every cell is
// drawn as its code page 437 glyph in UTF-8 with its attribute's colours and
// blink; only changed cells reach the terminal. A terminal smaller than
// 80 x 25 when the run starts gets no screen: its bottom rows, where a fatal
// stop and its key prompt stand, would be out of sight. One made smaller
// later shows the top-left part. Ctrl+Z suspends and resumes, and a resize
// is taken at the next draw.
#ifndef ZORVI_HOST_TERMINAL_DISPLAY_H_
#define ZORVI_HOST_TERMINAL_DISPLAY_H_

#include <memory>
#include <string>

#include "env/clock.h"
#include "env/display.h"

namespace zorvi {

// The display on the controlling terminal, or null when the process has
// none or the terminal cannot address its cells (cron, CI, TERM=dumb), or
// when it is smaller than the screen: then *refusal (when given) says so, in
// a line for standard error. Keeps the SIGINT and SIGTERM handlers that were
// in place. The display's destructor gives the terminal back if Close was
// not called. Without colour (NO_COLOR) the cells are drawn as on a
// monochrome terminal: bold, blink and reverse only.
std::unique_ptr<Display> OpenTerminalDisplay(Clock& clock, bool colour = true,
                                             std::string* refusal = nullptr);

// Whether standard output (error) is the controlling terminal, the one the
// display draws on: then the fatal-stop line is console text and standard
// error lines are held until the terminal is given back.
bool StdoutIsDisplayTerminal();
bool StderrIsDisplayTerminal();

}  // namespace zorvi

#endif  // ZORVI_HOST_TERMINAL_DISPLAY_H_
