// The first pass over the area file and the indexes.
#include "driver/first_pass.h"

#include <cstdint>
#include <set>
#include <string>
#include <string_view>

#include "dosfs/channel_plan.h"
#include "dosfs/file_utils.h"
#include "driver/set_aside_recovery.h"
#include "driver/work_file.h"

namespace zorvi {
namespace {

// An area file that ends inside a record was written for records of
// another length (another board's area file) or was cut short: every record
// read from it may be misread, its area names taken for index paths. The
// first pass meets its end before anything has changed, and the run stops
// there, with the stop it would meet at that end, saying where the records
// part ways with the file.
[[noreturn]] void StopAtPartialAreaRecord(Run& run, Channels& channels, ErrorSite site) {
  const std::string dos = channels.DosPath(kAreaFileChannel);
  const std::string host = channels.HostPath(kAreaFileChannel);
  channels.CloseChannel(kAreaFileChannel);
  channels.OpenInput(kAreaFileChannel, run.site.area_file_path, "area file", PathKind::kDos,
                     AreaFileOrigin(run));
  std::int64_t lines = 0;
  channels.ReadEachLine(kAreaFileChannel, [&](std::string_view) { ++lines; });
  channels.CloseChannel(kAreaFileChannel);
  const std::int64_t whole = lines / kAreaRecordLines;
  const std::int64_t rest = lines - whole * kAreaRecordLines;
  const auto count = [](std::int64_t n) {
    return std::to_string(n) + (n == 1 ? " line" : " lines");
  };
  std::string words = "it holds " + (lines == 0 ? std::string("no line") : count(lines)) +
                      ", and each area is a record of " + count(kAreaRecordLines);
  if (whole > 0) {
    words += ": the last whole record is area " + std::to_string(whole) + " (lines " +
             std::to_string((whole - 1) * kAreaRecordLines + 1) + " to " +
             std::to_string(whole * kAreaRecordLines) + "), and the " + count(rest) +
             " after it end inside a record";
  } else if (rest > 0) {
    words += ": the first record ends too soon";
  }
  // Another board's layout gives records of another length.
  if (rest > 0) words += " (the area file of a board whose records are of another length reads so)";
  Raise(ErrorCode::kInputPastEnd, site,
        "cannot read area file '" + dos + "' (" + host + "): " + words +
            "; nothing was changed; read as " + AreaFileOrigin(run));
}

}  // namespace

// The first pass: every list that the run will regenerate, and every file
// it reads. Whatever stops it (a missing area file, a broken index) stops the
// run itself later, at the same file, so the pass just ends there.
void CollectRunLists(Run& run) {
  Channels channels(run.paths, nullptr);
  std::set<std::string> folders_seen;
  auto add = [&](const std::string& list_path) {
    const std::string_view name = std::string_view(list_path).substr(0, list_path.find('\0'));
    // No name (an area without an uploads list holds blanks) asks for no list.
    if (name.find_first_not_of(' ') == std::string_view::npos) return;
    ResolvedPath path = run.paths.Resolve(name);
    // A list that a run ended during its replacement left set aside has its
    // name back before the run looks at it.
    if (PutBackSetAsideFiles(run, path, folders_seen)) path = run.paths.Resolve(name);
    // A list that is not there yet is known by its name: the files the run
    // writes must not take a name that the board gives a list.
    const FileProbe probe = ProbeFile(run.paths, name, path);
    if (probe.dos.empty()) return;
    run.picture.AddList(probe.dos, probe.host);
    if (run.check) ++run.takes_left[probe.dos];
  };
  auto add_read = [&](const ResolvedPath& path, const std::string& what, bool dos_name = true) {
    if (path.error != ErrorCode::kNone) return;
    run.picture.AddRead(what + " '" + path.dos + "'", dos_name ? path.dos : "", path.host);
  };
  add_read(run.paths.ResolveHost(run.config_path), "the configuration", false);
  add_read(run.paths.Resolve(run.site.area_file_path), "the area file");
  try {
    channels.OpenInput(kAreaFileChannel, run.site.area_file_path, "area file", PathKind::kDos,
                       AreaFileOrigin(run));
    int area_number = 0;
    AreaRecord area;
    do {
      run.Check();
      NextSelectedArea(channels, run.site.area_flags, area_number, area);
      if (!IsSelected(run.site.area_flags, area_number)) continue;
      // An index that does not exist yet is created empty: it is known by
      // its name too.
      const ResolvedPath index = run.paths.Resolve(area.index_path);
      add_read(index, "the directory index");
      const std::string origin =
          "the directory index of " + AreaLine(run.site.area_file_path, area_number, area, 31);
      for (const std::string& list_path : IndexListPaths(channels, index, origin)) {
        add(list_path);
      }
      add(area.uploads_path);
    } while (!channels.AtEnd(kAreaFileChannel));
  } catch (const RunError& error) {
    if (error.code() == ErrorCode::kInputPastEnd && error.site().detail == kAreaFileChannel) {
      StopAtPartialAreaRecord(run, channels, error.site());
    }
    // What the board's files hold (an area file that is missing) stops the
    // run where it meets it again; a failing disk stops it now, before
    // anything has changed.
    switch (error.code()) {
      case ErrorCode::kFileNotFound:
      case ErrorCode::kPathNotFound:
      case ErrorCode::kInputPastEnd:
      case ErrorCode::kBadFileName:
      case ErrorCode::kBadFileNameOrNumber:
      case ErrorCode::kDeviceUnavailable:
        break;
      default:
        throw;
    }
  }
}

// The work file is written wherever its name leads: a link at "DIR.TEM" to a
// list or to a file that the run reads would replace that file, so the run
// stops before anything has changed. From here on the work file is one of
// the files the run reads, and no list may be written over it: a list that
// an index names "DIR.TEM" is left untouched when its turn comes.
void CheckWorkFileTarget(Run& run) {
  const ResolvedPath work = run.paths.Resolve(kWorkFileName);
  if (work.error != ErrorCode::kNone) return;
  if (work.exists && !work.is_directory) {
    if (const std::string what = run.picture.WhatIs(work.host, "", true, work.dos); !what.empty()) {
      Raise(ErrorCode::kPathFileAccessError, {Operation::kOpenOutput, 2},
            "cannot create work file '" + work.dos + "' (" + work.host + "): it is " + what +
                "; nothing was changed");
    }
  }
  run.picture.AddRead("the work file '" + work.dos + "'", work.dos, work.host);
}

}  // namespace zorvi
