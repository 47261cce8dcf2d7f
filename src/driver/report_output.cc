// Printing a check and writing a report file.
#include "driver/report_output.h"

#include "dosfs/output_file.h"
#include "driver/command_line.h"
#include "driver/exit_status.h"
#include "lists/list_names.h"
#include "report/check_text.h"
#include "report/report_json.h"

namespace zorvi {
namespace {

// The report file's host path: relative paths belong to the current
// directory, and a symbolic link keeps pointing where it did.
std::string ReportTarget(FileSystem& fs, const std::string& path) {
  std::string target;
  if (fs.MakeAbsolute(path, &target)) target = path;
  std::string real;
  if (!fs.RealPath(target, &real)) return real;
  return target;
}

// The board's file that the report would replace, or empty: a report path
// mistyped as a list's must not wipe the list out.
std::string BoardFileAt(FileSystem& fs, const RunReport& report, const std::string& target) {
  if (ReportTarget(fs, report.config_path) == target) return report.config_path;
  for (const AreaReport& area : report.areas) {
    if (area.index_host_path == target) return area.index_path;
  }
  std::string found;
  report.lists.ForEach(report.AreaNumbers(), [&](std::size_t, const ListReport& list) {
    if (list.host_path == target) found = list.dos_path;
    if (list.backup_host_path == target) found = BackupListName(list.dos_path);
    if (list.colour_host_path == target) found = ColourListName(list.dos_path);
    return found.empty() ? std::error_code() : std::make_error_code(std::errc::file_exists);
  });
  return found;
}

// Why an existing file at target may not be replaced by a report, or empty
// when it may: only an empty regular file or an earlier report is replaced,
// so that a report path mistyped as any other file (one the run never
// reached, a FIFO that a reader waits on, a device) loses nothing.
std::string WhyNotReplaced(FileSystem& fs, const std::string& target) {
  constexpr std::string_view kKept = "a file is there that is no report; it is kept";
  FileInfo info;
  if (fs.Stat(target, &info)) return "";  // nothing there yet
  if (info.is_directory) return "";       // the write itself says why not
  if (info.type != FileType::kRegular) {
    return "it is " + FileTypeWords(info.type) + " (not a regular file); it is kept";
  }
  if (info.size == 0) return "";
  constexpr std::string_view kReportStart = "{\n  \"format\": ";
  std::unique_ptr<ReadableFile> file;
  std::string start(kReportStart.size(), '\0');
  std::size_t read = 0;
  // A file that cannot be read may be anything; it is kept, and the reason
  // is the real one (too many open files, no permission).
  std::error_code error = fs.OpenForReading(target, &file);
  if (!error) error = file->Read(start.data(), start.size(), &read);
  if (error) return "cannot read it to see whether it is a report: " + HostReason(error);
  return std::string_view(start).substr(0, read) == kReportStart ? "" : std::string(kKept);
}

// Why no report may be written at target, or empty: it is one of the
// board's files that the run knows (its lists, the files it reads, the lock
// file, whichever run holds it), a temporary file of a run, or a file that
// is no report.
std::string WhyNotReport(Run& run, FileSystem& fs, const std::string& target) {
  if (const std::string board_file = BoardFileAt(fs, *run.report, target); !board_file.empty()) {
    return "it is the board's file " + board_file;
  }
  if (const std::string what = run.picture.WhatIs(target, ""); !what.empty()) {
    return "it is " + what + "; it is kept";
  }
  if (OutputFile::IsTemporaryName(target.substr(target.rfind('/') + 1))) {
    return "it is a temporary file of a run; it is kept";
  }
  return WhyNotReplaced(fs, target);
}

// The report written whole through a temporary file beside the target, a
// piece at a time.
std::error_code WriteWhole(FileSystem& fs, const std::string& target, const RunReport& report) {
  DirectoryCache directories(fs);
  OutputFile file(directories, target);
  if (std::error_code error = file.Open()) return error;
  if (std::error_code error =
          WriteReportJson(report, [&](std::string_view piece) { return file.Write(piece); })) {
    return error;
  }
  return file.Commit();
}

// Writes the report to target, a file that is no report kept; the reason
// when it cannot be written, else empty.
std::string WriteReportFile(FileSystem& fs, const std::string& target, const RunReport& report,
                            std::string why) {
  if (why.empty()) {
    const std::error_code error = WriteWhole(fs, target, report);
    if (!error) return "";
    why = HostReason(error);
  }
  return why;
}

}  // namespace

void DeliverUsageReport(FileSystem& fs, Clock& clock, const Startup& startup, Streams& streams) {
  if (startup.usage_report_path.empty()) return;
  const CommandLine& line = startup.line;
  RunReport report;
  report.check = line.check;
  report.version = std::string(kProgramVersion);
  report.started = {clock.Now(), clock.UtcOffsetMinutes()};
  report.ended = report.started;
  report.config_path = line.config_path;
  for (const auto& [letter, directory] : line.drives) report.drives.push_back({letter, directory});
  report.exit_status = kExitUsage;
  report.stop = StopReport{"", startup.usage_error, {}};
  if (startup.usage_report_path == "-") {
    WriteReportJson(report, [&](std::string_view piece) {
      streams.Out(piece);
      return std::error_code();
    });
    return;
  }
  const std::string target = ReportTarget(fs, startup.usage_report_path);
  std::string why;
  if (OutputFile::IsTemporaryName(target.substr(target.rfind('/') + 1))) {
    why = "it is a temporary file of a run; it is kept";
  } else {
    why = WhyNotReplaced(fs, target);
  }
  why = WriteReportFile(fs, target, report, why);
  if (!why.empty()) {
    streams.Err("zorvi: cannot write the report '" + startup.usage_report_path + "' (" + target +
                "): " + why);
  }
}

int DeliverReport(Run& run, FileSystem& fs, const std::string& report_path, int status) {
  if (!run.report) return status;
  // Both texts are UTF-8, which a console is given as such.
  const TextSink out = [&](std::string_view piece) {
    run.host.streams.OutText(piece);
    return std::error_code();
  };
  if (run.check && report_path != "-") WriteCheckText(*run.report, out);
  if (report_path.empty()) return status;
  if (report_path == "-") {
    WriteReportJson(*run.report, out);
    return status;
  }
  const std::string target = ReportTarget(fs, report_path);
  const std::string why = WriteReportFile(fs, target, *run.report, WhyNotReport(run, fs, target));
  if (why.empty()) return status;
  run.host.streams.Err("zorvi: cannot write the report '" + report_path + "' (" + target +
                       "): " + why);
  return status == kExitNormal || status == kExitListsUntouched ? kExitFatal : status;
}

}  // namespace zorvi
