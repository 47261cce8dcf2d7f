// Writing the run's web pages.
#include "driver/page_publishing.h"

#include <string>

#include "web/search_index.h"

namespace zorvi {

void BeginPages(Run& run) {
  if (run.pages != nullptr) {
    run.pages->Begin(run.site.site_name, run.host.clock.Now());
    // No page is written over a list, a file the run reads or a lock file.
    run.pages->SetGuard(
        [&run](const std::string& host_path) { return run.picture.WhatIs(host_path, ""); });
  }
}

void PublishPage(Run& run, const ListRun& list, const ListTotals& totals) {
  if (run.pages == nullptr) return;
  if (const std::string why =
          run.pages->Regenerated(list.job.description, list.job.list_path, list.files.colour.host,
                                 totals, list.files.list.info, list.files.reached_dos());
      !why.empty()) {
    ++run.untouched_lists;
    run.Warn(why);
  }
}

void FinishPages(Run& run) {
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
}

}  // namespace zorvi
