// The dry file system's handles: readers of a host's file and of a shadow,
// and the writer that keeps of a file what the run will read back.
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "env/dry_file_system.h"
#include "env/dry_shadow.h"
#include "env/host_error.h"

namespace zorvi {

using Bytes = DryFileSystem::Shadow::Bytes;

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
class DryFileSystem::ShadowReader : public PositionedReadableFile {
 public:
  ShadowReader(DryFileSystem* owner, std::string path, std::shared_ptr<Shadow> shadow,
               std::unique_ptr<ReadableFile> file, std::uint64_t limit)
      : owner_(owner),
        path_(std::move(path)),
        shadow_(std::move(shadow)),
        file_(std::move(file)),
        limit_(limit) {}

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
        return std::make_error_code(std::errc::file_too_large);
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
    if (shadow.removed || (!fresh && !going_on))
      return std::make_error_code(std::errc::operation_not_supported);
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

std::unique_ptr<ReadableFile> DryFileSystem::NewHostReader(std::unique_ptr<ReadableFile> file,
                                                           std::string path) {
  return std::make_unique<HostReader>(std::move(file), std::move(path));
}

std::unique_ptr<ReadableFile> DryFileSystem::NewShadowReader(std::string path,
                                                             std::shared_ptr<Shadow> shadow,
                                                             std::unique_ptr<ReadableFile> file,
                                                             std::uint64_t limit) {
  return std::make_unique<ShadowReader>(this, std::move(path), std::move(shadow), std::move(file),
                                        limit);
}

std::unique_ptr<WritableFile> DryFileSystem::NewWriter(std::shared_ptr<Shadow> shadow,
                                                       std::string path) {
  return std::make_unique<Writer>(this, std::move(shadow), std::move(path));
}

}  // namespace zorvi
