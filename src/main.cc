// zorvi: regenerates the file lists of a DOS bulletin-board system.
//
// This file only reads the command line, sets up the host's services and
// hands over to RunDriver.
#include <memory>
#include <string>
#include <vector>

#include "driver/command_line.h"
#include "driver/report_output.h"
#include "driver/run.h"
#include "driver/run_driver.h"
#include "host/dry_file_system.h"
#include "host/held_errors.h"
#include "host/posix_file_system.h"
#include "host/posix_streams.h"
#include "host/signals.h"
#include "host/system_clock.h"
#include "host/terminal_display.h"
#include "support/fatal_stop.h"

namespace {

// Makes every drive directory absolute and checks that it is a directory.
bool CheckDrives(zorvi::FileSystem& fs, zorvi::DriveMap& drives, zorvi::Streams& streams) {
  std::string current;
  fs.CurrentDirectory(&current);
  for (auto& [letter, directory] : drives) {
    if (directory.empty() || directory.front() != '/') {
      directory = current + (current.ends_with('/') ? "" : "/") + directory;
    }
    zorvi::FileInfo info;
    std::error_code error = fs.Stat(directory, &info);
    if (!error && !info.is_directory) error = std::make_error_code(std::errc::not_a_directory);
    if (error) {
      streams.Err("zorvi: drive " + std::string(1, letter) + ": cannot be '" + directory +
                  "': " + zorvi::HostReason(error));
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const volatile std::sig_atomic_t* interrupt = zorvi::InstallSignalHandlers();
  zorvi::PosixStreams streams;
  const zorvi::CommandLine line =
      zorvi::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  if (!line.error.empty()) {
    streams.Err("zorvi: " + line.error);
    streams.Err(zorvi::UsageLine());
    return zorvi::kExitUsage;
  }
  if (line.help) {
    streams.Out(zorvi::HelpText());
    return zorvi::kExitNormal;
  }
  if (line.version) {
    streams.Out(zorvi::VersionText());
    return zorvi::kExitNormal;
  }
  zorvi::PosixFileSystem fs;
  zorvi::SystemClock clock;
  zorvi::DriveMap drives = line.drives;
  if (!CheckDrives(fs, drives, streams)) return zorvi::kExitUsage;

  {
    zorvi::DosPaths check(fs, drives);
    if (const std::string problem = check.CheckCurrentDirectory(); !problem.empty()) {
      streams.Err("zorvi: " + problem);
      return zorvi::kExitUsage;
    }
  }

  // While the screen is shown, lines for standard error wait until the
  // terminal is given back, so they never garble it.
  zorvi::HeldErrorStreams held(streams);
  // A check shows no screen.
  std::unique_ptr<zorvi::Display> display;
  if (!line.check) display = zorvi::OpenTerminalDisplay(clock);
  if (display && zorvi::StderrIsDisplayTerminal()) held.Hold();
  const bool console_text = display && zorvi::StdoutIsDisplayTerminal();

  // A check is the run itself on a file system that writes nothing.
  zorvi::DryFileSystem dry(fs);
  zorvi::FileSystem& run_fs = line.check ? static_cast<zorvi::FileSystem&>(dry) : fs;
  zorvi::Run run(zorvi::Host{run_fs, clock, held, interrupt, display.get(), console_text}, drives,
                 line.config_path);
  run.check = line.check;
  if (line.check || !line.report_path.empty()) run.report = std::make_unique<zorvi::RunReport>();
  int status = zorvi::RunDriver(run);
  if (display) display->Close(run.stop_text);
  if (!line.has_config) held.Err(zorvi::UsageLine());
  held.Release();
  status = zorvi::DeliverReport(run, fs, line.report_path, status);
  return status;
}
