// Making the lists' exports.
#include "driver/export_steps.h"

#include <string>

namespace zorvi {

// Hands each regenerated list to the run's exporter, where a non-empty answer adds to the
// untouched lists and becomes a warning, without stopping the run.
void BeginExports(Run& run) {
  if (run.exports != nullptr) {
    run.exports->Begin(run.site.site_name,
                       {run.host.clock.Now(), run.host.clock.UtcOffsetMinutes()});
    // The lambda keeps a reference to the run and asks its picture at each call, so files added
    // later count too.
    run.exports->SetGuard(
        [&run](const std::string& host_path) { return run.picture.WhatIs(host_path, ""); });
  }
}

void ExportList(Run& run, const ListRun& list, const ListTotals& totals) {
  if (run.exports == nullptr) return;
  const FileProbe& plain = list.files.list;
  if (const std::string why = run.exports->Regenerated(
          {list.job.description, list.job.list_path, plain.dos, plain.host, list.uploads_list},
          totals, run);
      !why.empty()) {
    ++run.untouched_lists;
    run.Warn(why);
  }
}

}  // namespace zorvi
