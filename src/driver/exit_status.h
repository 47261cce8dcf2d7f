// The exit statuses of a run, as the help text lists them.
#ifndef ZORVI_DRIVER_EXIT_STATUS_H_
#define ZORVI_DRIVER_EXIT_STATUS_H_

namespace zorvi {

inline constexpr int kExitNormal = 0;
inline constexpr int kExitFatal = 1;           // stopped on an error
inline constexpr int kExitUsage = 2;           // a command line not understood
inline constexpr int kExitListsUntouched = 3;  // done, but not every list
inline constexpr int kExitBoardBusy = 75;      // another run holds the board
inline constexpr int kExitInterrupted = 130;   // Ctrl+C, SIGTERM or SIGHUP

}  // namespace zorvi

#endif  // ZORVI_DRIVER_EXIT_STATUS_H_
