// The exit statuses of a run, as the help text lists them.
#ifndef ZORVI_DRIVER_EXIT_STATUS_H_
#define ZORVI_DRIVER_EXIT_STATUS_H_

namespace zorvi {

inline constexpr int kExitNormal = 0;
inline constexpr int kExitFatal = 1;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitListsUntouched = 3;
inline constexpr int kExitBoardBusy = 75;
inline constexpr int kExitInterrupted = 130;

}  // namespace zorvi

#endif  // ZORVI_DRIVER_EXIT_STATUS_H_
