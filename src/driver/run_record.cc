// Recording a run for its report.
#include "driver/run_record.h"

#include <utility>

#include "driver/command_line.h"

namespace zorvi {
namespace {

ReportTime Now(Clock& clock) { return {clock.Now(), clock.UtcOffsetMinutes()}; }

// The current list's record, or null when none is open.
ListReport* CurrentList(Run& run) {
  if (!run.report || !run.report->open_list) return nullptr;
  return &*run.report->open_list;
}

// The size of the file at a host path, or none.
std::optional<std::int64_t> SizeAt(Run& run, const std::string& host_path) {
  FileInfo info;
  if (run.paths.fs().Stat(host_path, &info) || info.type == FileType::kDirectory) {
    return std::nullopt;
  }
  return static_cast<std::int64_t>(info.size);
}

// The size of a resolved file, as it was found.
std::optional<std::int64_t> SizeOf(Run& run, const ListFiles& files) {
  const ResolvedPath& path = files.path;
  if (!files.reached() || !path.exists || path.is_directory) return std::nullopt;
  return SizeAt(run, path.host);
}

// What the recording measured, into the list's record.
void TakeRecording(Run& run, ListReport& list, ListRecording& recording) {
  if (recording.read) {
    list.anomalies = recording.anomalies.Finish(list.totals);
    list.lines_read = list.anomalies->lines_read;
  }
  list.elapsed_milliseconds =
      run.host.clock.MonotonicMilliseconds() - recording.started_milliseconds;
}

void CloseList(Run& run, ListReport& list, ListOutcome outcome, std::string_view reason) {
  list.outcome = outcome;
  list.reason = std::string(reason);
  run.report->lists.Add(run.report->areas.size() - 1, list);
  run.report->open_list.reset();
}

// The mapping the run uses: on Windows the drives it reached without a
// --drive are Windows' own, so they are known only as the run goes.
void RecordDrives(Run& run) {
  RunReport& report = *run.report;
  report.drives.clear();
  for (const auto& [letter, directory] : run.paths.DrivesInUse()) {
    report.drives.push_back({letter, directory});
  }
}

}  // namespace

void RecordStart(Run& run) {
  if (!run.report) return;
  RunReport& report = *run.report;
  report.check = run.check != nullptr;
  report.version = std::string(kProgramVersion);
  report.started = Now(run.host.clock);
  report.config_path = run.config_path;
  RecordDrives(run);
}

void RecordSite(Run& run) {
  if (run.report) run.report->site_name = run.site.site_name;
}

void RecordArea(Run& run, const ResolvedPath& index) {
  if (!run.report) return;
  AreaReport area;
  area.number = static_cast<int>(run.area_number);
  area.name = run.area.area_name;
  area.index_path = index.error == ErrorCode::kNone ? index.dos : run.area.index_path;
  if (index.error == ErrorCode::kNone) area.index_host_path = index.host;
  run.report->areas.push_back(std::move(area));
  run.report->area_open = true;
}

void RecordAreaEnd(Run& run) {
  if (run.report) run.report->area_open = false;
}

void RecordListStart(Run& run, ListRun& list_run) {
  if (!run.report || run.report->areas.empty()) return;
  const ListFiles& files = list_run.files;
  ListReport list;
  list.dos_path = files.reached() ? files.path.dos : files.name;
  if (files.reached()) list.host_path = files.path.host;
  if (files.backup.error == ErrorCode::kNone) list.backup_host_path = files.backup.host;
  if (files.colour.error == ErrorCode::kNone) list.colour_host_path = files.colour.host;
  list.description = list_run.job.description;
  list.uploads_list = list_run.uploads_list;
  list.bytes_before = SizeOf(run, files);
  run.report->open_list = std::move(list);
  list_run.recording.emplace();
  list_run.recording->started_milliseconds = run.host.clock.MonotonicMilliseconds();
}

void RecordListEnd(Run& run, ListRun& list_run, ListOutcome outcome, std::string_view reason,
                   const ListTotals& totals) {
  ListReport* list = CurrentList(run);
  if (list == nullptr || !list_run.recording) return;
  // What a check that met a limit of its own makes of a list is no verdict:
  // the list stays open, and the end says where the check stopped.
  if (run.check && !run.check->OwnFailure().empty()) {
    RecordListCut(run, list_run);
    return;
  }
  if (outcome == ListOutcome::kRegenerated) {
    // The new lists are in place at the names the list's steps wrote.
    const ListFiles& files = list_run.files;
    list->totals = totals;
    list->bytes_after = SizeAt(run, files.path.host);
    if (files.colour.error == ErrorCode::kNone) {
      list->colour_bytes_after = SizeAt(run, files.colour.host);
    }
  }
  TakeRecording(run, *list, *list_run.recording);
  list_run.recording.reset();
  CloseList(run, *list, outcome, reason);
}

void RecordListCut(Run& run, ListRun& list_run) {
  ListReport* list = CurrentList(run);
  if (list == nullptr || !list_run.recording) return;
  TakeRecording(run, *list, *list_run.recording);
  list_run.recording.reset();
}

void RecordNewEntries(Run& run, std::int64_t count) {
  if (!run.report) return;
  RunReport& report = *run.report;
  report.new_entries = report.new_entries.value_or(0) + count;
  // The list's end is recorded before its page is written; a check that
  // keeps a list open at a limit of its own holds it still.
  if (ListReport* list = CurrentList(run)) {
    list->new_entries = count;
  } else {
    report.lists.SetLastNewEntries(count);
  }
}

void RecordEnd(Run& run, int exit_status) {
  if (!run.report) return;
  RunReport& report = *run.report;
  // A list that the stop met keeps its content.
  if (ListReport* list = CurrentList(run)) {
    if (!report.check_failure.empty()) {
      // What was read of it shows nothing whole.
      list->anomalies.reset();
      list->lines_read = 0;
      CloseList(run, *list, ListOutcome::kUntouched,
                "the check stopped here, at a limit of its own");
    } else {
      CloseList(run, *list, ListOutcome::kUntouched,
                report.interrupted ? "the run was interrupted here" : "the run stopped here");
    }
  }
  if (!run.stop_text.empty()) {
    if (!report.stop) report.stop.emplace();
    std::string line = run.stop_text;
    while (!line.empty() && (line.front() == '\r' || line.front() == '\n')) line.erase(0, 1);
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
    report.stop->line = line;
  }
  RecordDrives(run);
  if (report.stop) report.stop->regenerated_before = run.regenerated;
  report.ended = Now(run.host.clock);
  report.exit_status = exit_status;
}

}  // namespace zorvi
