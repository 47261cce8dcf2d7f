// Gathering the names of the run's lists and comparing areas with their
// directories.
#include "driver/board_audit.h"

#include <array>
#include <memory>

#include "driver/run.h"
#include "lists/list_entries.h"
#include "lists/list_names.h"

namespace zorvi {
namespace {

// Files that a sysop keeps beside an area's files and that no list names:
// the description files of archives and of directories, and the files of a
// run (its work file and lock file, which the run knows only where it runs).
constexpr std::array<std::string_view, 6> kSideFiles = {
    "FILE_ID.DIZ", "DESC.SDI", "DESCRIPT.ION", "FILES.BBS", "DIR.TEM", "ZORVI.LCK",
};

bool IsSideFile(std::string_view name) {
  if (name.size() > kNameColumns) return false;
  const FileNameKey key = FileNameKey::Of(name);
  for (std::string_view side : kSideFiles) {
    if (key.view() == side) return true;
  }
  return false;
}

// Whether a directory given as "C:\FILES\GAMES" or "c:files" is a path of
// the board, found through the drives. On a host with drive letters of its
// own, only a letter that --drive maps is the board's: any other names the
// host's drive, and the host's long names are kept.
bool IsDosPath(Run& run, std::string_view path) {
  if (path.size() < 2 || path[1] != ':') return false;
  char letter = path[0];
  if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
  if (letter < 'A' || letter > 'Z') return false;
  return !run.host.fs.Style().drive_letters || run.drives.contains(letter);
}

// The host paths of every list of the run with its backup and colour list,
// as they are found now.
std::set<std::string> ListFiles(DosPaths& paths, const std::vector<AuditedList>& lists) {
  std::set<std::string> files;
  for (const AuditedList& list : lists) {
    for (const std::string& name :
         {list.dos_path, BackupListName(list.dos_path), ColourListName(list.dos_path)}) {
      const ResolvedPath path = paths.Resolve(name);
      if (path.error == ErrorCode::kNone && path.exists) files.insert(path.host);
    }
  }
  return files;
}

// The directory given for an area on the host in *directory; empty, or why
// it cannot be used.
std::string FindDirectory(Run& run, const std::string& given, ResolvedPath* directory) {
  ResolvedPath& path = *directory;
  path = IsDosPath(run, given) ? run.paths.Resolve(given) : run.paths.ResolveHost(given);
  if (path.error != ErrorCode::kNone) {
    return path.reason.empty() ? "it cannot be found" : path.reason;
  }
  if (!path.exists) return "no such directory";
  if (!path.is_directory) return "it is not a directory";
  return "";
}

}  // namespace

void BoardAudit::ListTaken(int area, const FileProbe& list, bool uploads_list) {
  lists_.push_back({area, list.dos, uploads_list});
  areas_taken_.insert(area);
  current_ = list;
  current_read_ = false;
  current_online_ = list.exists && lists_read_.insert(list.host).second;
  current_area_ = nullptr;
  if (directories_.contains(area)) {
    AreaNames& names = areas_[area];
    if (!list.exists && !list.unreadable.empty()) names.unread_lists.push_back(list.dos);
    if (list.exists && names.lists_read.insert(list.host).second) current_area_ = &names;
  }
}

EntryWatcher* BoardAudit::Reading() {
  if (current_read_) {
    const auto list = static_cast<std::uint32_t>(lists_.size() - 1);
    if (current_online_) online_.ForgetLastList(list);
    if (current_area_ != nullptr) current_area_->names.ForgetLastList(list);
  }
  current_read_ = true;
  return this;
}

void BoardAudit::Entry(std::string_view line, EntryStatus status, std::int64_t size) {
  const FileNameKey key = FileNameKey::Of(line);
  if (key.empty() || lists_.empty()) return;
  const NamePlace place{static_cast<std::uint32_t>(lists_.size() - 1), status, DateField(line),
                        size};
  if (current_online_ && status == EntryStatus::kOnline) online_.Add(key, place);
  if (current_area_ != nullptr) current_area_->names.Add(key, place);
}

void ReadListLeftBeforeCounting(Run& run) {
  BoardAudit& audit = *run.audit;
  if (audit.current_read_ || !audit.current_.exists) return;
  // A name that leads to a file the run reads is no list.
  if (!run.picture.WhatIs(audit.current_.host, audit.current_.dos, false).empty()) return;
  audit.Reading();
  const std::error_code error = ReadListEntries(
      run.host.fs, audit.current_.host,
      [&](const ListEntry& entry) { audit.Entry(entry.line, entry.status, entry.size); });
  if (error && audit.current_area_ != nullptr) {
    audit.current_area_->unread_lists.push_back(audit.current_.dos);
  }
}

void CompareAreasWithDisk(Run& run) {
  BoardAudit& audit = *run.audit;
  if (audit.directories_.empty()) return;
  const std::set<std::string> list_files = ListFiles(run.paths, audit.lists_);
  for (const auto& [area, given] : audit.directories_) {
    DriftReport drift;
    drift.area = area;
    drift.directory = given;
    std::string why;
    if (!audit.areas_taken_.contains(area)) {
      why = "the run takes no area " + std::to_string(area);
    } else {
      ResolvedPath directory;
      why = FindDirectory(run, given, &directory);
      if (why.empty()) drift.host_path = directory.host;
    }
    std::vector<std::string> names;
    if (why.empty()) {
      if (const std::error_code error = run.host.fs.ListDirectory(drift.host_path, &names)) {
        why = OpenFailureWords(run.host.fs, drift.host_path, error);
      }
    }
    if (!why.empty()) {
      drift.error = why;
      ++run.untouched_lists;
      if (!run.check) {
        run.Warn("cannot compare area " + std::to_string(area) + " with the directory '" + given +
                 "': " + why);
      }
      if (run.report) run.report->drift.push_back(std::move(drift));
      continue;
    }
    std::vector<FileOnDisk> files;
    for (const std::string& name : names) {
      const std::string path = JoinHostPath(drift.host_path, name);
      FileInfo info;
      if (run.host.fs.Stat(path, &info) || info.type != FileType::kRegular) continue;
      // Hidden names (a run's temporary files among them), the side files,
      // and the board's files that the run knows.
      if (name.starts_with('.') || IsSideFile(name) || list_files.contains(path) ||
          !run.picture.WhatIs(path, "").empty()) {
        ++drift.passed_over;
        continue;
      }
      files.push_back({name, static_cast<std::int64_t>(info.size)});
    }
    drift.files = static_cast<std::int64_t>(files.size());
    const BoardAudit::AreaNames& area_names = audit.areas_[area];
    drift.unread_lists = area_names.unread_lists;
    drift.entries = CompareWithDisk(area_names.names, audit.lists_, std::move(files));
    if (run.report) run.report->drift.push_back(std::move(drift));
  }
  // The names are not needed any more.
  audit.areas_.clear();
  audit.compared_ = true;
}

void FinishAudit(Run& run) {
  if (!run.report) return;
  BoardAudit& audit = *run.audit;
  run.report->duplicates = FindDuplicates(audit.online_, audit.lists_);
  if (audit.compared_) return;
  for (const auto& [area, given] : audit.directories_) {
    DriftReport drift;
    drift.area = area;
    drift.directory = given;
    drift.error = "the run stopped before its end";
    run.report->drift.push_back(std::move(drift));
  }
}

}  // namespace zorvi
