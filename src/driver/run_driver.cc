// The run driver: the run's steps to its exit status, and the one place
// where an error raised anywhere in the run ends it with a fatal stop.
#include "driver/run_driver.h"

#include <cstdint>
#include <new>
#include <string>
#include <string_view>

#include "driver/board_lock.h"
#include "driver/check_reads.h"
#include "driver/run_record.h"
#include "driver/run_steps.h"
#include "support/values.h"

namespace zorvi {
namespace {

// The end of a check that met a limit of its own (its scratch space, its
// memory): that is no verdict on the board, so whatever it led to (a fatal
// stop, a list left untouched) is not shown as what a run would do.
int CheckFailed(Run& run, const std::string& words) {
  run.channels.DiscardAll();
  run.stop_text.clear();
  if (run.report) {
    run.report->stop.reset();
    run.report->check_failure = words;
  }
  run.Tell("the check could not go on: " + words +
           "; this is a limit of the check, not something a run would meet");
  return kExitFatal;
}

// A stop leaves the lists regenerated before it as they were made: the
// operator learns which, and that every other list is as it was.
void TellWhatWasDoneBeforeTheStop(Run& run, std::string_view stop) {
  if (run.check || run.regenerated.empty()) return;
  std::int64_t lists = 0;
  std::string areas;
  for (const RegeneratedInArea& done : run.regenerated) {
    lists += done.lists;
    if (!areas.empty()) areas += ", ";
    areas += std::to_string(done.lists) + " in area " + std::to_string(done.area) + " (" +
             VisibleText(TrimRight(done.name)) + ")";
  }
  run.Tell("before the " + std::string(stop) + ", " + std::to_string(lists) +
           (lists == 1 ? " list was" : " lists were") + " regenerated: " + areas +
           "; every other list is as it was");
}

// The run, to its exit status.
int RunOrStop(Run& run) {
  try {
    if (const std::error_code refused = RunSteps(run)) {
      const int status = LockExitStatus(refused);
      if (run.report) run.report->board_busy = status == kExitBoardBusy;
      return status;
    }
  } catch (const RunError& error) {
    run.stop_text = FatalStopLine(error.number(), error.site());
    const int status = FatalStop(error, run.channels, run.Output());
    TellWhatWasDoneBeforeTheStop(run, "stop");
    return status;
  } catch (const BreakRequest&) {
    run.stop_text = "*Break*";
    if (run.report) run.report->interrupted = true;
    const int status = BreakStop(run.channels, run.Output());
    TellWhatWasDoneBeforeTheStop(run, "interrupt");
    return status;
  } catch (const CheckLimitReached&) {
    return kExitFatal;  // the check's own failure, told below
  } catch (const std::bad_alloc&) {
    // A check keeps more in memory than a run: running out is its own limit.
    if (run.check) return CheckFailed(run, "it ran out of memory");
    const RunError error(ErrorCode::kOutOfStringSpace, {Operation::kDriver, 0}, "out of memory");
    run.stop_text = FatalStopLine(error.number(), error.site());
    return FatalStop(error, run.channels, run.Output());
  }
  return run.untouched_lists > 0 || run.missing_indexes > 0 ? kExitListsUntouched : kExitNormal;
}

int RunToTheEnd(Run& run) {
  const int status = RunOrStop(run);
  if (run.check && !run.check->OwnFailure().empty()) {
    return CheckFailed(run, run.check->OwnFailure());
  }
  return status;
}

}  // namespace

int RunDriver(Run& run) {
  RecordStart(run);
  KeepWorkFileForReading(run);
  const int status = RunToTheEnd(run);
  if (run.audit) FinishAudit(run);
  RecordEnd(run, status);
  return status;
}

}  // namespace zorvi
