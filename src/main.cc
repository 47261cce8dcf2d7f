// zorvi: regenerates the file lists of a DOS bulletin-board system.
//
// This file only reads the command line, sets up the host's services and
// hands over to RunDriver.
#include <memory>
#include <string>
#include <vector>

#include "driver/command_line.h"
#include "driver/run.h"
#include "driver/run_driver.h"
#include "host/held_errors.h"
#include "host/posix_file_system.h"
#include "host/posix_streams.h"
#include "host/signals.h"
#include "host/system_clock.h"
#include "host/terminal_display.h"
#include "support/fatal_stop.h"
#include "web/list_file_page.h"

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

// Makes the pages' directory absolute, and makes it when it is missing.
bool CheckPagesDirectory(zorvi::FileSystem& fs, std::string& directory, zorvi::Streams& streams) {
  std::string current;
  fs.CurrentDirectory(&current);
  if (directory.front() != '/')
    directory = current + (current.ends_with('/') ? "" : "/") + directory;
  zorvi::FileInfo info;
  std::error_code error = fs.Stat(directory, &info);
  if (error == std::errc::no_such_file_or_directory) {
    error = zorvi::MakeDirectory(directory);
    if (!error) error = fs.Stat(directory, &info);
  }
  if (!error && !info.is_directory) error = std::make_error_code(std::errc::not_a_directory);
  if (error) {
    streams.Err("zorvi: --html cannot use '" + directory + "': " + zorvi::HostReason(error));
    return false;
  }
  return true;
}

// The web page of one colour list on standard output.
int WritePageOf(const std::string& list_path, zorvi::Streams& streams) {
  zorvi::PosixFileSystem fs;
  const zorvi::PageOutcome outcome =
      zorvi::ConvertStandaloneListFile(fs, list_path, zorvi::WriteStandardOutput);
  if (!outcome.error) return zorvi::kExitNormal;
  streams.Err("zorvi: " +
              (outcome.reading ? "cannot read '" + list_path + "'"
                               : std::string("cannot write the page to standard output")) +
              ": " + zorvi::HostReason(outcome.error));
  return zorvi::kExitFatal;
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
  if (!line.html_of.empty()) return WritePageOf(line.html_of, streams);
  zorvi::PosixFileSystem fs;
  zorvi::SystemClock clock;
  zorvi::DriveMap drives = line.drives;
  if (!CheckDrives(fs, drives, streams)) return zorvi::kExitUsage;
  std::string pages_directory = line.html_directory;
  if (!pages_directory.empty() && !CheckPagesDirectory(fs, pages_directory, streams)) {
    return zorvi::kExitUsage;
  }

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
  std::unique_ptr<zorvi::Display> display = zorvi::OpenTerminalDisplay(clock);
  if (display && zorvi::StderrIsDisplayTerminal()) held.Hold();
  const bool console_text = display && zorvi::StdoutIsDisplayTerminal();

  zorvi::Run run(zorvi::Host{fs, clock, held, interrupt, display.get(), console_text}, drives,
                 line.config_path);
  std::unique_ptr<zorvi::SitePages> pages;
  if (!pages_directory.empty()) {
    pages = std::make_unique<zorvi::SitePages>(fs, pages_directory);
    run.pages = pages.get();
  }
  const int status = zorvi::RunDriver(run);
  if (display) display->Close(run.stop_text);
  if (!line.has_config) held.Err(zorvi::UsageLine());
  held.Release();
  return status;
}
