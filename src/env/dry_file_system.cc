// The dry file system: the host's files seen through an overlay of shadows
// that the run made, kept in memory.
#include "env/dry_file_system.h"

#include <algorithm>
#include <cstring>
#include <set>

namespace zorvi {

struct DryFileSystem::Shadow {
  bool removed = false;
  // The host's file whose bytes this shadow has (a renamed or re-timed host
  // file), or empty for a file the run wrote here.
  std::string host_path;
  std::string bytes;
  bool bytes_kept = true;
  std::uint64_t size = 0;
  FileTime modified;
  std::uint32_t mode = 0644;
};

namespace {

std::error_code Error(std::errc error) { return std::make_error_code(error); }

std::string ParentOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) { return path.substr(path.rfind('/') + 1); }

}  // namespace

// Writes into a shadow, dropping its bytes once it grows past the limits.
class DryFileSystem::Writer : public WritableFile {
 public:
  Writer(std::shared_ptr<Shadow> shadow, std::shared_ptr<std::uint64_t> kept_bytes)
      : shadow_(std::move(shadow)), kept_bytes_(std::move(kept_bytes)) {}

  std::error_code Write(std::string_view data) override {
    Shadow& shadow = *shadow_;
    if (shadow.removed) return {};  // a handle keeps writing to a removed file
    if (shadow.bytes_kept) {
      const std::uint64_t grown = shadow.size + data.size();
      if (grown > kKeptFileBytes || *kept_bytes_ + data.size() > kKeptBytesBudget) {
        *kept_bytes_ -= shadow.bytes.size();
        shadow.bytes.clear();
        shadow.bytes.shrink_to_fit();
        shadow.bytes_kept = false;
      } else {
        shadow.bytes.append(data);
        *kept_bytes_ += data.size();
      }
    }
    shadow.size += data.size();
    return {};
  }
  std::error_code Close() override { return {}; }

 private:
  std::shared_ptr<Shadow> shadow_;
  std::shared_ptr<std::uint64_t> kept_bytes_;
};

// Reads a shadow's kept bytes.
class DryFileSystem::Reader : public ReadableFile {
 public:
  explicit Reader(std::shared_ptr<Shadow> shadow) : shadow_(std::move(shadow)) {}

  std::error_code Read(char* buffer, std::size_t size, std::size_t* read) override {
    ReadAt(position_, buffer, size, read);
    position_ += *read;
    return {};
  }
  std::error_code ReadAt(std::uint64_t offset, char* buffer, std::size_t size,
                         std::size_t* read) override {
    const std::string& bytes = shadow_->bytes;
    *read = offset >= bytes.size() ? 0 : std::min<std::size_t>(size, bytes.size() - offset);
    if (*read > 0) std::memcpy(buffer, bytes.data() + offset, *read);
    return {};
  }
  std::error_code Info(FileInfo* info) override {
    *info = FileInfo{};
    info->size = shadow_->size;
    info->modified = shadow_->modified;
    info->mode = shadow_->mode;
    return {};
  }

 private:
  std::shared_ptr<Shadow> shadow_;
  std::uint64_t position_ = 0;
};

DryFileSystem::DryFileSystem(FileSystem& host)
    : host_(host), kept_bytes_(std::make_shared<std::uint64_t>(0)) {}

DryFileSystem::~DryFileSystem() = default;

DryFileSystem::Shadow* DryFileSystem::Find(const std::string& path) {
  const auto found = shadows_.find(path);
  return found == shadows_.end() ? nullptr : found->second.get();
}

void DryFileSystem::Forget(Shadow& shadow) {
  *kept_bytes_ -= shadow.bytes.size();
  shadow.bytes.clear();
  shadow.bytes.shrink_to_fit();
}

std::error_code DryFileSystem::ShadowOfHost(const std::string& path, Shadow** shadow) {
  if ((*shadow = Find(path)) != nullptr) {
    return (*shadow)->removed ? Error(std::errc::no_such_file_or_directory) : std::error_code();
  }
  FileInfo info;
  if (std::error_code error = host_.Stat(path, &info)) return error;
  if (info.is_directory) return Error(std::errc::is_a_directory);
  auto made = std::make_shared<Shadow>();
  made->host_path = path;
  made->bytes_kept = false;
  made->size = info.size;
  made->modified = info.modified;
  made->mode = info.mode;
  *shadow = made.get();
  shadows_[path] = std::move(made);
  return {};
}

std::error_code DryFileSystem::NewFile(const std::string& path,
                                       std::unique_ptr<WritableFile>* file) {
  // Where the host would refuse to create the file, the check refuses too.
  FileInfo parent;
  if (std::error_code error = host_.Stat(ParentOf(path), &parent)) return error;
  if (!parent.is_directory) return Error(std::errc::not_a_directory);
  if (Shadow* old = Find(path)) {
    Forget(*old);
    old->removed = true;  // a handle still open on it writes nowhere
  }
  auto shadow = std::make_shared<Shadow>();
  shadows_[path] = shadow;
  if (file != nullptr) *file = std::make_unique<Writer>(shadow, kept_bytes_);
  return {};
}

std::error_code DryFileSystem::Stat(const std::string& path, FileInfo* info) {
  if (const Shadow* shadow = Find(path)) {
    if (shadow->removed) return Error(std::errc::no_such_file_or_directory);
    *info = FileInfo{};
    info->size = shadow->size;
    info->modified = shadow->modified;
    info->mode = shadow->mode;
    return {};
  }
  return host_.Stat(path, info);
}

std::error_code DryFileSystem::ListDirectory(const std::string& path,
                                             std::vector<std::string>* names) {
  if (std::error_code error = host_.ListDirectory(path, names)) return error;
  std::set<std::string> listed(names->begin(), names->end());
  for (const auto& [shadow_path, shadow] : shadows_) {
    if (ParentOf(shadow_path) != path) continue;
    const std::string name = NameOf(shadow_path);
    if (shadow->removed) {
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
    if (std::error_code error = host_.RealPath(ParentOf(path), &parent)) return error;
    *real = parent + (parent.ends_with('/') ? "" : "/") + NameOf(path);
    return {};
  }
  return host_.RealPath(path, real);
}

std::error_code DryFileSystem::CurrentDirectory(std::string* path) {
  return host_.CurrentDirectory(path);
}

std::error_code DryFileSystem::OpenForReading(const std::string& path,
                                              std::unique_ptr<ReadableFile>* file) {
  const auto found = shadows_.find(path);
  if (found == shadows_.end()) return host_.OpenForReading(path, file);
  const Shadow& shadow = *found->second;
  if (shadow.removed) return Error(std::errc::no_such_file_or_directory);
  if (!shadow.host_path.empty()) return host_.OpenForReading(shadow.host_path, file);
  // A file the run wrote too large to keep: the check cannot read it back.
  if (!shadow.bytes_kept) return Error(std::errc::file_too_large);
  *file = std::make_unique<Reader>(found->second);
  return {};
}

std::error_code DryFileSystem::OpenForWriting(const std::string& path, bool truncate,
                                              std::unique_ptr<WritableFile>* file) {
  if (std::error_code error = CheckWritable(path);
      error && error != std::errc::no_such_file_or_directory) {
    return error;
  }
  // Only whole rewrites are made here; writing into a file in place is not.
  if (!truncate) return Error(std::errc::operation_not_supported);
  return NewFile(path, file);
}

std::error_code DryFileSystem::CreateNew(const std::string& path,
                                         std::unique_ptr<WritableFile>* file) {
  FileInfo info;
  if (!Stat(path, &info)) return Error(std::errc::file_exists);
  return NewFile(path, file);
}

std::error_code DryFileSystem::CreateIfMissing(const std::string& path) {
  FileInfo info;
  if (!Stat(path, &info)) return {};
  return NewFile(path, nullptr);
}

std::error_code DryFileSystem::CheckWritable(const std::string& path) {
  if (const Shadow* shadow = Find(path)) {
    if (shadow->removed) return Error(std::errc::no_such_file_or_directory);
    return shadow->host_path.empty() ? std::error_code() : host_.CheckWritable(shadow->host_path);
  }
  return host_.CheckWritable(path);
}

std::error_code DryFileSystem::Rename(const std::string& from, const std::string& to) {
  Shadow* moving = nullptr;  // the host's file gets a shadow that can move
  if (std::error_code error = ShadowOfHost(from, &moving)) return error;
  if (from == to) return {};
  if (Shadow* old = Find(to)) {
    Forget(*old);
    old->removed = true;
  }
  // The shadow itself moves, so a handle still open on it writes on into it.
  shadows_[to] = shadows_[from];
  auto gone = std::make_shared<Shadow>();
  gone->removed = true;
  shadows_[from] = std::move(gone);
  return {};
}

std::error_code DryFileSystem::Remove(const std::string& path) {
  Shadow* shadow = nullptr;
  if (std::error_code error = ShadowOfHost(path, &shadow)) return error;
  Forget(*shadow);
  shadow->host_path.clear();
  shadow->removed = true;
  return {};
}

std::error_code DryFileSystem::SetModified(const std::string& path, FileTime time) {
  Shadow* shadow = nullptr;
  if (std::error_code error = ShadowOfHost(path, &shadow)) return error;
  shadow->modified = time;
  return {};
}

std::error_code DryFileSystem::CopyPermissions(const std::string& path, const FileInfo& like) {
  Shadow* shadow = nullptr;
  if (std::error_code error = ShadowOfHost(path, &shadow)) return error;
  shadow->mode = like.mode;
  return {};
}

namespace {

// Stands for a lock that a check needs not take: there is no lock file, so
// no run holds the board, and a check creates none.
class NoLock : public FileLock {};

}  // namespace

std::error_code DryFileSystem::TryLock(const std::string& path, std::unique_ptr<FileLock>* lock) {
  return TryLockShared(path, lock);
}

std::error_code DryFileSystem::TryLockShared(const std::string& path,
                                             std::unique_ptr<FileLock>* lock) {
  const std::error_code error = host_.TryLockShared(path, lock);
  if (error == std::errc::no_such_file_or_directory) {
    *lock = std::make_unique<NoLock>();
    return {};
  }
  return error;
}

}  // namespace zorvi
