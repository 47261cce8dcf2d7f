// The run driver.
#include "driver/run_driver.h"

#include <new>
#include <string>

#include "dosfs/channel_plan.h"
#include "dosfs/file_utils.h"
#include "driver/run_record.h"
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
  RecordListEnd(run, ListOutcome::kUntouched, reason);
  // A check names it in its report instead.
  if (run.check) return;
  std::string line = "list '" + job.list_path + "' left untouched: ";
  line += reason;
  run.Warn(line);
}

// The reason a check gives names the backup list where the run would: the
// check reads the list itself, which holds the same bytes.
std::string AsTheRunSaysIt(Run& run, std::string reason, const ListJob& job,
                           const std::string& backup_path) {
  if (!run.check) return reason;
  const ResolvedPath list = run.paths.Resolve(job.list_path);
  const ResolvedPath backup = run.paths.Resolve(backup_path);
  const std::string named = "'" + list.dos + "'";
  if (const std::size_t at = reason.find(named); at != std::string::npos) {
    reason.replace(at, named.size(), "'" + backup.dos + "'");
  }
  return reason;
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
  RecordSite(run);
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
    if (IsSelected(run.site.area_flags, run.area_number)) {
      RecordArea(run);
      ProcessArea(run);
    }
  } while (!run.channels.AtEnd(kAreaFileChannel));
  CloseListChannels(run.channels);
  ClearForEnd(run);
  return true;
}

}  // namespace

void RegenerateList(Run& run, const ListJob& job, bool uploads_list) {
  run.Check();
  RecordListStart(run, job, uploads_list);
  const FileProbe probe = ProbeFile(run.paths, job.list_path);
  if (!probe.exists) {
    // A list that is there but cannot be read keeps its content, and the
    // operator hears of it instead of a silent skip.
    if (!probe.unreadable.empty()) {
      LeaveUntouched(run, job, probe.unreadable);
    } else {
      RecordListEnd(run, ListOutcome::kMissing);
    }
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
  // A check has made its backup list in memory only, with the list's bytes;
  // it reads them from the list itself.
  const std::string& source = run.check ? job.list_path : backup.path;
  const BackupVerdict verdict = CountTotals(run.channels, run.console, source, run.totals,
                                            run.anomalies ? &*run.anomalies : nullptr);
  run.anomalies_read = true;
  if (!verdict.rewrite()) {
    LeaveUntouched(run, job, AsTheRunSaysIt(run, verdict.refusal, job, backup.path));
    run.totals = ListTotals{};
    return;
  }
  run.Check();
  const ListOutputs outputs =
      WriteHeaderBlock(run.channels, run.host.clock, run.site.site_name, job.description,
                       job.list_path, run.totals, run.caption_colour, run.rule_colour);
  RewriteBody(run.channels, run.console, outputs, source);
  if (uploads_list) CloseListChannels(run.channels);
  RecordListEnd(run, ListOutcome::kRegenerated);
  run.totals = ListTotals{};
}

namespace {

// The run, to its exit status.
int RunToTheEnd(Run& run) {
  try {
    if (!RunSteps(run)) {
      if (run.report) run.report->board_busy = true;
      return kExitBoardBusy;
    }
  } catch (const RunError& error) {
    run.stop_text = FatalStopLine(error.number(), error.site());
    return FatalStop(error, run.channels, run.Output());
  } catch (const BreakRequest&) {
    run.stop_text = "*Break*";
    if (run.report) run.report->interrupted = true;
    return BreakStop(run.channels, run.Output());
  } catch (const std::bad_alloc&) {
    const RunError error(ErrorCode::kOutOfStringSpace, {Operation::kDriver, 0}, "out of memory");
    run.stop_text = FatalStopLine(error.number(), error.site());
    return FatalStop(error, run.channels, run.Output());
  }
  return run.untouched_lists > 0 ? kExitListsUntouched : kExitNormal;
}

}  // namespace

int RunDriver(Run& run) {
  RecordStart(run);
  const int status = RunToTheEnd(run);
  RecordEnd(run, status);
  return status;
}

}  // namespace zorvi
