// zorvi: regenerates the file lists of a DOS bulletin-board system.
//
// This file only builds the host's services, hands the command line to
// PrepareRun and the host to the run's plan (driver/run_plan.h), and gives
// the terminal back.
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "driver/command_line.h"
#include "driver/held_errors.h"
#include "driver/report_output.h"
#include "driver/run.h"
#include "driver/run_plan.h"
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

  // What killed checks and runs left in the scratch space goes first; this
  // run's scratch directory is made when it is first needed.
  zorvi::RemoveDeadScratchDirectories();
  std::unique_ptr<zorvi::ScratchDirectory> scratch;
  auto scratch_directory = [&]() -> const zorvi::ScratchDirectory& {
    if (!scratch) scratch = std::make_unique<zorvi::ScratchDirectory>(fs);
    return *scratch;
  };
  zorvi::RunPlan plan(
      line, zorvi::Host{fs, clock, held, interrupt, display.get(), console_text},
      {[&] { return scratch_directory().path(); }, [&] { return scratch_directory().trouble(); }});
  const int status = plan.Drive();
  if (display) display->Close(plan.stop_text());
  held.Release();
  return plan.Deliver(status);
}
