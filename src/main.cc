// zorvi: regenerates the file lists of a DOS bulletin-board system.
//
// This file only builds the host's services, hands the command line to
// PrepareRun and the run to RunDriver, and gives the terminal back.
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "driver/command_line.h"
#include "driver/held_errors.h"
#include "driver/report_output.h"
#include "driver/run.h"
#include "driver/run_driver.h"
#include "env/dry_file_system.h"
#include "export/board_exports.h"
#include "host/host.h"
#include "web/list_file_page.h"

namespace {

// The web page of one colour list on standard output.
int WritePageOf(zorvi::FileSystem& fs, const std::string& list_path, zorvi::Streams& streams) {
  std::error_code write_error;
  const std::error_code error =
      zorvi::ConvertStandaloneListFile(fs, list_path, [&write_error](std::string_view bytes) {
        return write_error = zorvi::WriteStandardOutput(bytes);
      });
  if (!error) return zorvi::kExitNormal;
  streams.Err("zorvi: " +
              (write_error ? std::string("cannot write the page to standard output")
                           : "cannot read '" + list_path + "'") +
              ": " + zorvi::HostReason(error));
  return zorvi::kExitFatal;
}

}  // namespace

int main(int argc, char** argv) {
  zorvi::OpenClosedStandardDescriptors();
  const volatile std::sig_atomic_t* interrupt = zorvi::InstallSignalHandlers();
  const std::unique_ptr<zorvi::Streams> host_streams = zorvi::NewHostStreams();
  zorvi::Streams& streams = *host_streams;
  const std::unique_ptr<zorvi::FileSystem> host_fs = zorvi::NewHostFileSystem();
  zorvi::FileSystem& fs = *host_fs;
  const zorvi::Startup startup = zorvi::PrepareRun(fs, zorvi::CommandLineArguments(argc, argv));
  if (startup.page_of) return WritePageOf(fs, startup.line.html_of, streams);
  const std::unique_ptr<zorvi::Clock> host_clock = zorvi::NewHostClock();
  zorvi::Clock& clock = *host_clock;
  if (!startup.run) {
    if (!startup.out.empty()) streams.Out(startup.out);
    for (const std::string& line : startup.err) streams.Err(line);
    zorvi::DeliverUsageReport(fs, clock, startup, streams);
    return startup.status;
  }
  const zorvi::CommandLine& line = startup.line;

  // While the screen is shown, lines for standard error wait until the
  // terminal is given back, so they never garble it.
  zorvi::HeldErrorStreams held(streams);
  // A check shows no screen; NO_COLOR, when set and not empty, asks for a
  // screen without colour.
  const char* no_color = std::getenv("NO_COLOR");
  std::unique_ptr<zorvi::Display> display;
  if (!line.check && !line.no_screen) {
    std::string refusal;
    display = zorvi::OpenTerminalDisplay(clock, no_color == nullptr || *no_color == '\0', &refusal);
    if (!refusal.empty()) streams.Err("zorvi: " + refusal);
  }
  if (display && zorvi::StderrIsDisplayTerminal()) held.Hold();
  const bool console_text = display && zorvi::StdoutIsDisplayTerminal();

  // A check is the run itself on a file system that writes nothing on the
  // board; what it keeps, and the lists of a report, go to a scratch
  // directory of their own once they outgrow memory. What killed checks
  // and runs left there goes first.
  zorvi::RemoveDeadScratchDirectories();
  std::unique_ptr<zorvi::ScratchDirectory> scratch;
  auto scratch_directory = [&]() -> const zorvi::ScratchDirectory& {
    if (!scratch) scratch = std::make_unique<zorvi::ScratchDirectory>(fs);
    return *scratch;
  };
  // A run makes one only for a report that outgrows memory.
  if (line.check) scratch_directory();
  zorvi::DryFileSystem dry(fs, scratch ? scratch->path() : "", scratch ? scratch->trouble() : "");
  zorvi::FileSystem& run_fs = line.check ? static_cast<zorvi::FileSystem&>(dry) : fs;
  zorvi::Run run(zorvi::Host{run_fs, clock, held, interrupt, display.get(), console_text},
                 line.drives, line.config_path);
  if (line.check) run.check = &dry;
  if (line.check || !line.report_path.empty()) {
    run.report = std::make_unique<zorvi::RunReport>();
    run.report->lists.SpillInto(fs, [&] { return scratch_directory().path(); });
    run.audit = std::make_unique<zorvi::BoardAudit>(line.file_directories);
  }
  std::unique_ptr<zorvi::SitePages> pages;
  std::unique_ptr<zorvi::WhatsNew> whats_new;
  if (!line.html_directory.empty()) {
    pages = std::make_unique<zorvi::SitePages>(run.paths, line.html_directory);
    run.pages = pages.get();
    whats_new = std::make_unique<zorvi::WhatsNew>(
        *pages, run.paths, zorvi::WhatsNewOptions{line.new_days, line.base_url, line.new_list});
    run.whats_new = whats_new.get();
  }
  // A check writes its exports all the same: they are read from what the
  // run would write, and go through paths of the host's own file system.
  std::unique_ptr<zorvi::DirectoryCache> export_paths;
  std::unique_ptr<zorvi::BoardExports> exports;
  if (!line.export_directory.empty()) {
    if (line.check) export_paths = std::make_unique<zorvi::DirectoryCache>(fs);
    exports = std::make_unique<zorvi::BoardExports>(
        run.paths, export_paths ? *export_paths : run.paths, line.export_directory,
        zorvi::ExportOptions{line.export_utf8, line.export_all});
    run.exports = exports.get();
  }
  int status = zorvi::RunDriver(run);
  if (display) display->Close(run.stop_text);
  held.Release();
  return zorvi::DeliverReport(run, fs, line.report_path, status);
}
