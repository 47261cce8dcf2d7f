// The two abnormal ends of a run: the fatal stop on an error that no
// operation handles, and the break after Ctrl+C (or SIGTERM, SIGHUP).
//
// Both write their text to standard output (or, when the screen is shown on
// the terminal that is standard output, as console text at the cursor), throw
// away every output channel still open so that its target keeps its previous
// content, and prompt for a key only when standard input and standard output
// are both terminals. The detail line of the error goes to standard error.
// Standard output that is not a terminal (a cron log) gets LF line ends, and
// "*Break*" a line end of its own.
#ifndef ZORVI_DRIVER_FATAL_STOP_H_
#define ZORVI_DRIVER_FATAL_STOP_H_

#include <functional>
#include <string>
#include <string_view>

#include "dosfs/channels.h"
#include "driver/exit_status.h"
#include "env/error.h"
#include "env/streams.h"

namespace zorvi {

// "\r\nFile not found in module ZORVI21  at address 0101:0005\r\n"
std::string FatalStopLine(int number, ErrorSite site);

// Where the run's standard-output text goes and its standard-error lines.
struct StopOutput {
  Streams& streams;
  // Writes standard-output text; by default streams.Out.
  std::function<void(std::string_view)> out;
  // Writes one standard-error line (without "zorvi: "); by default streams.Err.
  std::function<void(std::string_view)> err;
  // Brings the screen up to date before the key prompt waits; may be empty.
  std::function<void()> flush;
  // False for a check, which never waits for a key.
  bool may_prompt = true;
  // Shows the standard-error line (with "zorvi: ") on the screen while the
  // key prompt waits; may be empty.
  std::function<void(std::string_view)> show_error = nullptr;
};

// Ends the run on an error; gives the exit status 1.
int FatalStop(const RunError& error, Channels& channels, const StopOutput& output);
// Ends the run after an interrupt: "*Break*" at the cursor; gives 130.
int BreakStop(Channels& channels, const StopOutput& output);

}  // namespace zorvi

#endif  // ZORVI_DRIVER_FATAL_STOP_H_
