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
  // Where the bytes went once they outgrew memory; empty while in memory.
  std::string scratch_path;
  std::uint64_t size = 0;
  FileTime modified;
  std::uint32_t mode = 0644;
  std::uint32_t group = 0;
  FileId id;

  FileInfo Info() const {
    FileInfo info;
    info.type = FileType::kRegular;
    info.id = id;
    info.size = size;
    info.modified = modified;
    info.mode = mode;
    info.group = group;
    return info;
  }
};

namespace {

std::error_code Error(std::errc error) { return std::make_error_code(error); }

// Stands for a lock that a check needs not take: on a file that only the
// check has, or on the board when no run holds it (a check creates no lock
// file).
class NoLock : public FileLock {};

std::string NameOf(const std::string& path) { return path.substr(path.rfind('/') + 1); }

}  // namespace

// Writes into a shadow: in memory while it is small, then into a scratch
// file, or nowhere but its size.
class DryFileSystem::Writer : public WritableFile {
 public:
  Writer(DryFileSystem* owner, std::shared_ptr<Shadow> shadow)
      : owner_(owner), shadow_(std::move(shadow)) {}

  std::error_code Write(std::string_view data) override {
    Shadow& shadow = *shadow_;
    if (shadow.removed) return {};  // a handle keeps writing to a removed file
    if (spill_ && spill_->Write(data)) Drop();
    if (shadow.bytes_kept && !spill_) {
      const std::uint64_t grown = shadow.size + data.size();
      std::uint64_t& kept = *owner_->kept_bytes_;
      if (grown > kKeptFileBytes || kept + data.size() > kKeptBytesBudget) {
        Spill(data);
      } else {
        shadow.bytes.append(data);
        kept += data.size();
      }
    }
    shadow.size += data.size();
    return {};
  }
  std::error_code Close() override {
    if (spill_ && spill_->Close()) Drop();
    spill_.reset();
    return {};
  }

 private:
  // Moves the bytes so far and data to a new scratch file, or drops them.
  void Spill(std::string_view data) {
    Shadow& shadow = *shadow_;
    const std::string bytes = shadow.bytes;
    owner_->Forget(shadow);
    if (!owner_->scratch_directory_.empty()) {
      shadow.scratch_path =
          owner_->scratch_directory_ + "/" + std::to_string(++owner_->last_scratch_);
      if (!owner_->host_.CreateNew(shadow.scratch_path, &spill_) && !spill_->Write(bytes) &&
          !spill_->Write(data)) {
        return;
      }
    }
    Drop();
  }
  void Drop() {
    spill_.reset();
    owner_->Forget(*shadow_);
    shadow_->bytes_kept = false;
  }

  DryFileSystem* owner_;
  std::shared_ptr<Shadow> shadow_;
  std::unique_ptr<WritableFile> spill_;
};

// Reads a shadow's bytes from its scratch file; the file is the shadow's.
class DryFileSystem::ScratchReader : public ReadableFile {
 public:
  ScratchReader(std::shared_ptr<Shadow> shadow, std::unique_ptr<ReadableFile> scratch)
      : shadow_(std::move(shadow)), scratch_(std::move(scratch)) {}

  std::error_code Read(char* buffer, std::size_t size, std::size_t* read) override {
    return scratch_->Read(buffer, size, read);
  }
  std::error_code ReadAt(std::uint64_t offset, char* buffer, std::size_t size,
                         std::size_t* read) override {
    return scratch_->ReadAt(offset, buffer, size, read);
  }
  std::error_code Info(FileInfo* info) override {
    *info = shadow_->Info();
    return {};
  }

 private:
  std::shared_ptr<Shadow> shadow_;
  std::unique_ptr<ReadableFile> scratch_;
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
    *info = shadow_->Info();
    return {};
  }

 private:
  std::shared_ptr<Shadow> shadow_;
  std::uint64_t position_ = 0;
};

DryFileSystem::DryFileSystem(FileSystem& host, std::string scratch_directory)
    : host_(host),
      scratch_directory_(std::move(scratch_directory)),
      kept_bytes_(std::make_shared<std::uint64_t>(0)) {}

DryFileSystem::~DryFileSystem() {
  for (auto& [path, shadow] : shadows_) Forget(*shadow);
}

// The directory that holds path; a root holds itself ("/", "C:/").
std::string DryFileSystem::ParentOf(const std::string& path) {
  const std::size_t root = host_.RootLength(path);
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash < root ? path.substr(0, root) : path.substr(0, std::max(slash, root));
}

DryFileSystem::Shadow* DryFileSystem::Find(const std::string& path) {
  const auto found = shadows_.find(path);
  return found == shadows_.end() ? nullptr : found->second.get();
}

void DryFileSystem::Forget(Shadow& shadow) {
  *kept_bytes_ -= shadow.bytes.size();
  shadow.bytes.clear();
  shadow.bytes.shrink_to_fit();
  if (!shadow.scratch_path.empty()) host_.Remove(shadow.scratch_path);
  shadow.scratch_path.clear();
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
  made->group = info.group;
  made->id = info.id;  // a rename keeps a file's identity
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
  // A read-only directory or file system takes no new file.
  if (std::error_code error = host_.CheckWritable(ParentOf(path))) return error;
  if (Shadow* old = Find(path)) {
    Forget(*old);
    old->removed = true;  // a handle still open on it writes nowhere
  }
  auto shadow = std::make_shared<Shadow>();
  shadow->id = FileId{~std::uint64_t{0}, ++last_inode_};
  shadows_[path] = shadow;
  if (file != nullptr) *file = std::make_unique<Writer>(this, shadow);
  return {};
}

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

std::error_code DryFileSystem::MakeAbsolute(const std::string& path, std::string* absolute) {
  return host_.MakeAbsolute(path, absolute);
}

std::string DryFileSystem::HostDriveRoot(char letter) { return host_.HostDriveRoot(letter); }

std::size_t DryFileSystem::RootLength(std::string_view path) { return host_.RootLength(path); }

std::error_code DryFileSystem::OpenForReading(const std::string& path,
                                              std::unique_ptr<ReadableFile>* file) {
  const auto found = shadows_.find(path);
  if (found == shadows_.end()) return host_.OpenForReading(path, file);
  const Shadow& shadow = *found->second;
  if (shadow.removed) return Error(std::errc::no_such_file_or_directory);
  if (!shadow.host_path.empty()) return host_.OpenForReading(shadow.host_path, file);
  // A file the run wrote too large to keep: the check cannot read it back.
  if (!shadow.bytes_kept) return Error(std::errc::file_too_large);
  if (!shadow.scratch_path.empty()) {
    std::unique_ptr<ReadableFile> scratch;
    if (std::error_code error = host_.OpenForReading(shadow.scratch_path, &scratch)) return error;
    *file = std::make_unique<ScratchReader>(found->second, std::move(scratch));
    return {};
  }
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

std::error_code DryFileSystem::OpenForAppending(const std::string& path,
                                                std::unique_ptr<WritableFile>* file) {
  if (std::error_code error = CheckWritable(path)) return error;
  Shadow* shadow = nullptr;
  if (std::error_code error = ShadowOfHost(path, &shadow)) return error;
  // What is added to a host's file is counted; its bytes are not kept.
  if (!shadow->host_path.empty()) {
    shadow->host_path.clear();
    shadow->bytes_kept = false;
  }
  *file = std::make_unique<Writer>(this, shadows_[path]);
  return {};
}

std::error_code DryFileSystem::CreateLocked(const std::string& path,
                                            std::unique_ptr<WritableFile>* file,
                                            std::unique_ptr<FileLock>* lock) {
  if (std::error_code error = CreateNew(path, file)) return error;
  *lock = std::make_unique<NoLock>();
  return {};
}

std::error_code DryFileSystem::TryLockExisting(const std::string& path,
                                               std::unique_ptr<FileLock>* lock) {
  if (const Shadow* shadow = Find(path)) {
    if (shadow->removed) return Error(std::errc::no_such_file_or_directory);
    *lock = std::make_unique<NoLock>();
    return {};
  }
  // A lock changes no byte; a live run's temporary file stays its own.
  return host_.TryLockExisting(path, lock);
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
  shadow->group = like.group;
  return {};
}

std::error_code DryFileSystem::CopyModeAndGroup(const std::string& path, const FileInfo& like) {
  return CopyPermissions(path, like);
}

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
