// One list's regeneration, its attempts and its late writes.
#include "driver/list_regeneration.h"

#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

#include "dosfs/channel_plan.h"
#include "dosfs/file_utils.h"
#include "driver/check_reads.h"
#include "driver/export_steps.h"
#include "driver/late_writes.h"
#include "driver/list_commit.h"
#include "driver/list_files.h"
#include "driver/page_publishing.h"
#include "driver/run_record.h"
#include "driver/target_rules.h"
#include "driver/whats_new_steps.h"
#include "lists/backup.h"
#include "lists/body.h"
#include "lists/header.h"
#include "lists/totals.h"
#include "screen/screens.h"
#include "support/values.h"

namespace zorvi {
namespace {

void LeaveUntouched(Run& run, ListRun& list_run, std::string_view reason,
                    ListOutcome outcome = ListOutcome::kUntouched) {
  const ListJob& job = list_run.job;
  ++run.untouched_lists;
  RecordListEnd(run, list_run, outcome, reason);
  if (run.pages != nullptr)
    run.pages->NotRegenerated(job.description, job.list_path, "left untouched", true,
                              list_run.files.reached_dos());
  // A check names it in its report instead.
  if (run.check) return;
  std::string line = "list '" + job.list_path + "' left untouched: ";
  line += reason;
  if (!job.origin.empty()) line += "; read as " + job.origin;
  run.Tell(line);
}

// The reason a check gives names the backup list where the run would: the
// check reads the list itself, which holds the same bytes.
std::string AsTheRunSaysIt(const Run& run, std::string reason, const std::string& list_dos,
                           const std::string& backup_dos) {
  if (!run.check) return reason;
  const std::string named = "'" + list_dos + "'";
  if (const std::size_t at = reason.find(named); at != std::string::npos) {
    reason.replace(at, named.size(), "'" + backup_dos + "'");
  }
  return reason;
}

// The lines above the first entry line are not part of the body: a list
// that had some (not an earlier header of ours, which the next header
// replaces) loses them for good once its backup is replaced by the next run,
// so the operator hears of them while the backup still holds them.
void WarnOfDroppedLines(Run& run, const FileProbe& list, const Backup& backup,
                        const BackupVerdict& verdict) {
  if (verdict.dropped_lines == 0) return;
  std::string line = "list '" + list.dos + "': " + std::to_string(verdict.dropped_lines) +
                     (verdict.dropped_lines == 1 ? " line" : " lines") +
                     " above its first entry line " + (verdict.dropped_lines == 1 ? "is" : "are") +
                     " not in the new lists";
  if (verdict.first_dropped.empty()) {
    line += verdict.dropped_lines == 1 ? " (a blank line)" : " (all blank)";
  } else {
    const std::string_view first = verdict.first_dropped;
    line += ", the first '" +
            std::string(TrimLeft(TrimRight(first.substr(0, BackupVerdict::kDroppedTextKept))));
    line += first.size() > BackupVerdict::kDroppedTextKept ? "...'" : "'";
  }
  line += "; " + std::string(verdict.dropped_lines == 1 ? "it is" : "they are") + " kept in " +
          backup.path + " until the next run";
  run.Warn(line, Run::WarnIn::kRunOnly);
}

// What a stop says was done before it.
void NoteRegeneratedInArea(Run& run) {
  if (run.regenerated.empty() || run.regenerated.back().area != run.area_number) {
    run.regenerated.push_back({run.area_number, run.area.area_name, 0});
  }
  ++run.regenerated.back().lists;
}

// A list that the board changes while it is regenerated is regenerated again
// from the start; after this many changed attempts it is left as it is.
constexpr int kAttempts = 3;

// Ends a list whose new list is in place but whose late writes could not be
// regenerated: they are appended, and why, when there is a reason, goes to
// standard error.
void FinishWithLateWrites(Run& run, ListRun& list_run, const LateWrites& late,
                          const ListTotals& totals, std::string_view why = {}) {
  const ListJob& job = list_run.job;
  const FileProbe& list = list_run.files.list;
  AppendLateWrites(run, list, late);
  NoteRegeneratedInArea(run);
  RecordListEnd(run, list_run, ListOutcome::kRegenerated, {}, totals);
  PublishPage(run, list_run, totals);
  NoteRegeneratedList(run, job, list);
  ExportList(run, list_run, totals);
  if (why.empty()) return;
  ++run.untouched_lists;
  run.Warn("list '" + job.list_path + "' was regenerated, and what another program wrote to it " +
           "meanwhile is added at its end, unregenerated: " + std::string(why));
}

// A list regenerated whose colour list's name was taken by some other file
// while it was written: that file is kept, and the list has no page.
void KeepColourList(Run& run, const ListRun& list_run, const std::string& why) {
  const ListJob& job = list_run.job;
  ++run.untouched_lists;
  if (run.pages != nullptr) {
    run.pages->NotRegenerated(job.description, job.list_path, "its colour list is kept", true,
                              list_run.files.reached_dos());
  }
  if (run.check) return;
  run.Warn("list '" + job.list_path + "' was regenerated, but " + why);
}

std::string WhyChanged(Committed::Result result, const std::string& backup_path) {
  switch (result) {
    case Committed::kHeld:
      return "another program held it open for writing, " + std::to_string(kAttempts) +
             " times for " + std::to_string(kWriterWaitMilliseconds / 1000) +
             " seconds; it keeps what the board wrote";
    case Committed::kBackupChanged:
      return "another program changed its backup list '" + backup_path +
             "' while it was regenerated, " + std::to_string(kAttempts) +
             " times; it keeps what the board wrote";
    default:
      return "it changed while it was regenerated, " + std::to_string(kAttempts) +
             " times; it keeps what the board wrote";
  }
}

// What the attempts at one list hand on to each other.
struct Attempts {
  TargetJudge backup_judge;
  TargetJudge colour_judge;
  // Set once writes reached the old file after the new list took its name:
  // the list is regenerated again from them.
  std::optional<LateWrites> late;
  int late_rounds = 0;
  ListTotals regenerated;  // of the new list now in place, once there is one
};

// How one attempt at a list ended.
enum class AttemptEnd {
  kDone,       // the list is regenerated or left as it is, and that is said
  kLeft,       // the same, before its new lists were begun
  kAgain,      // the list or its backup changed: another attempt
  kLateAgain,  // regenerated again from the late writes, which is no attempt
};

// One attempt at a list: the backup, the totals, the new lists and their
// commit.
AttemptEnd Attempt(Run& run, ListRun& list_run, Attempts& attempts, int attempt) {
  const ListJob& job = list_run.job;
  const FileProbe& list = list_run.files.list;
  const ResolvedPath& backup_target = list_run.files.backup;
  const ResolvedPath& colour_target = list_run.files.colour;
  ListInput input;
  const bool opened = attempts.late ? OpenMergedInput(run, list, *attempts.late, &input)
                                    : OpenListInput(run, list, &input);
  if (attempts.late && !opened) {
    // The list's name leads to another file now: the late bytes go to its end.
    FinishWithLateWrites(run, list_run, *attempts.late, attempts.regenerated);
    return AttemptEnd::kDone;
  }
  BackupFrom from{input.bytes.get(), input.like, attempts.backup_judge, &list_run.files.path,
                  &backup_target};
  const Backup backup =
      BackupList(run.paths, run.console, list.dos, &run, opened ? &from : nullptr);
  ProgressPanel(run.console, job.list_path, job.description, run.area.area_name);
  if (!backup.made()) {
    // The list keeps its content: rebuilding it from a missing, partial or
    // stale backup would lose entries. The console is left as the marks
    // leave it, so a later "File Not found" lands on the same cells.
    run.console.SetColour(7, 9);
    run.console.MoveCursor(20, 1);
    if (attempts.late) {
      FinishWithLateWrites(run, list_run, *attempts.late, attempts.regenerated, backup.refusal);
    } else {
      LeaveUntouched(run, list_run, backup.refusal);
    }
    return AttemptEnd::kLeft;
  }
  run.Check();
  // The phases read the copy that was made, through one handle on it,
  // whatever the backup's name leads to meanwhile. A check has made its
  // backup list in memory only, with the list's bytes; it reads the list.
  HeldInput source;
  FileInfo backup_state;
  if (run.check) {
    source.dos = list.dos;
    source.host = list.host;
    if (opened) source.ranges.push_back({input.bytes, 0, input.state.size});
  } else {
    source = run.channels.HoldInput(kBackupChannel, backup_target, "backup list", &backup_state);
  }
  // Another program that writes the backup list through its name while the
  // phases read it changes what they read: what that makes of the lines
  // (a refusal, a line too long) is a changed backup list, and the list is
  // regenerated again.
  auto backup_changed = [&] {
    return !run.check &&
           (!AsPlaced(backup.placed, backup_state) || BackupChanged(run, source, backup_state));
  };
  Committed committed = Ended(Committed::kBackupChanged);
  std::optional<ListTotals> totals;
  BackupVerdict read;  // what the lines above the first entry line were
  try {
    // Each attempt reads the list anew.
    std::optional<ListRecording>& recording = list_run.recording;
    if (recording) recording->anomalies = BodyAnomalyScanner();
    const BackupVerdict verdict = CountTotals(run.channels, run.console, source, list_run.totals,
                                              recording ? &recording->anomalies : nullptr,
                                              run.audit ? run.audit->Reading() : nullptr);
    if (recording) recording->read = true;
    read = verdict;
    if (!verdict.rewrite() && !backup_changed()) {
      const std::string refusal = AsTheRunSaysIt(run, verdict.refusal, list.dos, backup.path);
      list_run.totals = ListTotals{};
      if (attempts.late) {
        FinishWithLateWrites(run, list_run, *attempts.late, attempts.regenerated, refusal);
      } else {
        LeaveUntouched(run, list_run, refusal);
      }
      return AttemptEnd::kLeft;
    }
    if (verdict.rewrite()) {
      run.Check();
      // The backup list, the list and the colour list are written whole
      // before either new list replaces its file, and the new lists take
      // their names only while the list is still the file that was copied.
      run.channels.HoldReplacements(list.info);
      const ListOutputs outputs = WriteHeaderBlock(
          run.channels, run.host.clock, run.site.site_name, job.description, list_run.files.path,
          colour_target, list_run.totals, run.caption_colour, run.rule_colour);
      RewriteBody(run.channels, run.console, outputs, source);
      totals = list_run.totals;
    }
  } catch (const RunError&) {
    if (!backup_changed()) throw;
    for (int channel : {kPlainListChannel, kBackupChannel, kColourListChannel}) {
      run.channels.Discard(channel);
    }
  }
  list_run.totals = ListTotals{};
  if (!totals || (!run.check && !AsPlaced(backup.placed, backup_state))) {
    // The backup list changed: regenerated again.
  } else if (!opened) {
    committed = Ended(Committed::kChanged);
  } else {
    committed = CommitList(run, list, input, source, backup_state, colour_target.host,
                           attempts.colour_judge);
  }
  run.channels.DiscardHeld();
  if (committed.result == Committed::kReplaced) {
    run.paths.NoteCreated(list.host);
    run.picture.Replaced(list.host);
    attempts.regenerated = *totals;
    if (committed.writer_left) {
      ++run.untouched_lists;
      run.Warn("list '" + job.list_path + "': another program kept its old file open for " +
               "writing for " + std::to_string(kLateWriterWaitMilliseconds / 1000) +
               " seconds after the new list took its name; what it writes there now is lost");
    }
    if (committed.late && attempts.late_rounds < kAttempts) {
      // Writes reached the old file as the new list took its name.
      ++attempts.late_rounds;
      attempts.late = std::move(committed.late);
      return AttemptEnd::kLateAgain;
    }
    if (committed.late) {
      FinishWithLateWrites(run, list_run, *committed.late, attempts.regenerated);
      return AttemptEnd::kDone;
    }
    WarnOfDroppedLines(run, list, backup, read);
    NoteRegeneratedInArea(run);
    RecordListEnd(run, list_run, ListOutcome::kRegenerated, {}, attempts.regenerated);
    if (!committed.colour_refusal.empty()) {
      KeepColourList(run, list_run, committed.colour_refusal);
    } else {
      // The page shows the colour list now in place.
      PublishPage(run, list_run, attempts.regenerated);
      NoteRegeneratedList(run, job, list);
    }
    ExportList(run, list_run, attempts.regenerated);
    return AttemptEnd::kDone;
  }
  if (committed.result == Committed::kBackupChanged) {
    run.Warn("backup list '" + backup.path + "' (" + source.host +
             ") was changed by another program while '" + list.dos +
             "' was regenerated; the list is regenerated again");
  }
  if (attempt == kAttempts) {
    if (attempts.late) {
      FinishWithLateWrites(run, list_run, *attempts.late, attempts.regenerated);
      return AttemptEnd::kDone;
    }
    LeaveUntouched(run, list_run, WhyChanged(committed.result, backup.path));
    return AttemptEnd::kDone;
  }
  return AttemptEnd::kAgain;
}

void RegenerateListSteps(Run& run, ListRun& list_run) {
  const ListJob& job = list_run.job;
  const bool uploads_list = list_run.uploads_list;
  const FileProbe& list = list_run.files.list;
  run.Check();
  RecordListStart(run, list_run);
  ProbeListFile(run.paths, list_run.files);
  if (run.audit) run.audit->ListTaken(run.area_number, list, uploads_list);
  if (!list.exists) {
    // A list that is there but cannot be looked at or read keeps its content,
    // and the operator hears of it instead of a silent skip.
    if (!list.unreadable.empty()) {
      // A path that leads nowhere on the host (a drive not mapped, a link
      // out of its drive) cannot be reached; a file that is there but cannot
      // be read is left untouched.
      LeaveUntouched(
          run, list_run, list.unreadable,
          list_run.files.reached() ? ListOutcome::kUntouched : ListOutcome::kUnreachable);
    } else {
      RecordListEnd(run, list_run, ListOutcome::kMissing);
      if (run.pages != nullptr) {
        run.pages->NotRegenerated(job.description, job.list_path, "missing", false,
                                  list_run.files.reached_dos());
      }
    }
    return;
  }
  // A name that leads to a file the run reads or its lock file is no list:
  // its new list would replace that file.
  if (const std::string read = run.picture.WhatIs(list.host, list.dos, false); !read.empty()) {
    LeaveUntouched(run, list_run, "it is " + read + " (" + list.host + ")");
    return;
  }
  const ResolvedPath& backup_target = list_run.files.backup;
  const ResolvedPath& colour_target = list_run.files.colour;
  // A backup name that names no file fails the backup below, as before.
  if (backup_target.error == ErrorCode::kNone) {
    for (const auto& [target, what, colour] : {std::tuple{&backup_target, "backup list", false},
                                               {&colour_target, "colour list", true}}) {
      if (std::string why = WhyNotTarget(run, list, *target, what, colour); !why.empty()) {
        LeaveUntouched(run, list_run, why);
        return;
      }
    }
  }
  StopWhenListCannotBeReplaced(run, list_run.files);
  Attempts attempts{JudgeAtReplacement(run, list, backup_target, "backup list", false),
                    JudgeAtReplacement(run, list, colour_target, "colour list", true),
                    {},
                    0,
                    {}};
  for (int attempt = 1;; ++attempt) {
    const AttemptEnd end = Attempt(run, list_run, attempts, attempt);
    if (end == AttemptEnd::kLeft) return;
    if (end == AttemptEnd::kDone) break;
    if (end == AttemptEnd::kLateAgain) --attempt;
  }
  if (uploads_list) CloseListChannels(run.channels);
}

}  // namespace

void CloseListChannels(Channels& channels) {
  for (int channel = kFirstListChannel; channel <= kLastListChannel; ++channel) {
    channels.CloseChannel(channel);
  }
}

void RegenerateList(Run& run, const ListJob& job, bool uploads_list) {
  // The list's names are worked out once, here; every step takes them from
  // the list's value.
  ListRun list_run{job, uploads_list, ResolveListFiles(run.paths, job.list_path), {}, {}};
  const ListReadBack read_back(run, list_run.files);
  try {
    RegenerateListSteps(run, list_run);
    if (run.audit) ReadListLeftBeforeCounting(run);
  } catch (const RunError& error) {
    RecordListCut(run, list_run);
    if (job.origin.empty()) throw;
    // Whatever failed on the way, the operator learns which list it was.
    throw RunError(error.code(), error.site(), error.detail() + "; read as " + job.origin);
  } catch (...) {
    // An interrupt, a check's own limit, memory run out: the list's record
    // is closed where the run ends.
    RecordListCut(run, list_run);
    throw;
  }
}

}  // namespace zorvi
