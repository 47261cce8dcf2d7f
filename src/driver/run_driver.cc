// The run driver.
#include "driver/run_driver.h"

#include <algorithm>
#include <memory>
#include <new>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <tuple>
#include <utility>

#include "dosfs/channel_plan.h"
#include "dosfs/file_utils.h"
#include "dosfs/output_file.h"
#include "driver/board_lock.h"
#include "driver/check_reads.h"
#include "driver/late_writes.h"
#include "driver/list_commit.h"
#include "driver/run_record.h"
#include "driver/set_aside_recovery.h"
#include "driver/whats_new_steps.h"
#include "lists/backup.h"
#include "lists/body.h"
#include "lists/header.h"
#include "lists/totals.h"
#include "screen/screens.h"
#include "support/values.h"
#include "web/search_index.h"

namespace zorvi {
namespace {

void CloseListChannels(Channels& channels) {
  for (int channel = kFirstListChannel; channel <= kLastListChannel; ++channel) {
    channels.CloseChannel(channel);
  }
}

void LeaveUntouched(Run& run, const ListJob& job, std::string_view reason,
                    ListOutcome outcome = ListOutcome::kUntouched) {
  ++run.untouched_lists;
  RecordListEnd(run, outcome, reason);
  if (run.pages != nullptr)
    run.pages->NotRegenerated(job.description, job.list_path, "left untouched", true);
  // A check names it in its report instead.
  if (run.check) return;
  std::string line = "list '" + job.list_path + "' left untouched: ";
  line += reason;
  if (!job.origin.empty()) line += "; read as " + job.origin;
  run.Tell(line);
}

// "area 2 (Main Files, line 31 of its record in AREAS.DAT)": where a path of
// the current area's record was read. The area name is any line of the area
// file: its control bytes (ESC and the like) are shown as \xNN, as in every
// message, so that a line for standard error cannot drive the terminal.
std::string AreaLine(const SiteConfig& site, int number, const AreaRecord& area, int line) {
  const std::string name = VisibleText(TrimRight(area.area_name));
  return "area " + std::to_string(number) + " (" + name + ", line " + std::to_string(line) +
         " of its record in " + site.area_file_path + ")";
}

std::string AreaLine(const Run& run, int line) {
  return AreaLine(run.site, static_cast<int>(run.area_number), run.area, line);
}

std::string AreaFileOrigin(const Run& run) {
  return "the area file path, counted item 3 of " + run.config_path;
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

// An area file that ends inside a record was written for records of
// another length (another board's area file) or was cut short: every record
// read from it may be misread, its area names taken for index paths. The
// first pass meets its end before anything has changed, and the run stops
// there, with the stop it would meet at that end, saying where the records
// part ways with the file.
[[noreturn]] void StopAtPartialAreaRecord(Run& run, Channels& channels, ErrorSite site) {
  const std::string dos = channels.DosPath(kAreaFileChannel);
  const std::string host = channels.HostPath(kAreaFileChannel);
  channels.CloseChannel(kAreaFileChannel);
  channels.OpenInput(kAreaFileChannel, run.site.area_file_path, "area file", PathKind::kDos,
                     AreaFileOrigin(run));
  std::int64_t lines = 0;
  channels.ReadEachLine(kAreaFileChannel, [&](std::string_view) { ++lines; });
  channels.CloseChannel(kAreaFileChannel);
  const std::int64_t whole = lines / kAreaRecordLines;
  const std::int64_t rest = lines - whole * kAreaRecordLines;
  const auto count = [](std::int64_t n) {
    return std::to_string(n) + (n == 1 ? " line" : " lines");
  };
  std::string words = "it holds " + (lines == 0 ? std::string("no line") : count(lines)) +
                      ", and each area is a record of " + count(kAreaRecordLines);
  if (whole > 0) {
    words += ": the last whole record is area " + std::to_string(whole) + " (lines " +
             std::to_string((whole - 1) * kAreaRecordLines + 1) + " to " +
             std::to_string(whole * kAreaRecordLines) + "), and the " + count(rest) +
             " after it end inside a record";
  } else if (rest > 0) {
    words += ": the first record ends too soon";
  }
  // Another board's layout gives records of another length.
  if (rest > 0) words += " (the area file of a board whose records are of another length reads so)";
  Raise(ErrorCode::kInputPastEnd, site,
        "cannot read area file '" + dos + "' (" + host + "): " + words +
            "; nothing was changed; read as " + AreaFileOrigin(run));
}

// The first pass: every list that the run will regenerate, and every file
// it reads. Whatever stops it (a missing area file, a broken index) stops the
// run itself later, at the same file, so the pass just ends there.
void CollectRunLists(Run& run) {
  Channels channels(run.paths, nullptr);
  std::set<std::string> folders_seen;
  auto add = [&](const std::string& list_path) {
    // A list that a run ended during its replacement left set aside has its
    // name back before the run looks at it.
    PutBackSetAsideFiles(run, list_path, folders_seen);
    // A list that is not there yet is known by its name: the files the run
    // writes must not take a name that the board gives a list.
    const FileProbe probe = ProbeFile(run.paths, list_path);
    if (probe.dos.empty()) return;
    run.picture.AddList(probe.dos, probe.host);
    if (run.check) ++run.takes_left[probe.dos];
  };
  auto add_read = [&](const ResolvedPath& path, const std::string& what, bool dos_name = true) {
    if (path.error != ErrorCode::kNone) return;
    run.picture.AddRead(what + " '" + path.dos + "'", dos_name ? path.dos : "", path.host);
  };
  add_read(run.paths.ResolveHost(run.config_path), "the configuration", false);
  add_read(run.paths.Resolve(run.site.area_file_path), "the area file");
  try {
    channels.OpenInput(kAreaFileChannel, run.site.area_file_path, "area file", PathKind::kDos,
                       AreaFileOrigin(run));
    int area_number = 0;
    AreaRecord area;
    do {
      run.Check();
      NextSelectedArea(channels, run.site.area_flags, area_number, area);
      if (!IsSelected(run.site.area_flags, area_number)) continue;
      // An index that does not exist yet is created empty: it is known by
      // its name too.
      add_read(run.paths.Resolve(area.index_path), "the directory index");
      const std::string origin =
          "the directory index of " + AreaLine(run.site, area_number, area, 31);
      for (const std::string& list_path : IndexListPaths(channels, area.index_path, origin)) {
        add(list_path);
      }
      add(area.uploads_path);
    } while (!channels.AtEnd(kAreaFileChannel));
  } catch (const RunError& error) {
    if (error.code() == ErrorCode::kInputPastEnd && error.site().detail == kAreaFileChannel) {
      StopAtPartialAreaRecord(run, channels, error.site());
    }
    // What the board's files hold (an area file that is missing) stops the
    // run where it meets it again; a failing disk stops it now, before
    // anything has changed.
    switch (error.code()) {
      case ErrorCode::kFileNotFound:
      case ErrorCode::kPathNotFound:
      case ErrorCode::kInputPastEnd:
      case ErrorCode::kBadFileName:
      case ErrorCode::kBadFileNameOrNumber:
      case ErrorCode::kDeviceUnavailable:
        break;
      default:
        throw;
    }
  }
}

// The work file is written wherever its name leads: a link at "DIR.TEM" to a
// list or to a file that the run reads would replace that file, so the run
// stops before anything has changed. From here on the work file is one of
// the files the run reads, and no list may be written over it: a list that
// an index names "DIR.TEM" is left untouched when its turn comes.
void CheckWorkFileTarget(Run& run) {
  const ResolvedPath work = run.paths.Resolve(kWorkFileName);
  if (work.error != ErrorCode::kNone) return;
  if (work.exists && !work.is_directory) {
    if (const std::string what = run.picture.WhatIs(work.host, "", true, work.dos); !what.empty()) {
      Raise(ErrorCode::kPathFileAccessError, {Operation::kOpenOutput, 2},
            "cannot create work file '" + work.dos + "' (" + work.host + "): it is " + what +
                "; nothing was changed");
    }
  }
  run.picture.AddRead("the work file '" + work.dos + "'", work.dos, work.host);
}

[[noreturn]] void CannotReadColourList(const ResolvedPath& target, std::error_code error) {
  Raise(ErrorForHost(error), {Operation::kRegenerateList, 4},
        "cannot read colour list '" + target.dos + "' (" + target.host + "): " + HostReason(error));
}

// Why the file found at a backup or colour list's name (target) may not be
// written over for the list (empty when it may): it is the list itself,
// another list of the run or a file the run reads, now or by name, or a
// colour list's name holds some other file. found_path names the found file
// now (the target's name, or the temporary name that holds it once the new
// file has taken the target's); info is null when nothing is there, and file
// reads it when it is a regular file with bytes.
std::string WhyNotFile(Run& run, const FileProbe& list, const ResolvedPath& target,
                       std::string_view what, bool colour, const std::string& found_path,
                       const FileInfo* info, ReadableFile* file) {
  const std::string its = "its " + std::string(what) + " '" + target.dos + "'";
  if (info != nullptr && info->id == list.info.id) {
    return its + " is the list itself (" + target.host + ")";
  }
  if (const std::string known = run.picture.WhatIs(found_path, target.dos); !known.empty()) {
    return its + " is " + known + " (" + target.host + ")";
  }
  if (info != nullptr && colour && info->size > 0 && info->type == FileType::kRegular) {
    const std::string_view start = ColourListStart();
    std::string head(start.size(), '\0');
    std::size_t read = 0;
    if (std::error_code error = file->ReadAt(0, head.data(), head.size(), &read)) {
      CannotReadColourList(target, error);
    }
    if (head.substr(0, read) != start) {
      return "its colour list '" + target.dos + "' (" + target.host +
             ") holds some other file, which is kept";
    }
  }
  return "";
}

// A plain or colour list that the run may not replace (read-only, or
// another user's) stops the run where writing its header would, but before
// the backup: the list is as it was, and so is the backup of the last run.
void StopWhenListCannotBeReplaced(Run& run, const FileProbe& list, const std::string& colour_name) {
  const struct {
    const std::string& name;
    std::string_view what;
    int channel;
  } outputs[] = {{list.dos, "plain list", kPlainListChannel},
                 {colour_name, "colour list", kColourListChannel}};
  for (const auto& output : outputs) {
    const ResolvedPath target = run.paths.Resolve(output.name);
    if (target.error != ErrorCode::kNone || !target.exists || target.is_directory) continue;
    if (const std::error_code error = run.host.fs.CheckWritable(target.host)) {
      Raise(ErrorForHost(error),
            {Operation::kOpenOutput, static_cast<std::uint16_t>(output.channel)},
            "cannot create " + std::string(output.what) + " '" + target.dos + "' (" + target.host +
                "): " + RefusedTargetWords(run.host.fs, target.host, error) +
                "; nothing of the list was changed, and its backup is as it was");
    }
  }
}

// Why the backup or colour list at target may not be written for the list
// (empty when it may), as its name and the file now there tell it.
std::string WhyNotTarget(Run& run, const FileProbe& list, const ResolvedPath& target,
                         std::string_view what, bool colour) {
  if (target.error != ErrorCode::kNone) return "";  // the write itself says what is wrong
  if (run.picture.IsListName(target.dos) && target.dos != list.dos) {
    return "its " + std::string(what) + " '" + target.dos + "' would overwrite the list '" +
           target.dos + "'";
  }
  FileInfo info;
  const bool there = target.exists && !target.is_directory && !run.host.fs.Stat(target.host, &info);
  std::unique_ptr<ReadableFile> file;
  if (there && colour && info.size > 0 && info.type == FileType::kRegular) {
    if (std::error_code error = run.host.fs.OpenForReading(target.host, &file)) {
      CannotReadColourList(target, error);
    }
  }
  return WhyNotFile(run, list, target, what, colour, target.host, there ? &info : nullptr,
                    file.get());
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

// The same judgement, asked of what is at the name at the moment the new
// file takes it. A colour list's name that another program holds open for
// writing is being written: it is kept, as some other file is.
TargetJudge JudgeAtReplacement(Run& run, const FileProbe& list, const ResolvedPath& target,
                               std::string_view what, bool colour) {
  return [&run, &list, target, what, colour](FoundFile& found) -> std::string {
    const FileInfo* info = found.info();
    const bool read =
        info != nullptr && colour && info->size > 0 && info->type == FileType::kRegular;
    ReadableFile* file = read || (info != nullptr && colour && !run.check) ? found.Open() : nullptr;
    if (read && file == nullptr) CannotReadColourList(target, found.error());
    if (std::string why = WhyNotFile(run, list, target, what, colour, found.path(), info, file);
        !why.empty()) {
      return why;
    }
    if (colour && !run.check && file != nullptr && WritersNow(*file) == Writers::kOpen) {
      return "its colour list '" + target.dos + "' (" + target.host +
             ") is open for writing in another program, which is kept";
    }
    return "";
  };
}

// The page of a list just regenerated, from its colour list. A page that
// cannot be written is output left untouched: the operator hears of it, and
// the earlier page stays.
void PublishPage(Run& run, const ListJob& job, const std::string& colour_name,
                 const ListTotals& totals, const FileInfo& list_info) {
  if (run.pages == nullptr) return;
  const ResolvedPath colour = run.paths.Resolve(colour_name);
  if (const std::string why =
          run.pages->Regenerated(job.description, job.list_path, colour.host, totals, list_info);
      !why.empty()) {
    ++run.untouched_lists;
    run.Warn(why);
  }
}

// The exports of a list just regenerated, from its plain list. An export
// that cannot be written is output left untouched, as a page is.
void ExportList(Run& run, const ListJob& job, const FileProbe& list, const ListTotals& totals,
                bool uploads_list) {
  if (run.exports == nullptr) return;
  std::string why;
  if (!run.exports->Regenerated({job.description, job.list_path, list.dos, list.host, uploads_list},
                                totals, run, &why)) {
    ++run.untouched_lists;
    run.Warn(why);
  }
}

// A missing directory index is created empty, and its area then has no
// lists: most often line 31 names it wrongly, so the run says so, and the
// status says that lists were not regenerated.
void WarnOfMissingIndex(Run& run, const ResolvedPath& index) {
  ++run.missing_indexes;
  std::string line = "directory index '" + index.dos + "' (" + index.host +
                     ") did not exist; created empty; area " + std::to_string(run.area_number) +
                     " has no lists beside its uploads list";
  const std::string name = index.dos.substr(index.dos.rfind('\\') + 1);
  if (name.find('.') == std::string::npos) {
    const ResolvedPath with_extension = run.paths.Resolve(index.dos + ".IDX");
    if (with_extension.error == ErrorCode::kNone && with_extension.exists &&
        !with_extension.is_directory) {
      line += "; '" + with_extension.dos + "' is there: line 31 may lack its extension";
    }
  }
  run.Warn(line + "; read as the directory index of " + AreaLine(run, 31), Run::WarnIn::kRunOnly);
}

// A record whose list path field has a blank at neither end names no list
// (the rule keeps a path of at most 29 characters); such a record is most
// often a list path one character too long, so each is named.
void WarnOfDroppedIndexRecords(Run& run, const DroppedIndexRecords& dropped,
                               const ResolvedPath& index) {
  const std::string of = "of the directory index '" + index.dos + "'";
  for (const DroppedIndexRecords::Record& record : dropped.first) {
    const std::string_view field = record.path_field;
    const std::string_view path = field.substr(0, field.find_last_not_of('\0') + 1);
    std::string line = "record " + std::to_string(record.number) + " " + of +
                       " names no list: its list path '" + std::string(path) + "' ";
    line += path.size() < field.size()
                ? "is padded with NUL bytes instead of blanks"
                : "fills all 30 columns, and a list path of the index ends in a blank (29 "
                  "characters at most)";
    run.Warn(line + "; read as the directory index of " + AreaLine(run, 31), Run::WarnIn::kRunOnly);
  }
  if (const std::int64_t more = dropped.count - static_cast<std::int64_t>(dropped.first.size());
      more > 0) {
    run.Warn(
        "and " + std::to_string(more) + " more records " + of + " name no list for the same reason",
        Run::WarnIn::kRunOnly);
  }
}

void ProcessArea(Run& run) {
  if (run.pages != nullptr) {
    run.pages->StartArea(run.area_number, run.area.area_name, run.area.index_path);
  }
  if (run.exports != nullptr) {
    run.exports->StartArea(run.area_number, run.area.area_name, run.area.index_path);
  }
  const ResolvedPath index = run.paths.Resolve(run.area.index_path);
  const DroppedIndexRecords dropped = BuildWorkFile(run.channels, run.area.index_path,
                                                    "the directory index of " + AreaLine(run, 31));
  if (index.error == ErrorCode::kNone && !index.exists) WarnOfMissingIndex(run, index);
  WarnOfDroppedIndexRecords(run, dropped, run.paths.Resolve(run.area.index_path));
  const WorkFileFields fields = OpenWorkFile(run.channels);
  // An area whose index keeps no record has no list jobs; its uploads list is
  // still regenerated.
  for (int list = 1;; ++list) {
    run.Check();
    if (!ReadListJob(run.channels, fields, run.job)) break;
    run.job.origin = "list " + std::to_string(list) + " of the directory index " +
                     std::string(TrimRight(run.area.index_path));
    RegenerateList(run, run.job, false);
  }
  ListJob uploads{run.area.uploads_path, run.area.area_name + " Recent Uploads",
                  "the uploads list of " + AreaLine(run, 15)};
  run.job = uploads;
  RegenerateList(run, run.job, true);
}

// A configuration that selects nothing is a mistake the run would otherwise
// pass over in silence: it walks the area file, changes no list and ends
// with status 0.
void WarnWhenNothingIsSelected(Run& run) {
  if (run.site.area_flags.find('X') != std::string::npos) return;
  const std::string config = "'" + run.config_path + "'";
  if (run.site.flags_item.empty()) {
    run.Warn("no area is selected: " + config +
             " holds no counted item 4, the area selection flags");
    return;
  }
  run.Warn(
      "no area is selected: the area selection flags are characters 6 to 44 of counted "
      "item 4 of " +
      config + ", '" + run.site.flags_item + "', and only an upper-case X there selects an area");
}

// Ends the run as the normal end does, with the screen cleared.
void ClearForEnd(Run& run) {
  run.console.SetColour(7, 0);
  run.console.ClearScreen();
  run.channels.CloseAll();
  if (run.host.display != nullptr) run.host.display->Flush(run.console.screen());
}

// kExitNormal, or the status of a run that could not take its locks;
// nothing has been changed then.
int RunSteps(Run& run) {
  run.area_number = 0;
  const std::string escape = CharText(27);
  run.caption_colour = escape + "[37;40m";
  run.rule_colour = escape + "[32;40m";
  run.Check();
  run.console.ClearScreen();
  ShowTitleScreen(run.console);
  run.Check();
  run.site = ReadSiteConfig(run.channels, run.config_path);
  WarnWhenNothingIsSelected(run);
  RecordSite(run);
  // The lock comes before the first file is changed, and after the
  // configuration, so that a mistyped configuration path leaves no lock file.
  if (int status = TakeBoardLocks(run); status != kExitNormal) {
    ClearForEnd(run);
    return status;
  }
  if (run.pages != nullptr) {
    run.pages->Begin(run.site.site_name, run.host.clock.Now());
    // No page is written over a list, a file the run reads or a lock file.
    run.pages->SetGuard(
        [&run](const std::string& host_path) { return run.picture.WhatIs(host_path, ""); });
  }
  if (run.exports != nullptr) {
    run.exports->Begin(run.site.site_name,
                       {run.host.clock.Now(), run.host.clock.UtcOffsetMinutes()});
    run.exports->SetGuard(
        [&run](const std::string& host_path) { return run.picture.WhatIs(host_path, ""); });
  }
  run.Check();
  CollectRunLists(run);
  CheckWorkFileTarget(run);
  BeginWhatsNew(run);
  run.channels.OpenInput(kAreaFileChannel, run.site.area_file_path, "area file", PathKind::kDos,
                         AreaFileOrigin(run));
  do {
    run.Check();
    NextSelectedArea(run.channels, run.site.area_flags, run.area_number, run.area);
    if (IsSelected(run.site.area_flags, run.area_number)) {
      RecordArea(run);
      ProcessArea(run);
      RecordAreaEnd(run);
    }
  } while (!run.channels.AtEnd(kAreaFileChannel));
  CloseListChannels(run.channels);
  if (run.audit) CompareAreasWithDisk(run);
  FinishWhatsNew(run);
  if (run.pages != nullptr) {
    run.pages->RemoveStalePages();
    if (const std::string why = run.pages->WriteIndex(); !why.empty()) {
      ++run.untouched_lists;
      run.Warn(why);
    }
    // A check keeps no page to read back: its search index holds no entry,
    // and what would keep the run's from being written keeps it too.
    for (const std::string& why : WriteSearchIndex(*run.pages, run.check == nullptr).problems) {
      ++run.untouched_lists;
      run.Warn(why);
    }
  }
  ClearForEnd(run);
  return kExitNormal;
}

// A list that the board changes while it is regenerated is regenerated again
// from the start; after this many changed attempts it is left as it is.
constexpr int kAttempts = 3;

// Ends a list whose new list is in place but whose late writes could not be
// regenerated: they are appended, and why, when there is a reason, goes to
// standard error.
void FinishWithLateWrites(Run& run, const ListJob& job, const FileProbe& list,
                          const LateWrites& late, const ListTotals& totals,
                          const std::string& colour_name, bool uploads_list,
                          std::string_view why = {}) {
  AppendLateWrites(run, list, late);
  NoteRegeneratedInArea(run);
  RecordListEnd(run, ListOutcome::kRegenerated, {}, totals);
  PublishPage(run, job, colour_name, totals, list.info);
  NoteRegeneratedList(run, job, list);
  ExportList(run, job, list, totals, uploads_list);
  if (why.empty()) return;
  ++run.untouched_lists;
  run.Warn("list '" + job.list_path + "' was regenerated, and what another program wrote to it " +
           "meanwhile is added at its end, unregenerated: " + std::string(why));
}

// A list regenerated whose colour list's name was taken by some other file
// while it was written: that file is kept, and the list has no page.
void KeepColourList(Run& run, const ListJob& job, const std::string& why) {
  ++run.untouched_lists;
  if (run.pages != nullptr) {
    run.pages->NotRegenerated(job.description, job.list_path, "its colour list is kept", true);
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

void RegenerateListSteps(Run& run, const ListJob& job, bool uploads_list) {
  run.Check();
  RecordListStart(run, job, uploads_list);
  const FileProbe list = ProbeFile(run.paths, job.list_path);
  if (run.audit) run.audit->ListTaken(run.area_number, list, uploads_list);
  if (!list.exists) {
    // A list that is there but cannot be looked at or read keeps its content,
    // and the operator hears of it instead of a silent skip.
    if (!list.unreadable.empty()) {
      // A path that leads nowhere on the host (a drive not mapped, a link
      // out of its drive) cannot be reached; a file that is there but cannot
      // be read is left untouched.
      const std::string_view name =
          std::string_view(job.list_path).substr(0, job.list_path.find('\0'));
      const bool reached = run.paths.Resolve(name).error == ErrorCode::kNone;
      LeaveUntouched(run, job, list.unreadable,
                     reached ? ListOutcome::kUntouched : ListOutcome::kUnreachable);
    } else {
      RecordListEnd(run, ListOutcome::kMissing);
      if (run.pages != nullptr) {
        run.pages->NotRegenerated(job.description, job.list_path, "missing", false);
      }
    }
    return;
  }
  // A name that leads to a file the run reads or its lock file is no list:
  // its new list would replace that file.
  if (const std::string read = run.picture.WhatIs(list.host, list.dos, false); !read.empty()) {
    LeaveUntouched(run, job, "it is " + read + " (" + list.host + ")");
    return;
  }
  // The backup and colour names come from the completed name, without the
  // blanks that DOS pads a name with.
  const std::string backup_name = list.dos + ".BAK";
  const std::string colour_name = list.dos + "G";
  const ResolvedPath backup_target = run.paths.Resolve(backup_name);
  const ResolvedPath colour_target = run.paths.Resolve(colour_name);
  // A backup name that names no file fails the backup below, as before.
  if (backup_target.error == ErrorCode::kNone) {
    for (const auto& [target, what, colour] : {std::tuple{&backup_target, "backup list", false},
                                               {&colour_target, "colour list", true}}) {
      if (std::string why = WhyNotTarget(run, list, *target, what, colour); !why.empty()) {
        LeaveUntouched(run, job, why);
        return;
      }
    }
  }
  StopWhenListCannotBeReplaced(run, list, colour_name);
  const TargetJudge backup_judge =
      JudgeAtReplacement(run, list, backup_target, "backup list", false);
  const TargetJudge colour_judge =
      JudgeAtReplacement(run, list, colour_target, "colour list", true);
  const std::string& colour_host = colour_target.host;
  // Set once writes reached the old file after the new list took its name:
  // the list is regenerated again from them.
  std::optional<LateWrites> late;
  int late_rounds = 0;
  ListTotals regenerated;  // of the new list now in place, once there is one
  for (int attempt = 1;; ++attempt) {
    ListInput input;
    const bool opened =
        late ? OpenMergedInput(run, list, *late, &input) : OpenListInput(run, list, &input);
    if (late && !opened) {
      // The list's name leads to another file now: the late bytes go to its end.
      FinishWithLateWrites(run, job, list, *late, regenerated, colour_name, uploads_list);
      break;
    }
    BackupFrom from{input.bytes.get(), input.like, backup_judge};
    const Backup backup =
        BackupList(run.paths, run.console, list.dos, &run, opened ? &from : nullptr);
    ProgressPanel(run.console, job.list_path, job.description, run.area.area_name);
    if (!backup.made()) {
      // The list keeps its content: rebuilding it from a missing, partial or
      // stale backup would lose entries. The console is left as the marks
      // leave it, so a later "File Not found" lands on the same cells.
      run.console.SetColour(7, 9);
      run.console.MoveCursor(20, 1);
      if (late) {
        FinishWithLateWrites(run, job, list, *late, regenerated, colour_name, uploads_list,
                             backup.refusal);
      } else {
        LeaveUntouched(run, job, backup.refusal);
      }
      return;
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
      source = run.channels.HoldInput(kBackupChannel, backup.path, "backup list", &backup_state);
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
      if (run.anomalies) run.anomalies.emplace();  // each attempt reads the list anew
      const BackupVerdict verdict = CountTotals(run.channels, run.console, source, run.totals,
                                                run.anomalies ? &*run.anomalies : nullptr,
                                                run.audit ? run.audit->Reading() : nullptr);
      run.anomalies_read = true;
      read = verdict;
      if (!verdict.rewrite() && !backup_changed()) {
        const std::string refusal = AsTheRunSaysIt(run, verdict.refusal, list.dos, backup.path);
        run.totals = ListTotals{};
        if (late) {
          FinishWithLateWrites(run, job, list, *late, regenerated, colour_name, uploads_list,
                               refusal);
        } else {
          LeaveUntouched(run, job, refusal);
        }
        return;
      }
      if (verdict.rewrite()) {
        run.Check();
        // The backup list, the list and the colour list are written whole
        // before either new list replaces its file, and the new lists take
        // their names only while the list is still the file that was copied.
        run.channels.HoldReplacements(list.info);
        const ListOutputs outputs =
            WriteHeaderBlock(run.channels, run.host.clock, run.site.site_name, job.description,
                             list.dos, run.totals, run.caption_colour, run.rule_colour);
        RewriteBody(run.channels, run.console, outputs, source);
        totals = run.totals;
      }
    } catch (const RunError&) {
      if (!backup_changed()) throw;
      for (int channel : {kPlainListChannel, kBackupChannel, kColourListChannel}) {
        run.channels.Discard(channel);
      }
    }
    run.totals = ListTotals{};
    if (!totals || (!run.check && !AsPlaced(backup.placed, backup_state))) {
      // The backup list changed: regenerated again.
    } else if (!opened) {
      committed = Ended(Committed::kChanged);
    } else {
      committed = CommitList(run, list, input, source, backup_state, colour_host, colour_judge);
    }
    run.channels.DiscardHeld();
    if (committed.result == Committed::kReplaced) {
      run.paths.NoteCreated(list.host);
      run.picture.Replaced(list.host);
      regenerated = *totals;
      if (committed.writer_left) {
        ++run.untouched_lists;
        run.Warn("list '" + job.list_path + "': another program kept its old file open for " +
                 "writing for " + std::to_string(kLateWriterWaitMilliseconds / 1000) +
                 " seconds after the new list took its name; what it writes there now is lost");
      }
      if (committed.late && late_rounds < kAttempts) {
        // Writes reached the old file as the new list took its name.
        ++late_rounds;
        late = std::move(committed.late);
        --attempt;
        continue;
      }
      if (committed.late) {
        FinishWithLateWrites(run, job, list, *committed.late, regenerated, colour_name,
                             uploads_list);
        break;
      }
      WarnOfDroppedLines(run, list, backup, read);
      NoteRegeneratedInArea(run);
      RecordListEnd(run, ListOutcome::kRegenerated, {}, regenerated);
      if (!committed.colour_refusal.empty()) {
        KeepColourList(run, job, committed.colour_refusal);
      } else {
        // The page shows the colour list now in place.
        PublishPage(run, job, colour_name, regenerated, list.info);
        NoteRegeneratedList(run, job, list);
      }
      ExportList(run, job, list, regenerated, uploads_list);
      break;
    }
    if (committed.result == Committed::kBackupChanged) {
      run.Warn("backup list '" + backup.path + "' (" + source.host +
               ") was changed by another program while '" + list.dos +
               "' was regenerated; the list is regenerated again");
    }
    if (attempt == kAttempts) {
      if (late) {
        FinishWithLateWrites(run, job, list, *late, regenerated, colour_name, uploads_list);
        break;
      }
      LeaveUntouched(run, job, WhyChanged(committed.result, backup.path));
      break;
    }
  }
  if (uploads_list) CloseListChannels(run.channels);
}

}  // namespace

void RegenerateList(Run& run, const ListJob& job, bool uploads_list) {
  const ListReadBack read_back(run, job);
  try {
    RegenerateListSteps(run, job, uploads_list);
    if (run.audit) ReadListLeftBeforeCounting(run);
  } catch (const RunError& error) {
    if (job.origin.empty()) throw;
    // Whatever failed on the way, the operator learns which list it was.
    throw RunError(error.code(), error.site(), error.detail() + "; read as " + job.origin);
  }
}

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
    if (int status = RunSteps(run); status != kExitNormal) {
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
