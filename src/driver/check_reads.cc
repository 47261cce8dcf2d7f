// Telling a check's file system which files the run reads back.
#include "driver/check_reads.h"

#include <algorithm>
#include <string_view>

#include "driver/work_file.h"
#include "lists/list_names.h"

namespace zorvi {
namespace {

// Whether a later list job of the run takes the file of this completed DOS
// name as its list.
bool TakenLater(const Run& run, const std::string& dos) {
  const auto taken = run.takes_left.find(dos);
  return taken != run.takes_left.end() && taken->second > 0;
}

}  // namespace

void KeepWorkFileForReading(Run& run) {
  if (run.check == nullptr) return;
  const ResolvedPath work = run.paths.Resolve(kWorkFileName);
  if (work.error == ErrorCode::kNone) {
    run.check->ExpectReads(work.host, "the work file", DryFileSystem::ReadBack::kWhole);
  }
}

ListReadBack::ListReadBack(Run& run, const ListFiles& files) : run_(run) {
  if (run.check == nullptr || !files.reached()) return;
  const ResolvedPath& list = files.path;
  if (auto taken = run.takes_left.find(list.dos); taken != run.takes_left.end()) {
    --taken->second;  // this job
  }
  using ReadBack = DryFileSystem::ReadBack;
  // A later job of the same list reads it whole, and looks at how its colour
  // list begins; in this job the exports are made from the plain list and a
  // page from the colour list.
  // Later jobs are counted by the names that the first pass completed;
  // the companions by the names as made from the list's.
  const bool again = TakenLater(run, list.dos);
  const struct {
    const ResolvedPath& path;
    ReadBack later;
    ReadBack now;
  } kept[] = {
      {list, again ? ReadBack::kWhole : ReadBack::kNothing,
       run.exports != nullptr ? ReadBack::kWhole : ReadBack::kNothing},
      {files.colour,
       TakenLater(run, ColourListName(list.dos)) ? ReadBack::kWhole
       : again                                   ? ReadBack::kStart
                                                 : ReadBack::kNothing,
       run.pages != nullptr ? ReadBack::kWhole : ReadBack::kNothing},
      {files.backup,
       TakenLater(run, BackupListName(list.dos)) ? ReadBack::kWhole : ReadBack::kNothing,
       ReadBack::kNothing},
  };
  reader_ = "the jobs of the list " + list.dos;
  for (const auto& file : kept) {
    const ResolvedPath& path = file.path;
    if (path.error != ErrorCode::kNone) continue;
    run.check->ExpectReads(path.host, reader_, std::max(file.later, file.now));
    after_job_.push_back({path.host, file.later});
  }
}

ListReadBack::~ListReadBack() {
  for (const auto& [path, later] : after_job_) {
    run_.check->ExpectReads(path, reader_, later);
    // What an earlier job kept of it was read in this one, and then no more.
    if (later == DryFileSystem::ReadBack::kNothing) run_.check->ReadNoMore(path);
  }
}

}  // namespace zorvi
