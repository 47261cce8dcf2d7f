// The dry file system: the host's files seen through an overlay of shadows
// that the run made.
#include "env/dry_file_system.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <set>

namespace zorvi {

struct DryFileSystem::Shadow {
  // Where the file's bytes are.
  enum class Bytes : std::uint8_t {
    kMemory,   // in data
    kScratch,  // in the scratch file that data names
    kHost,     // in the host's file that data names: a renamed or re-timed host
               // file, or (copy) the first size bytes of a host file copied
    kDropped,  // nowhere: only the size is known
  };

  Bytes kind = Bytes::kMemory;
  bool removed = false;
  // A host's entry is at the shadow's path, which the shadow hides.
  bool over_host = false;
  bool copy = false;
  // A kMemory file whose bytes count against the budget of files that are
  // not read back.
  bool other = false;
  // A kDropped file that the run was to read back: there was no room for it.
  bool foreseen = false;
  // A kMemory file whose start alone is kept.
  bool start_only = false;
  // Kept because the run reads it back, not because it is small.
  bool read_back = false;
  std::uint64_t size = 0;
  FileTime modified;
  std::uint32_t mode = 0644;
  std::uint32_t group = 0;
  FileId id;
  std::string data;
  // Of a copy: the host's file as it was copied.
  FileId source_id;
  FileTime source_modified;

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

using Bytes = DryFileSystem::Shadow::Bytes;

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

std::string NameOf(const std::string& path) { return path.substr(path.rfind('/') + 1); }

}  // namespace

// Reads a host's file for the run; a copy made from it becomes a reference
// to the bytes it read, not a second copy.
class DryFileSystem::HostReader : public ReadableFile {
 public:
  HostReader(std::unique_ptr<ReadableFile> file, std::string path)
      : file_(std::move(file)), path_(std::move(path)) {}

  std::error_code Read(char* buffer, std::size_t size, std::size_t* read) override {
    std::error_code error = file_->ReadAt(position_, buffer, size, read);
    position_ += *read;
    return error;
  }
  std::error_code ReadAt(std::uint64_t offset, char* buffer, std::size_t size,
                         std::size_t* read) override {
    return file_->ReadAt(offset, buffer, size, read);
  }
  std::error_code Info(FileInfo* info) override { return file_->Info(info); }

  const std::string& path() const { return path_; }
  std::uint64_t position() const { return position_; }
  void Skip(std::uint64_t count) { position_ += count; }

 private:
  std::unique_ptr<ReadableFile> file_;
  std::string path_;
  std::uint64_t position_ = 0;
};

// Reads a shadow's bytes: from memory, or from the file that holds them (up
// to limit), as the shadow's own file.
class DryFileSystem::ShadowReader : public ReadableFile {
 public:
  ShadowReader(DryFileSystem* owner, std::string path, std::shared_ptr<Shadow> shadow,
               std::unique_ptr<ReadableFile> file, std::uint64_t limit)
      : owner_(owner),
        path_(std::move(path)),
        shadow_(std::move(shadow)),
        file_(std::move(file)),
        limit_(limit) {}

  std::error_code Read(char* buffer, std::size_t size, std::size_t* read) override {
    std::error_code error = ReadAt(position_, buffer, size, read);
    position_ += *read;
    return error;
  }
  std::error_code ReadAt(std::uint64_t offset, char* buffer, std::size_t size,
                         std::size_t* read) override {
    *read = 0;
    if (!file_) {
      const std::string& bytes = shadow_->data;
      if (offset < bytes.size()) *read = std::min<std::uint64_t>(size, bytes.size() - offset);
      if (*read > 0) std::memcpy(buffer, bytes.data() + offset, *read);
      if (*read == 0 && size > 0 && shadow_->start_only && offset < shadow_->size) {
        owner_->NoteOwnFailure("a run reads back '" + path_ + "' past its first " +
                               std::to_string(bytes.size()) +
                               " bytes here, which are all the check kept of it");
        return Error(std::errc::file_too_large);
      }
      return {};
    }
    if (offset >= limit_) return {};
    return file_->ReadAt(offset, buffer, std::min<std::uint64_t>(size, limit_ - offset), read);
  }
  std::error_code Info(FileInfo* info) override {
    *info = shadow_->Info();
    return {};
  }

 private:
  DryFileSystem* owner_;
  std::string path_;
  std::shared_ptr<Shadow> shadow_;
  std::unique_ptr<ReadableFile> file_;
  std::uint64_t limit_;
  std::uint64_t position_ = 0;
};

// Writes into a shadow what is kept of the file: its bytes in memory, in a
// scratch file or nowhere, or a reference to a host's file it copies.
class DryFileSystem::Writer : public WritableFile {
 public:
  Writer(DryFileSystem* owner, std::shared_ptr<Shadow> shadow, std::string path)
      : owner_(owner), shadow_(std::move(shadow)), path_(std::move(path)) {}

  std::error_code Write(std::string_view data) override {
    Shadow& shadow = *shadow_;
    if (shadow.removed) return {};  // a handle keeps writing to a removed file
    if (spill_ && shadow.kind != Bytes::kScratch) spill_.reset();  // forgotten meanwhile
    if (spill_) {
      if (std::error_code error = spill_->Write(data)) {
        owner_->scratch_error_ = HostReason(error);
        if (!BackToMemory(data)) Drop(true);
      } else {
        owner_->scratch_written_ += data.size();
      }
    } else if (shadow.kind == Bytes::kMemory) {
      Keep(data);
    } else if (shadow.kind == Bytes::kHost) {
      Drop(false);  // bytes after a copy: not a copy any more
    }
    shadow.size += data.size();
    return {};
  }

  std::error_code CopyFrom(ReadableFile& source, std::size_t most, std::size_t* moved) override {
    *moved = 0;
    Shadow& shadow = *shadow_;
    auto* from = dynamic_cast<HostReader*>(&source);
    const bool fresh = from != nullptr && shadow.kind == Bytes::kMemory && shadow.size == 0 &&
                       from->position() == 0;
    const bool going_on = from != nullptr && shadow.kind == Bytes::kHost && shadow.copy &&
                          shadow.data == from->path() && from->position() == shadow.size;
    if (shadow.removed || (!fresh && !going_on)) return Error(std::errc::operation_not_supported);
    FileInfo info;
    if (std::error_code error = from->Info(&info)) return error;
    if (info.size > from->position()) {
      *moved =
          static_cast<std::size_t>(std::min<std::uint64_t>(most, info.size - from->position()));
    }
    if (*moved == 0) return {};
    from->Skip(*moved);
    if (fresh) {
      shadow.kind = Bytes::kHost;
      shadow.copy = true;
      shadow.data = from->path();
      shadow.source_id = info.id;
      shadow.source_modified = info.modified;
    }
    shadow.size += *moved;
    return {};
  }

  std::error_code Close() override {
    if (spill_) {
      const std::error_code error = spill_->Close();
      spill_.reset();
      if (error && shadow_->kind == Bytes::kScratch) Drop(true, error);
    }
    return {};
  }

 private:
  // Keeps data after the bytes in memory, or moves them all to a scratch
  // file, or keeps only their size.
  void Keep(std::string_view data) {
    Shadow& shadow = *shadow_;
    const Limits& limits = owner_->limits_;
    const std::uint64_t grown = shadow.size + data.size();
    const bool room = owner_->memory_used_ + data.size() <= limits.memory_bytes;
    const ReadBack read_back = owner_->ReadBackOf(path_);
    if (read_back != ReadBack::kNothing) shadow.read_back = true;
    if (read_back == ReadBack::kStart && grown > limits.start_bytes) {
      // The start is kept, and what comes after it only counted.
      if (shadow.size < limits.start_bytes && room) {
        Append(data.substr(0, limits.start_bytes - shadow.size), false);
      }
      shadow.start_only = true;
      return;
    }
    if (read_back == ReadBack::kNothing) {
      if (grown <= limits.other_file_bytes && room &&
          owner_->other_memory_used_ + data.size() <= limits.other_bytes) {
        Append(data, true);
      } else {
        Drop(false);
      }
      return;
    }
    if (grown > limits.read_back_file_bytes && ToScratch(data)) return;
    if (room) {
      Append(data, false);
    } else {
      Drop(true);
    }
  }

  void Append(std::string_view data, bool other) {
    Shadow& shadow = *shadow_;
    // A file that is read back after all takes its bytes off the other
    // files' budget.
    if (shadow.other && !other) owner_->other_memory_used_ -= shadow.data.size();
    if (other && !shadow.other && !shadow.data.empty()) {
      owner_->other_memory_used_ += shadow.data.size();
    }
    shadow.other = other;
    shadow.data.append(data);
    owner_->memory_used_ += data.size();
    if (other) owner_->other_memory_used_ += data.size();
  }

  // Moves the bytes so far and data to a new scratch file; false, with
  // nothing changed, when the scratch directory takes no more.
  bool ToScratch(std::string_view data) {
    if (owner_->scratch_directory_.empty()) return false;
    Shadow& shadow = *shadow_;
    const std::string path =
        JoinHostPath(owner_->scratch_directory_, std::to_string(++owner_->last_scratch_));
    std::error_code error = owner_->host_.CreateNew(path, &spill_, nullptr);
    if (!error) error = spill_->Write(shadow.data);
    if (!error) error = spill_->Write(data);
    if (error) {
      if (spill_) {
        spill_.reset();
        owner_->host_.Remove(path);
      }
      owner_->scratch_error_ = HostReason(error);
      return false;
    }
    owner_->scratch_written_ += shadow.data.size() + data.size();
    owner_->Forget(shadow);
    shadow.kind = Bytes::kScratch;
    shadow.data = path;
    return true;
  }

  // Takes the bytes so far out of a scratch file that took no more, and
  // data after them, into memory; false, with nothing changed, when there is
  // no room there.
  bool BackToMemory(std::string_view data) {
    Shadow& shadow = *shadow_;
    if (owner_->memory_used_ + shadow.size + data.size() > owner_->limits_.memory_bytes) {
      return false;
    }
    std::unique_ptr<ReadableFile> in;
    if (owner_->host_.OpenForReading(shadow.data, &in)) return false;
    std::string bytes(shadow.size, '\0');
    for (std::size_t done = 0; done < bytes.size();) {
      std::size_t read = 0;
      if (in->ReadAt(done, bytes.data() + done, bytes.size() - done, &read) || read == 0) {
        return false;
      }
      done += read;
    }
    in.reset();
    spill_.reset();
    owner_->Forget(shadow);
    shadow.kind = Bytes::kMemory;
    shadow.data = std::move(bytes);
    owner_->memory_used_ += shadow.data.size();
    Append(data, false);
    return true;
  }

  void Drop(bool foreseen, std::error_code error = {}) {
    if (error) owner_->scratch_error_ = HostReason(error);
    spill_.reset();
    Shadow& shadow = *shadow_;
    owner_->Forget(shadow);
    shadow.kind = Bytes::kDropped;
    shadow.copy = false;
    shadow.data.clear();
    shadow.foreseen = foreseen;
  }

  DryFileSystem* owner_;
  std::shared_ptr<Shadow> shadow_;
  std::string path_;
  std::unique_ptr<WritableFile> spill_;
};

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

// The directory that holds path; a root holds itself ("/", "C:/").
std::string DryFileSystem::ParentOf(const std::string& path) {
  const std::size_t root = RootLength(host_.Style(), path);
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash < root ? path.substr(0, root) : path.substr(0, std::max(slash, root));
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
    return (*shadow)->removed ? Error(std::errc::no_such_file_or_directory) : std::error_code();
  }
  FileInfo info;
  if (std::error_code error = host_.Stat(path, &info)) return error;
  if (info.is_directory) return Error(std::errc::is_a_directory);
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
  if (std::error_code error = host_.Stat(ParentOf(path), &parent)) return error;
  if (!parent.is_directory) return Error(std::errc::not_a_directory);
  // A read-only directory or file system takes no new file.
  if (std::error_code error = host_.CheckWritable(ParentOf(path))) return error;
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
  if (file != nullptr) *file = std::make_unique<Writer>(this, shadow, path);
  Place(path, std::move(shadow), over_host);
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
    if (std::error_code error = host_.RealPath(ParentOf(path), &parent)) return error;
    *real = JoinHostPath(parent, NameOf(path));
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
    *file = std::make_unique<HostReader>(std::move(host_file), path);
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
  *file = std::make_unique<ShadowReader>(this, path, shadow, std::move(held),
                                         shadow->copy ? shadow->size : kWhole);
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
  *file = std::make_unique<Writer>(this, shadows_[path], path);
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
