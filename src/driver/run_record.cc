// Recording a run for its report.
#include "driver/run_record.h"

#include <map>
#include <utility>
#include <vector>

#include "driver/command_line.h"

namespace zorvi {
namespace {

ReportTime Now(Clock& clock) { return {clock.Now(), clock.UtcOffsetMinutes()}; }

// The current list's record, or null when none is open.
ListReport* CurrentList(Run& run) {
  if (!run.report || run.report->areas.empty() || run.report->areas.back().lists.empty()) {
    return nullptr;
  }
  return &run.report->areas.back().lists.back();
}

// The size of the file a DOS path names, or none.
std::optional<std::int64_t> SizeOf(Run& run, std::string_view dos_path) {
  const ResolvedPath path = run.paths.Resolve(dos_path);
  if (path.error != ErrorCode::kNone || !path.exists || path.is_directory) return std::nullopt;
  FileInfo info;
  if (run.paths.fs().Stat(path.host, &info)) return std::nullopt;
  return static_cast<std::int64_t>(info.size);
}

// Notes on each list the other lists of the run that it meets: a list taken
// twice, and a backup or colour list that is another list's file.
void FindCollisions(RunReport& report) {
  struct Place {
    const AreaReport* area;
    const ListReport* list;
  };
  std::map<std::string, std::vector<Place>> lists;
  for (const AreaReport& area : report.areas) {
    for (const ListReport& list : area.lists) {
      if (!list.host_path.empty()) lists[list.host_path].push_back({&area, &list});
    }
  }
  const auto named = [](const Place& place) {
    return place.list->dos_path + " of area " + std::to_string(place.area->number);
  };
  for (AreaReport& area : report.areas) {
    for (ListReport& list : area.lists) {
      const bool written =
          list.outcome != ListOutcome::kMissing && list.outcome != ListOutcome::kUnreachable;
      if (const auto same = lists.find(list.host_path); same != lists.end() && written) {
        for (const Place& other : same->second) {
          if (other.list != &list && other.list->outcome != ListOutcome::kMissing) {
            list.collisions.push_back("the same file as the list " + named(other) +
                                      ": the run takes it twice");
          }
        }
      }
      if (!written) continue;
      for (const auto& [path, what] : {std::pair{list.backup_host_path, "backup list"},
                                       std::pair{list.colour_host_path, "colour list"}}) {
        const auto other = lists.find(path);
        if (path.empty() || other == lists.end()) continue;
        for (const Place& place : other->second) {
          list.collisions.push_back("its " + std::string(what) + " is the list " + named(place));
        }
      }
    }
  }
}

}  // namespace

namespace {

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
  report.check = run.check;
  report.version = std::string(kProgramVersion);
  report.started = Now(run.host.clock);
  report.config_path = run.config_path;
  RecordDrives(run);
}

void RecordSite(Run& run) {
  if (run.report) run.report->site_name = run.site.site_name;
}

void RecordArea(Run& run) {
  if (!run.report) return;
  AreaReport area;
  area.number = static_cast<int>(run.area_number);
  area.name = run.area.area_name;
  const ResolvedPath index = run.paths.Resolve(run.area.index_path);
  area.index_path = index.error == ErrorCode::kNone ? index.dos : run.area.index_path;
  if (index.error == ErrorCode::kNone) area.index_host_path = index.host;
  run.report->areas.push_back(std::move(area));
}

void RecordListStart(Run& run, const ListJob& job, bool uploads_list) {
  if (!run.report || run.report->areas.empty()) return;
  ListReport list;
  const std::string_view name = std::string_view(job.list_path).substr(0, job.list_path.find('\0'));
  const ResolvedPath path = run.paths.Resolve(name);
  list.dos_path = path.error == ErrorCode::kNone ? path.dos : std::string(name);
  if (path.error == ErrorCode::kNone) list.host_path = path.host;
  if (const ResolvedPath backup = run.paths.Resolve(std::string(name) + ".BAK");
      backup.error == ErrorCode::kNone) {
    list.backup_host_path = backup.host;
  }
  if (const ResolvedPath colour = run.paths.Resolve(std::string(name) + "G");
      colour.error == ErrorCode::kNone) {
    list.colour_host_path = colour.host;
  }
  list.description = job.description;
  list.uploads_list = uploads_list;
  list.bytes_before = SizeOf(run, name);
  run.report->areas.back().lists.push_back(std::move(list));
  run.anomalies.emplace();
  run.list_started_milliseconds = run.host.clock.MonotonicMilliseconds();
}

void RecordListEnd(Run& run, ListOutcome outcome, std::string_view reason,
                   const ListTotals& totals) {
  ListReport* list = CurrentList(run);
  if (list == nullptr || !run.anomalies) return;
  list->outcome = outcome;
  list->reason = std::string(reason);
  if (outcome == ListOutcome::kRegenerated) {
    list->totals = totals;
    list->bytes_after = SizeOf(run, list->dos_path);
    list->colour_bytes_after = SizeOf(run, list->dos_path + "G");
  }
  if (run.anomalies_read) {
    list->anomalies = run.anomalies->Finish(list->totals);
    list->lines_read = list->anomalies->lines_read;
  }
  list->elapsed_milliseconds =
      run.host.clock.MonotonicMilliseconds() - run.list_started_milliseconds;
  run.anomalies.reset();
  run.anomalies_read = false;
}

void RecordEnd(Run& run, int exit_status) {
  if (!run.report) return;
  RunReport& report = *run.report;
  // A list that the stop met keeps its content.
  if (run.anomalies) {
    RecordListEnd(run, ListOutcome::kUntouched,
                  report.interrupted ? "the run was interrupted here" : "the run stopped here");
  }
  if (!run.stop_text.empty()) {
    if (!report.stop) report.stop.emplace();
    std::string line = run.stop_text;
    while (!line.empty() && (line.front() == '\r' || line.front() == '\n')) line.erase(0, 1);
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
    report.stop->line = line;
  }
  FindCollisions(report);
  RecordDrives(run);
  report.ended = Now(run.host.clock);
  report.exit_status = exit_status;
}

}  // namespace zorvi
