// Putting a run together from the command line.
#include "driver/run_plan.h"

#include <utility>

#include "driver/report_output.h"
#include "driver/run_driver.h"

namespace zorvi {

// The members are declared so that destruction runs backwards: exports, pages and what is new go
// before the run whose paths they were given, and the run before the check's file system. The
// command line is held by reference and must outlive the plan.
RunPlan::RunPlan(const CommandLine& line, Host host, ScratchSpace scratch)
    : line_(line), host_fs_(host.fs) {
  if (line.check) {
    // A check makes its scratch directory at once; a run only for a report
    // that outgrows memory.
    std::string path = scratch.path();
    // Asked for only after path() has tried to make the directory; as two arguments of one call,
    // their order would be unspecified.
    std::string trouble = scratch.trouble();
    dry_ = std::make_unique<DryFileSystem>(host_fs_, std::move(path), std::move(trouble));
  }
  run_ = std::make_unique<Run>(Host{dry_ ? *dry_ : host_fs_, host.clock, host.streams,
                                    host.interrupt, host.display, host.console_text},
                               line.drives, line.config_path);
  Run& run = *run_;
  run.check = dry_.get();
  if (line.check || !line.report_path.empty()) {
    run.report = std::make_unique<RunReport>();
    // The function itself is handed on, not called, so a run makes no directory here.
    run.report->lists.SpillInto(host_fs_, std::move(scratch.path));
    run.audit = std::make_unique<BoardAudit>(line.file_directories);
  }
  if (!line.html_directory.empty()) {
    pages_ = std::make_unique<SitePages>(run.paths, line.html_directory);
    run.pages = pages_.get();
    whats_new_ = std::make_unique<WhatsNew>(
        *pages_, run.paths, WhatsNewOptions{line.new_days, line.base_url, line.new_list});
    run.whats_new = whats_new_.get();
  }
  if (!line.export_directory.empty()) {
    if (line.check) export_paths_ = std::make_unique<DirectoryCache>(host_fs_);
    // Without a check both arguments are run.paths.
    exports_ = std::make_unique<BoardExports>(run.paths, export_paths_ ? *export_paths_ : run.paths,
                                              line.export_directory,
                                              ExportOptions{line.export_utf8, line.export_all});
    run.exports = exports_.get();
  }
}

int RunPlan::Drive() { return RunDriver(*run_); }

int RunPlan::Deliver(int status) {
  // A status of 3 becomes 1 when the report cannot be written; a stop's status stays.
  return DeliverReport(*run_, host_fs_, line_.report_path, status);
}

}  // namespace zorvi
