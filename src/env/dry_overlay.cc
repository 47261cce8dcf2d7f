// The dry file system's bookkeeping: which shadow stands at which path, what
// the run reads back of each, and what is kept of their bytes in memory and
// in the scratch directory.
#include <algorithm>
#include <memory>
#include <string>
#include <string_view>

#include "env/dry_file_system.h"
#include "env/dry_shadow.h"

namespace zorvi {

using Bytes = DryFileSystem::Shadow::Bytes;

DryFileSystem::DryFileSystem(FileSystem& host, std::string scratch_directory,
                             std::string no_scratch)
    : DryFileSystem(host, std::move(scratch_directory), std::move(no_scratch), Limits()) {}

DryFileSystem::DryFileSystem(FileSystem& host, std::string scratch_directory,
                             std::string no_scratch, Limits limits)
    : host_(host),
      scratch_directory_(std::move(scratch_directory)),
      no_scratch_(std::move(no_scratch)),
      limits_(limits) {}

DryFileSystem::~DryFileSystem() {
  for (auto& [path, shadow] : shadows_) Forget(*shadow);
}

void DryFileSystem::ExpectReads(const std::string& path, const std::string& reader, ReadBack what) {
  if (what != ReadBack::kNothing) {
    read_back_[path][reader] = what;
    return;
  }
  if (auto readers = read_back_.find(path); readers != read_back_.end()) {
    readers->second.erase(reader);
    if (readers->second.empty()) read_back_.erase(readers);
  }
}

void DryFileSystem::ReadNoMore(const std::string& path) {
  if (read_back_.contains(path)) return;
  // Bytes kept because they were few stay: anything may read them.
  if (Shadow* shadow = Find(path); shadow != nullptr && shadow->read_back) Forget(*shadow);
}

DryFileSystem::ReadBack DryFileSystem::ReadBackOf(const std::string& path) const {
  const auto most = [](const std::map<std::string, ReadBack>& readers) {
    ReadBack what = ReadBack::kNothing;
    for (const auto& [reader, reads] : readers) what = std::max(what, reads);
    return what;
  };
  if (auto kept = read_back_.find(path); kept != read_back_.end()) return most(kept->second);
  const std::size_t slash = path.rfind('/');
  const std::string directory = path.substr(0, slash + 1);
  const std::string_view name = std::string_view(path).substr(slash + 1);
  if (name.size() < 3 || name[0] != '.') return ReadBack::kNothing;
  for (auto kept = read_back_.lower_bound(directory);
       kept != read_back_.end() && kept->first.starts_with(directory); ++kept) {
    const std::string_view target = std::string_view(kept->first).substr(directory.size());
    if (target.find('/') == std::string_view::npos && name.size() > target.size() + 2 &&
        name.substr(1, target.size()) == target && name[target.size() + 1] == '.') {
      return most(kept->second);
    }
  }
  return ReadBack::kNothing;
}

std::string DryFileSystem::NoRoomWords() const {
  std::string words = "no room was left for it in memory, and ";
  if (scratch_directory_.empty()) {
    return words + "there is no scratch directory" +
           (no_scratch_.empty() ? "" : " (" + no_scratch_ + ")");
  }
  return words + "the scratch directory " + scratch_directory_ + " took no more" +
         (scratch_error_.empty() ? "" : ": " + scratch_error_);
}

void DryFileSystem::NoteOwnFailure(std::string words) {
  if (own_failure_.empty()) own_failure_ = std::move(words);
}

DryFileSystem::Shadow* DryFileSystem::Find(const std::string& path) {
  const auto found = shadows_.find(path);
  return found == shadows_.end() ? nullptr : found->second.get();
}

void DryFileSystem::Forget(Shadow& shadow) {
  if (shadow.kind == Bytes::kMemory) {
    memory_used_ -= shadow.data.size();
    if (shadow.other) other_memory_used_ -= shadow.data.size();
    shadow.other = false;
  } else if (shadow.kind == Bytes::kScratch) {
    host_.Remove(shadow.data);
  } else {
    return;
  }
  // Bytes that the run was not to read again are gone without a fault.
  shadow.kind = Bytes::kDropped;
  shadow.foreseen = false;
  shadow.start_only = false;
  shadow.read_back = false;
  shadow.data.clear();
  shadow.data.shrink_to_fit();
}

void DryFileSystem::Place(const std::string& path, std::shared_ptr<Shadow> shadow, bool over_host) {
  shadow->over_host = over_host;
  shadows_[path] = std::move(shadow);
}

void DryFileSystem::Vacate(const std::string& path) {
  const auto found = shadows_.find(path);
  if (found == shadows_.end()) return;
  Shadow& shadow = *found->second;
  Forget(shadow);
  shadow.removed = true;  // a handle still open on it writes nowhere
  // Where the host has a file, the removed shadow stays to hide it.
  if (!shadow.over_host) shadows_.erase(found);
}

std::error_code DryFileSystem::ShadowOfHost(const std::string& path, Shadow** shadow) {
  if ((*shadow = Find(path)) != nullptr) {
    return (*shadow)->removed ? std::make_error_code(std::errc::no_such_file_or_directory)
                              : std::error_code();
  }
  FileInfo info;
  if (std::error_code error = host_.Stat(path, &info)) return error;
  if (info.is_directory) return std::make_error_code(std::errc::is_a_directory);
  auto made = std::make_shared<Shadow>();
  made->kind = Bytes::kHost;
  made->data = path;
  made->size = info.size;
  made->modified = info.modified;
  made->mode = info.mode;
  made->group = info.group;
  made->id = info.id;  // a rename keeps a file's identity
  *shadow = made.get();
  Place(path, std::move(made), true);
  return {};
}

std::error_code DryFileSystem::NewFile(const std::string& path,
                                       std::unique_ptr<WritableFile>* file) {
  // Where the host would refuse to create the file, the check refuses too.
  FileInfo parent;
  if (std::error_code error = host_.Stat(HostParent(host_.Style(), path), &parent)) return error;
  if (!parent.is_directory) return std::make_error_code(std::errc::not_a_directory);
  // A read-only directory or file system takes no new file.
  if (std::error_code error = host_.CheckWritable(HostParent(host_.Style(), path))) return error;
  bool over_host = false;
  if (Shadow* old = Find(path)) {
    over_host = old->over_host;
    Forget(*old);
    old->removed = true;  // a handle still open on it writes nowhere
  } else {
    FileInfo info;
    over_host = !host_.LinkStat(path, &info);
  }
  auto shadow = std::make_shared<Shadow>();
  shadow->id = FileId{~std::uint64_t{0}, ++last_inode_};
  if (file != nullptr) *file = NewWriter(shadow, path);
  Place(path, std::move(shadow), over_host);
  return {};
}

}  // namespace zorvi
