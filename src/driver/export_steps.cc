// Making the lists' exports.
#include "driver/export_steps.h"

#include <string>

namespace zorvi {

void BeginExports(Run& run) {
  if (run.exports != nullptr) {
    run.exports->Begin(run.site.site_name,
                       {run.host.clock.Now(), run.host.clock.UtcOffsetMinutes()});
    run.exports->SetGuard(
        [&run](const std::string& host_path) { return run.picture.WhatIs(host_path, ""); });
  }
}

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

}  // namespace zorvi
