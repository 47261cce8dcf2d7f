// The run driver.
#include "driver/run_driver.h"

#include <new>
#include <string>

#include "dosfs/channel_plan.h"
#include "dosfs/file_utils.h"
#include "lists/backup.h"
#include "lists/body.h"
#include "lists/header.h"
#include "screen/screens.h"
#include "support/values.h"

namespace zorvi {
namespace {

void CloseListChannels(Channels& channels) {
  for (int channel = kFirstListChannel; channel <= kLastListChannel; ++channel) {
    channels.CloseChannel(channel);
  }
}

void LeaveUntouched(Run& run, const ListJob& job, std::string_view reason) {
  ++run.untouched_lists;
  std::string line = "list '" + job.list_path + "' left untouched: ";
  line += reason;
  run.Warn(line);
}

void ProcessArea(Run& run) {
  BuildWorkFile(run.channels, run.area.index_path);
  const WorkFileFields fields = OpenWorkFile(run.channels);
  // An area whose index keeps no record has no list jobs; its uploads list is
  // still regenerated.
  while (true) {
    run.Check();
    if (!ReadListJob(run.channels, fields, run.job)) break;
    RegenerateList(run, run.job, false);
  }
  ListJob uploads{run.area.uploads_path, run.area.area_name + " Recent Uploads"};
  run.job = uploads;
  RegenerateList(run, run.job, true);
}

// The lock file beside the work file. Two runs in one directory would share
// "DIR.TEM" and interleave their lists, so the second one refuses to start.
constexpr std::string_view kLockFileName = "ZORVI.LCK";

// False when another run holds the board.
bool TakeLock(Run& run) {
  std::string directory;
  std::error_code error = run.host.fs.CurrentDirectory(&directory);
  std::string path = directory + (directory.ends_with('/') ? "" : "/") + std::string(kLockFileName);
  if (!error) error = run.host.fs.TryLock(path, &run.lock);
  if (error == std::errc::resource_unavailable_try_again) {
    run.Warn("another run holds the board (lock file " + path +
             "); nothing was changed, try again later");
    return false;
  }
  if (error)
    run.Warn("cannot take the lock file " + path + ": " + HostReason(error) +
             "; going on without it");
  return true;
}

// Ends the run as the normal end does, with the screen cleared.
void ClearForEnd(Run& run) {
  run.console.SetColour(7, 0);
  run.console.ClearScreen();
  run.channels.CloseAll();
  if (run.host.display != nullptr) run.host.display->Flush(run.console.screen());
}

// False when another run holds the board; nothing has been changed then.
bool RunSteps(Run& run) {
  run.area_number = 0;
  const std::string escape = CharText(27);
  run.caption_colour = escape + "[37;40m";
  run.rule_colour = escape + "[32;40m";
  run.Check();
  run.console.ClearScreen();
  ShowTitleScreen(run.console);
  run.Check();
  run.site = ReadSiteConfig(run.channels, run.config_path);
  // The lock comes before the first file is changed, and after the
  // configuration, so that a mistyped configuration path leaves no lock file.
  if (!TakeLock(run)) {
    ClearForEnd(run);
    return false;
  }
  run.Check();
  run.channels.OpenInput(kAreaFileChannel, run.site.area_file_path, "area file");
  do {
    run.Check();
    NextSelectedArea(run.channels, run.site.area_flags, run.area_number, run.area);
    if (IsSelected(run.site.area_flags, run.area_number)) ProcessArea(run);
  } while (!run.channels.AtEnd(kAreaFileChannel));
  CloseListChannels(run.channels);
  ClearForEnd(run);
  return true;
}

}  // namespace

void RegenerateList(Run& run, const ListJob& job, bool uploads_list) {
  run.Check();
  const FileProbe probe = ProbeFile(run.paths, job.list_path);
  if (!probe.exists) {
    // A list that is there but cannot be read keeps its content, and the
    // operator hears of it instead of a silent skip.
    if (!probe.unreadable.empty()) LeaveUntouched(run, job, probe.unreadable);
    return;
  }
  const Backup backup = BackupList(run.paths, run.console, job.list_path);
  ProgressPanel(run.console, job.list_path, job.description, run.area.area_name);
  if (!backup.made()) {
    // The list keeps its content: rebuilding it from a missing, partial or
    // stale backup would lose entries. The console is left as the marks
    // leave it, so a later "File Not found" lands on the same cells.
    run.console.SetColour(7, 9);
    run.console.MoveCursor(20, 1);
    LeaveUntouched(run, job, backup.refusal);
    return;
  }
  run.Check();
  const BackupVerdict verdict = CountTotals(run.channels, run.console, backup.path, run.totals);
  if (!verdict.rewrite()) {
    LeaveUntouched(run, job, verdict.refusal);
    run.totals = ListTotals{};
    return;
  }
  run.Check();
  const ListOutputs outputs =
      WriteHeaderBlock(run.channels, run.host.clock, run.site.site_name, job.description,
                       job.list_path, run.totals, run.caption_colour, run.rule_colour);
  RewriteBody(run.channels, run.console, outputs, backup.path);
  if (uploads_list) CloseListChannels(run.channels);
  run.totals = ListTotals{};
}

int RunDriver(Run& run) {
  try {
    if (!RunSteps(run)) return kExitBoardBusy;
  } catch (const RunError& error) {
    run.stop_text = FatalStopLine(error.number(), error.site());
    return FatalStop(error, run.channels, run.Output());
  } catch (const BreakRequest&) {
    run.stop_text = "*Break*";
    return BreakStop(run.channels, run.Output());
  } catch (const std::bad_alloc&) {
    const RunError error(ErrorCode::kOutOfStringSpace, {Operation::kDriver, 0}, "out of memory");
    run.stop_text = FatalStopLine(error.number(), error.site());
    return FatalStop(error, run.channels, run.Output());
  }
  return run.untouched_lists > 0 ? kExitListsUntouched : kExitNormal;
}

}  // namespace zorvi
