// The dry file system's operations: the host's files seen through the
// overlay of shadows that the run made.
#include "env/dry_file_system.h"

#include <limits>
#include <memory>
#include <set>
#include <string>

#include "env/dry_shadow.h"
#include "env/host_error.h"

namespace zorvi {

using Bytes = DryFileSystem::Shadow::Bytes;

namespace {

std::error_code Error(std::errc error) { return std::make_error_code(error); }

// Stands for a lock that a check needs not take: on a file that only the
// check has, or on the board, which a run could lock now.
class NoLock : public FileLock {};

// The lock file that the run would have made, there for the check only
// until the run lets it go, as the run removes its own.
class ShadowLock : public FileLock {
 public:
  explicit ShadowLock(std::shared_ptr<DryFileSystem::Shadow> shadow) : shadow_(std::move(shadow)) {}
  ~ShadowLock() override { shadow_->removed = true; }

 private:
  std::shared_ptr<DryFileSystem::Shadow> shadow_;
};

}  // namespace

std::error_code DryFileSystem::Stat(const std::string& path, FileInfo* info) {
  if (const Shadow* shadow = Find(path)) {
    if (shadow->removed) return Error(std::errc::no_such_file_or_directory);
    *info = shadow->Info();
    return {};
  }
  return host_.Stat(path, info);
}

std::error_code DryFileSystem::LinkStat(const std::string& path, FileInfo* info) {
  if (Find(path) != nullptr) return Stat(path, info);
  return host_.LinkStat(path, info);
}

std::error_code DryFileSystem::ReadLink(const std::string& path, std::string* target) {
  if (const Shadow* shadow = Find(path)) {
    return Error(shadow->removed ? std::errc::no_such_file_or_directory
                                 : std::errc::invalid_argument);
  }
  return host_.ReadLink(path, target);
}

std::error_code DryFileSystem::ListDirectory(const std::string& path,
                                             std::vector<std::string>* names) {
  if (std::error_code error = host_.ListDirectory(path, names)) return error;
  std::set<std::string> listed(names->begin(), names->end());
  // The shadows of the directory's entries lie together in the map, after
  // the directory's path and its slash.
  const std::string prefix = JoinHostPath(path, "");
  for (auto it = shadows_.lower_bound(prefix);
       it != shadows_.end() && it->first.starts_with(prefix); ++it) {
    if (it->first.find('/', prefix.size()) != std::string::npos) continue;
    const std::string name = it->first.substr(prefix.size());
    if (it->second->removed) {
      listed.erase(name);
    } else {
      listed.insert(name);
    }
  }
  names->assign(listed.begin(), listed.end());
  return {};
}

std::error_code DryFileSystem::RealPath(const std::string& path, std::string* real) {
  if (const Shadow* shadow = Find(path)) {
    if (shadow->removed) return Error(std::errc::no_such_file_or_directory);
    std::string parent;
    if (std::error_code error = host_.RealPath(HostParent(host_.Style(), path), &parent))
      return error;
    *real = JoinHostPath(parent, HostName(path));
    return {};
  }
  return host_.RealPath(path, real);
}

std::error_code DryFileSystem::MakeAbsolute(const std::string& path, std::string* absolute) {
  return host_.MakeAbsolute(path, absolute);
}

PathStyle DryFileSystem::Style() { return host_.Style(); }

OtherOwner DryFileSystem::OwnerIfNotOurs(const FileInfo& info) {
  return host_.OwnerIfNotOurs(info);
}

std::error_code DryFileSystem::OpenForReading(const std::string& path,
                                              std::unique_ptr<ReadableFile>* file) {
  const auto found = shadows_.find(path);
  if (found == shadows_.end()) {
    std::unique_ptr<ReadableFile> host_file;
    if (std::error_code error = host_.OpenForReading(path, &host_file)) return error;
    *file = NewHostReader(std::move(host_file), path);
    return {};
  }
  const std::shared_ptr<Shadow>& shadow = found->second;
  if (shadow->removed) return Error(std::errc::no_such_file_or_directory);
  constexpr std::uint64_t kWhole = std::numeric_limits<std::uint64_t>::max();
  std::unique_ptr<ReadableFile> held;
  switch (shadow->kind) {
    case Bytes::kMemory:
      break;
    case Bytes::kScratch:
      if (std::error_code error = host_.OpenForReading(shadow->data, &held)) {
        NoteOwnFailure("cannot read back '" + path + "' from the scratch file " + shadow->data +
                       ": " + HostReason(error));
        return error;
      }
      break;
    case Bytes::kHost: {
      if (std::error_code error = host_.OpenForReading(shadow->data, &held)) return error;
      FileInfo now;
      if (shadow->copy && (held->Info(&now) || now.id != shadow->source_id ||
                           now.modified != shadow->source_modified)) {
        NoteOwnFailure("cannot read back '" + path + "': it is a copy of " + shadow->data +
                       ", which changed while the check ran");
        return Error(std::errc::io_error);
      }
      break;
    }
    case Bytes::kDropped:
      NoteOwnFailure(
          "a run reads back '" + path + "' (" + std::to_string(shadow->size) +
          " bytes) here, which the check did not keep: " +
          (shadow->foreseen ? NoRoomWords() : std::string("it was not to be read back")));
      return Error(std::errc::file_too_large);
  }
  *file = NewShadowReader(path, shadow, std::move(held), shadow->copy ? shadow->size : kWhole);
  return {};
}

std::error_code DryFileSystem::OpenForAppending(const std::string& path,
                                                std::unique_ptr<WritableFile>* file) {
  if (std::error_code error = CheckWritable(path)) return error;
  Shadow* shadow = nullptr;
  if (std::error_code error = ShadowOfHost(path, &shadow)) return error;
  // What is added to a file whose bytes lie elsewhere is counted, and its
  // bytes are not kept.
  if (shadow->kind != Bytes::kMemory) {
    Forget(*shadow);
    shadow->kind = Bytes::kDropped;
    shadow->copy = false;
    shadow->data.clear();
  }
  *file = NewWriter(shadows_[path], path);
  return {};
}

std::error_code DryFileSystem::CreateNew(const std::string& path,
                                         std::unique_ptr<WritableFile>* file,
                                         std::unique_ptr<FileLock>* lock) {
  FileInfo info;
  if (!Stat(path, &info)) return Error(std::errc::file_exists);
  if (std::error_code error = NewFile(path, file)) return error;
  // Nobody else sees a file made here: its lock needs not be taken.
  if (lock != nullptr) *lock = std::make_unique<NoLock>();
  return {};
}

std::error_code DryFileSystem::CreateIfMissing(const std::string& path) {
  FileInfo info;
  if (!Stat(path, &info)) return {};
  return NewFile(path, nullptr);
}

std::error_code DryFileSystem::CheckWritable(const std::string& path) {
  if (const Shadow* shadow = Find(path)) {
    if (shadow->removed) return Error(std::errc::no_such_file_or_directory);
    // A renamed host file keeps its permissions; a file made here is the
    // run's own.
    return shadow->kind == Bytes::kHost && !shadow->copy ? host_.CheckWritable(shadow->data)
                                                         : std::error_code();
  }
  return host_.CheckWritable(path);
}

std::error_code DryFileSystem::Rename(const std::string& from, const std::string& to,
                                      RenameMode mode) {
  // Only a plain rename is made here: the run then takes the way of a host
  // that has no rename in one step.
  if (mode != RenameMode::kReplace) return Error(std::errc::operation_not_supported);
  Shadow* moving = nullptr;  // the host's file gets a shadow that can move
  if (std::error_code error = ShadowOfHost(from, &moving)) return error;
  if (from == to) return {};
  bool over_host = false;
  if (Shadow* old = Find(to)) {
    over_host = old->over_host;
    Forget(*old);
    old->removed = true;
  } else {
    FileInfo info;
    over_host = !host_.LinkStat(to, &info);
  }
  // The shadow itself moves, so a handle still open on it writes on into it.
  std::shared_ptr<Shadow> moved = shadows_[from];
  const bool from_over_host = moved->over_host;
  if (from_over_host) {
    auto gone = std::make_shared<Shadow>();
    gone->removed = true;
    Place(from, std::move(gone), true);
  } else {
    shadows_.erase(from);
  }
  Place(to, std::move(moved), over_host);
  return {};
}

std::error_code DryFileSystem::Remove(const std::string& path) {
  Shadow* shadow = nullptr;
  if (std::error_code error = ShadowOfHost(path, &shadow)) return error;
  Vacate(path);
  return {};
}

std::error_code DryFileSystem::CopyAttributes(const std::string& path, const FileInfo& like,
                                              Attributes what) {
  Shadow* shadow = nullptr;
  if (std::error_code error = ShadowOfHost(path, &shadow)) return error;
  if (what == Attributes::kModified) {
    shadow->modified = like.modified;
  } else {
    shadow->mode = like.mode;
    shadow->group = like.group;
  }
  return {};
}

std::error_code DryFileSystem::Lock(const std::string& path, LockMode mode,
                                    std::unique_ptr<FileLock>* lock) {
  if (mode == LockMode::kProbe) return host_.Lock(path, mode, lock);
  if (mode == LockMode::kExisting) {
    if (const Shadow* shadow = Find(path)) {
      if (shadow->removed) return Error(std::errc::no_such_file_or_directory);
      *lock = std::make_unique<NoLock>();
      return {};
    }
    // A lock changes no byte; a live run's temporary file stays its own.
    return host_.Lock(path, mode, lock);
  }
  // The board's lock is never taken or made: the check answers what the
  // run's lock would answer.
  if (std::error_code error = host_.Lock(path, LockMode::kProbe, nullptr)) return error;
  FileInfo info;
  if (!Stat(path, &info)) {
    *lock = std::make_unique<NoLock>();
    return {};
  }
  // The run makes the missing lock file, and a list of that name is then the
  // lock file: so it is here, for the check alone, while the lock is held.
  const Shadow* old = Find(path);
  const bool over_host = old != nullptr && old->over_host;
  auto made = std::make_shared<Shadow>();
  made->id = FileId{~std::uint64_t{0}, ++last_inode_};
  *lock = std::make_unique<ShadowLock>(made);
  Place(path, std::move(made), over_host);
  return {};
}

}  // namespace zorvi
