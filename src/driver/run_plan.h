// What the command line asks of a run, put together around the host's
// services: a check runs on a file system that writes nothing on the board,
// a check or --report keeps the run's record and the names of the board,
// --html keeps the pages and the ledger of what is new beside them, and
// --export keeps the lists' exports. main.cc builds the host and hands it
// here; the run itself is RunDriver's.
#ifndef ZORVI_DRIVER_RUN_PLAN_H_
#define ZORVI_DRIVER_RUN_PLAN_H_

#include <functional>
#include <memory>
#include <string>

#include "dosfs/dos_paths.h"
#include "driver/command_line.h"
#include "driver/run.h"
#include "env/dry_file_system.h"
#include "export/board_exports.h"
#include "web/site_pages.h"
#include "web/whats_new.h"

namespace zorvi {

// The host's scratch directory, made on first use: a check's file system
// keeps there what outgrows memory, and a report its lists once they are
// many. path is empty when it could not be made, and trouble says why.
struct ScratchSpace {
  std::function<std::string()> path;
  std::function<std::string()> trouble;
};

class RunPlan {
 public:
  // host.fs is the host's own file system; in a check the run gets the
  // check's instead.
  RunPlan(const CommandLine& line, Host host, ScratchSpace scratch);
  RunPlan(const RunPlan&) = delete;
  RunPlan& operator=(const RunPlan&) = delete;

  // The run, to its exit status (RunDriver).
  int Drive();
  // Once the terminal is given back: the report, when one was asked for,
  // and the exit status it leaves (DeliverReport).
  int Deliver(int status);
  // What a fatal stop or a break wrote to standard output.
  const std::string& stop_text() const { return run_->stop_text; }

 private:
  const CommandLine& line_;
  FileSystem& host_fs_;
  // A check's file system; null for a run.
  std::unique_ptr<DryFileSystem> dry_;
  std::unique_ptr<Run> run_;
  std::unique_ptr<SitePages> pages_;
  std::unique_ptr<WhatsNew> whats_new_;
  // A check writes its exports all the same, through paths of the host's
  // own file system.
  std::unique_ptr<DirectoryCache> export_paths_;
  std::unique_ptr<BoardExports> exports_;
};

}  // namespace zorvi

#endif  // ZORVI_DRIVER_RUN_PLAN_H_
