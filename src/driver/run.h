// The values of one run, owned by the driver and handed on to every phase:
// the host's services, the channels, the screen, and the run-wide values
// (configuration, area number and current area, header colours). What is
// one list's alone goes with the list's steps (driver/list_files.h).
#ifndef ZORVI_DRIVER_RUN_H_
#define ZORVI_DRIVER_RUN_H_

#include <csignal>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dosfs/channels.h"
#include "dosfs/checkpoint.h"
#include "dosfs/dos_paths.h"
#include "driver/area_file.h"
#include "driver/board_audit.h"
#include "driver/board_picture.h"
#include "driver/fatal_stop.h"
#include "driver/site_config.h"
#include "driver/work_file.h"
#include "env/clock.h"
#include "env/display.h"
#include "env/dry_file_system.h"
#include "env/file_system.h"
#include "env/streams.h"
#include "export/board_exports.h"
#include "lists/totals.h"
#include "report/run_report.h"
#include "screen/console.h"
#include "web/site_pages.h"
#include "web/whats_new.h"

namespace zorvi {

// What the run takes from the host; tests give an in-memory file system, a
// fixed clock and captured streams.
struct Host {
  FileSystem& fs;
  Clock& clock;
  Streams& streams;
  // Set by the signal handlers on Ctrl+C, SIGTERM and SIGHUP; may be null.
  const volatile std::sig_atomic_t* interrupt = nullptr;
  // The terminal that shows the screen, or null without one.
  Display* display = nullptr;
  // Whether standard output is that terminal: the fatal-stop line, "*Break*"
  // and the key prompt are then console text, written at the cursor.
  bool console_text = false;
};

// Thrown by the checkpoint of a check that met a limit of its own (its
// scratch space, its memory): what a run would do from there on is not
// known, so the check goes no further.
struct CheckLimitReached {};

struct Run final : Checkpoint {
  Run(Host host, DriveMap drives, std::string config_path);

  // Made before each step, for every line read or written one at a time and
  // once per read block of a list: ends the run on an interrupt, and a check
  // on a limit of its own.
  void Check() override;
  // A warning: one line for standard error, "zorvi: " in front, which the
  // report (when the run keeps one) holds among the warnings of the list,
  // the area or the run it is said in. kRunOnly leaves it to a check's
  // printout, which shows it with the list or area.
  enum class WarnIn { kRunAndCheck, kRunOnly };
  void Warn(std::string_view line, WarnIn where = WarnIn::kRunAndCheck);
  // One line for standard error whose matter the report holds elsewhere: an
  // untouched list's reason, a stop's detail.
  void Tell(std::string_view line);
  StopOutput Output();

  Host host;
  DosPaths paths;
  Channels channels;
  Console console;

  DriveMap drives;  // as given; empty when the current directory is C:
  std::string config_path;
  SiteConfig site;
  int area_number = 0;
  AreaRecord area;
  std::string caption_colour;
  std::string rule_colour;
  // Lists that the run left untouched; any makes the exit status 3.
  int untouched_lists = 0;
  // Directory indexes that were missing and were created empty; any makes
  // the exit status 3 as well, as their areas lost their lists.
  int missing_indexes = 0;
  // The areas whose lists were regenerated, with how many, for what a stop
  // says was done before it.
  std::vector<RegeneratedInArea> regenerated;
  // What a fatal stop or a break wrote to standard output, to be repeated on
  // the terminal once it is given back.
  std::string stop_text;
  // The lists of the run and the files it reads, found in a first pass over
  // the area file and the selected areas' indexes and kept true as the run
  // replaces files: no backup, colour list, work file, page or report may
  // be one of them.
  BoardPicture picture;
  // The web pages of the lists, when the run keeps them; may be null.
  SitePages* pages = nullptr;
  // What is new on the board, kept beside the pages; may be null.
  WhatsNew* whats_new = nullptr;
  // The lists' exports for other board software, when the run keeps them;
  // may be null.
  BoardExports* exports = nullptr;
  // Held from the start of the run to its end, however it ends: the board's
  // lock beside the area file, and the current directory's, which holds the
  // work file, when that is another directory.
  std::unique_ptr<FileLock> lock;
  std::unique_ptr<FileLock> work_lock;

  // A check: the run itself, on this file system (host.fs), which writes
  // nothing, and without the screen; null for a run. Its output is the
  // report, and it never waits for a key.
  DryFileSystem* check = nullptr;
  // In a check, how many list jobs are still to take each completed DOS
  // name, there or not (the first pass counts them): what a later job reads
  // back is kept.
  std::map<std::string, int> takes_left;
  // What the run records for its report; null when it keeps none.
  std::unique_ptr<RunReport> report;
  // The names across the lists and the areas' files on disk, for the
  // report; null when it keeps none.
  std::unique_ptr<BoardAudit> audit;
};

// Where a path of the current area's record was read (see area_file.h).
std::string AreaLine(const Run& run, int line);
// Where the area file's path was read.
std::string AreaFileOrigin(const Run& run);

}  // namespace zorvi

#endif  // ZORVI_DRIVER_RUN_H_
