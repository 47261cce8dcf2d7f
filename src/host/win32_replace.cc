// The order of a replacement on Windows; the Win32 steps are in
// win32_file_system.cc.
#include "host/win32_replace.h"

namespace zorvi {

std::error_code PutInPlace(ReplaceSteps& steps, const std::string& from, const std::string& to) {
  std::error_code error = steps.RenameOver(from, to);
  if (error != std::errc::operation_not_supported) return error;
  error = steps.Move(from, to, true);
  if (error != std::errc::text_file_busy) return error;
  // The old file is open: it steps aside, if the name can be taken once it
  // is free and given back if need be.
  if (steps.HasNameTwin(to)) return make_error_code(std::errc::file_exists);
  const std::string aside = from + ".old";
  if (std::error_code held = steps.Hold(to)) return held;
  if (steps.Move(to, aside, false)) {
    // A program that holds it without letting others delete it.
    steps.Release();
    return make_error_code(std::errc::text_file_busy);
  }
  error = steps.Move(from, to, false);
  if (error) {
    // The old file takes its name back; where even that fails it stays set
    // aside, unlocked, for the next run to put back.
    steps.Move(aside, to, false);
    steps.Release();
    return error;
  }
  // Gone once the last handle on it (the run's own, a caller's) is closed.
  steps.Delete(aside);
  steps.Release();
  return {};
}

}  // namespace zorvi
