// The run's steps and its areas.
#include "driver/run_steps.h"

#include <string>
#include <string_view>

#include "dosfs/channel_plan.h"
#include "driver/board_lock.h"
#include "driver/export_steps.h"
#include "driver/first_pass.h"
#include "driver/list_regeneration.h"
#include "driver/page_publishing.h"
#include "driver/run_record.h"
#include "driver/whats_new_steps.h"
#include "screen/screens.h"
#include "support/values.h"

namespace zorvi {
namespace {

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

void ProcessArea(Run& run, const ResolvedPath& index) {
  if (run.pages != nullptr) {
    run.pages->StartArea(run.area_number, run.area.area_name, run.area.index_path);
  }
  if (run.exports != nullptr) {
    run.exports->StartArea(run.area_number, run.area.area_name, run.area.index_path);
  }
  const DroppedIndexRecords dropped =
      BuildWorkFile(run.channels, index, "the directory index of " + AreaLine(run, 31));
  if (index.error == ErrorCode::kNone && !index.exists) WarnOfMissingIndex(run, index);
  WarnOfDroppedIndexRecords(run, dropped, index);
  const WorkFileFields fields = OpenWorkFile(run.channels);
  ListJob job;
  // An area whose index keeps no record has no list jobs; its uploads list is
  // still regenerated.
  for (int list = 1;; ++list) {
    run.Check();
    if (!ReadListJob(run.channels, fields, job)) break;
    job.origin = "list " + std::to_string(list) + " of the directory index " +
                 std::string(TrimRight(run.area.index_path));
    RegenerateList(run, job, false);
  }
  ListJob uploads{run.area.uploads_path, run.area.area_name + " Recent Uploads",
                  "the uploads list of " + AreaLine(run, 15)};
  RegenerateList(run, uploads, true);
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

}  // namespace

std::error_code RunSteps(Run& run) {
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
  if (std::error_code refused = TakeBoardLocks(run)) {
    ClearForEnd(run);
    return refused;
  }
  BeginPages(run);
  BeginExports(run);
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
      // The index's name is worked out once for the area's steps.
      const ResolvedPath index = run.paths.Resolve(run.area.index_path);
      RecordArea(run, index);
      ProcessArea(run, index);
      RecordAreaEnd(run);
    }
  } while (!run.channels.AtEnd(kAreaFileChannel));
  CloseListChannels(run.channels);
  if (run.audit) CompareAreasWithDisk(run);
  FinishWhatsNew(run);
  FinishPages(run);
  ClearForEnd(run);
  return {};
}

}  // namespace zorvi
