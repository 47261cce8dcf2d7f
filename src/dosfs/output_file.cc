// Output files that replace their target whole: temporary names, leftovers,
// and the move over the target.
#include "dosfs/output_file.h"

#include <cstring>
#include <random>
#include <utility>

namespace zorvi {
namespace {

constexpr std::string_view kSuffix = ".zorvi-new";

// The start of path up to its last "/", that "/" included: the prefix of a
// name beside it.
std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

// Eight hexadecimal digits that no other run is likely to pick.
std::string Token() {
  static thread_local std::mt19937_64 random{std::random_device{}()};
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string token(8, '0');
  std::uint64_t bits = random();
  for (char& c : token) {
    c = kDigits[bits & 15];
    bits >>= 4;
  }
  return token;
}

}  // namespace

OutputFile::OutputFile(DirectoryCache& directories, std::string target,
                       std::optional<FileInfo> like, Like use)
    : directories_(directories),
      fs_(directories.fs()),
      target_(std::move(target)),
      like_(std::move(like)),
      use_(use) {}

OutputFile::~OutputFile() { Discard(); }

bool OutputFile::IsTemporaryFor(std::string_view entry, std::string_view target_name) {
  // ".NAME.zorvi-new" (an earlier version's) or ".NAME.TOKEN.zorvi-new";
  // either with ".old" after it is the old target that a host set aside
  // (see dosfs/set_aside.h).
  if (entry.ends_with(".zorvi-new.old")) entry.remove_suffix(4);
  if (entry.size() < target_name.size() + 1 + kSuffix.size() || entry[0] != '.') return false;
  entry.remove_prefix(1);
  if (!entry.starts_with(target_name) || !entry.ends_with(kSuffix)) return false;
  entry.remove_prefix(target_name.size());
  entry.remove_suffix(kSuffix.size());
  if (entry.empty()) return true;
  if (entry.size() < 2 || entry[0] != '.') return false;
  for (char c : entry.substr(1)) {
    const bool alnum = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (!alnum) return false;
  }
  return true;
}

bool OutputFile::IsTemporaryName(std::string_view entry) {
  if (entry.size() < 2 || entry[0] != '.') return false;
  // The name of the target is whatever comes before the token, if any.
  for (std::size_t dot = entry.find('.', 1); dot != std::string_view::npos;
       dot = entry.find('.', dot + 1)) {
    if (IsTemporaryFor(entry, entry.substr(1, dot - 1))) return true;
  }
  return false;
}

std::error_code OutputFile::Fail(Step step, std::error_code error) {
  failed_step_ = step;
  Discard();
  return error;
}

void OutputFile::RemoveLeftovers() {
  const std::string directory = DirectoryOf(target_);
  const std::string name(HostName(target_));
  for (const std::string& entry :
       directories_.NamesStartingWith(directory.empty() ? "." : directory, "." + name + ".")) {
    if (!IsTemporaryFor(entry, name)) continue;
    const std::string path = directory + entry;
    FileInfo info;
    if (fs_.LinkStat(path, &info) || info.type != FileType::kRegular) continue;
    // A run that is still writing it holds its lock.
    std::unique_ptr<FileLock> held;
    if (fs_.Lock(path, LockMode::kExisting, &held)) continue;
    if (!fs_.Remove(path)) directories_.NoteRemoved(path);
  }
}

std::error_code OutputFile::Open() {
  FileInfo info;
  std::error_code missing = fs_.Stat(target_, &info);
  if (!missing) {
    if (info.is_directory)
      return Fail(Step::kCheckTarget, make_error_code(std::errc::is_a_directory));
    if (std::error_code error = fs_.CheckWritable(target_)) return Fail(Step::kCheckTarget, error);
    // An existing file keeps its permissions; a FIFO, device or socket in
    // its place gives the new file none of its bits (often all of them).
    target_exists_ = info.type == FileType::kRegular;
    target_info_ = info;
  } else if (missing != std::errc::no_such_file_or_directory) {
    return Fail(Step::kCheckTarget, missing);
  }
  RemoveLeftovers();
  const std::string stem = DirectoryOf(target_) + "." + std::string(HostName(target_)) + ".";
  std::error_code error;
  for (int attempt = 0; attempt < 10; ++attempt) {
    temporary_ = stem + Token() + std::string(kSuffix);
    error = fs_.CreateNew(temporary_, &file_, &lock_);
    if (error != std::errc::file_exists) break;
  }
  if (error) {
    file_.reset();
    lock_.reset();
    failed_step_ = Step::kCreate;
    return error;
  }
  created_ = true;
  directories_.NoteCreated(temporary_);
  buffer_ = std::make_unique_for_overwrite<char[]>(kBufferSize);
  capacity_ = kBufferSize;
  used_ = 0;
  written_ = 0;
  return {};
}

std::error_code OutputFile::Flush() {
  if (used_ == 0) return {};
  std::error_code error = file_->Write(std::string_view(buffer_.get(), used_));
  written_ += used_;
  used_ = 0;
  if (!error && capacity_ < kLongBufferSize && written_ >= kLongBufferSize) {
    buffer_ = std::make_unique_for_overwrite<char[]>(kLongBufferSize);
    capacity_ = kLongBufferSize;
  }
  return error;
}

std::error_code OutputFile::Write(std::string_view bytes) {
  if (!file_) return make_error_code(std::errc::bad_file_descriptor);
  if (used_ + bytes.size() > capacity_) {
    if (std::error_code error = Flush()) return Fail(Step::kWrite, error);
    if (bytes.size() >= capacity_) {
      if (std::error_code error = file_->Write(bytes)) return Fail(Step::kWrite, error);
      written_ += bytes.size();
      return {};
    }
  }
  std::memcpy(buffer_.get() + used_, bytes.data(), bytes.size());
  used_ += bytes.size();
  return {};
}

std::error_code OutputFile::CopyFrom(ReadableFile& source, std::size_t most, std::size_t* moved) {
  *moved = 0;
  if (!file_) return make_error_code(std::errc::bad_file_descriptor);
  if (std::error_code error = Flush()) return Fail(Step::kWrite, error);
  std::error_code error = file_->CopyFrom(source, most, moved);
  if (error == std::errc::operation_not_supported) return error;
  if (error) return Fail(Step::kWrite, error);
  written_ += *moved;
  return {};
}

std::error_code OutputFile::ReserveAfterFlush(std::size_t size, char** room) {
  *room = nullptr;
  if (!file_) return make_error_code(std::errc::bad_file_descriptor);
  if (size > kBufferSize) return make_error_code(std::errc::invalid_argument);
  if (std::error_code error = Flush()) return Fail(Step::kWrite, error);
  *room = buffer_.get();
  return {};
}

std::error_code OutputFile::Complete() {
  if (completed_) return {};
  if (!file_) return make_error_code(std::errc::bad_file_descriptor);
  if (std::error_code error = Flush()) return Fail(Step::kWrite, error);
  std::error_code closed = file_->Close();
  file_.reset();
  if (closed) return Fail(Step::kClose, closed);
  completed_ = true;
  return {};
}

ReadableFile* FoundFile::Open() {
  if (!opened_) {
    opened_ = true;
    if (info_ != nullptr && info_->type == FileType::kRegular) {
      error_ = fs_.OpenForReading(path_, &file_);
      if (error_) file_.reset();
    }
  }
  return file_.get();
}

std::error_code OutputFile::SwapBack() {
  if (std::error_code error = fs_.Rename(temporary_, target_, RenameMode::kExchange)) {
    // The refused file keeps the temporary name rather than be removed.
    created_ = false;
    return error;
  }
  return {};
}

std::error_code OutputFile::PlaceJudged(const TargetJudge& judge, std::string* refusal) {
  // A target made or replaced again and again between the looks is given up on.
  for (int look = 0; look < 3; ++look) {
    FileInfo before;
    const std::error_code missing = fs_.LinkStat(target_, &before);
    if (missing && missing != std::errc::no_such_file_or_directory) return missing;
    {
      FoundFile found(fs_, target_, missing ? nullptr : &before);
      *refusal = judge(found);
    }
    if (!refusal->empty()) return {};
    if (missing) {
      std::error_code error = fs_.Rename(temporary_, target_, RenameMode::kNoReplace);
      if (error == std::errc::file_exists) continue;  // made meanwhile: look again
      if (error == std::errc::operation_not_supported)
        return fs_.Rename(temporary_, target_, RenameMode::kReplace);
      return error;
    }
    std::error_code error = fs_.Rename(temporary_, target_, RenameMode::kExchange);
    if (error == std::errc::operation_not_supported)
      return fs_.Rename(temporary_, target_, RenameMode::kReplace);
    if (error == std::errc::no_such_file_or_directory) continue;  // gone meanwhile
    if (error) return error;
    // The temporary name now holds what had the target's name.
    FileInfo found_info;
    if (std::error_code looked = fs_.LinkStat(temporary_, &found_info)) {
      if (std::error_code back = SwapBack()) return back;
      return looked;
    }
    // The exchange itself changes the file's status-change time.
    const bool judged = found_info.id == before.id && found_info.size == before.size &&
                        found_info.modified == before.modified;
    if (!judged) {
      try {
        FoundFile found(fs_, temporary_, &found_info);
        *refusal = judge(found);
      } catch (...) {
        SwapBack();
        throw;
      }
      if (!refusal->empty()) return SwapBack();
    }
    // The replaced file loses this name; other names it has keep it. One
    // that cannot be removed is a leftover that no run holds, which the next
    // run that writes the target removes.
    fs_.Remove(temporary_);
    return {};
  }
  return make_error_code(std::errc::resource_unavailable_try_again);
}

std::error_code OutputFile::Replace(const TargetJudge& judge, std::string* refusal) {
  if (refusal != nullptr) refusal->clear();
  if (!completed_) return make_error_code(std::errc::bad_file_descriptor);
  if (std::error_code error = GivePermissions()) return Fail(Step::kPermissions, error);
  // Only this run knows the temporary name, so this is the new file.
  if (std::error_code error = fs_.LinkStat(temporary_, &placed_)) {
    return Fail(Step::kRename, error);
  }
  if (judge) {
    std::string why;
    if (std::error_code error = PlaceJudged(judge, &why)) return Fail(Step::kRename, error);
    if (!why.empty()) {
      if (refusal != nullptr) *refusal = why;
      Discard();
      return {};
    }
  } else if (std::error_code error = fs_.Rename(temporary_, target_, RenameMode::kReplace)) {
    return Fail(Step::kRename, error);
  }
  created_ = false;  // it is the target now
  completed_ = false;
  lock_.reset();
  directories_.NoteRemoved(temporary_);
  directories_.NoteCreated(target_);
  return {};
}

std::error_code OutputFile::GivePermissions() {
  if (like_ && (use_ == Like::kAlways || !target_exists_)) {
    return fs_.CopyAttributes(temporary_, *like_, Attributes::kPermissions);
  }
  if (target_exists_) return fs_.CopyAttributes(temporary_, target_info_, Attributes::kPermissions);
  // A new file keeps the bits it was made with and takes its directory's
  // owner and group.
  FileInfo made;
  FileInfo directory;
  if (fs_.Stat(temporary_, &made) || fs_.Stat(HostParent(fs_.Style(), target_), &directory)) {
    return {};
  }
  made.owner = directory.owner;
  made.group = directory.group;
  return fs_.CopyAttributes(temporary_, made, Attributes::kPermissions);
}

std::error_code OutputFile::Commit() {
  if (std::error_code error = Complete()) return error;
  return Replace();
}

void OutputFile::Discard() {
  if (file_) {
    file_->Close();
    file_.reset();
  }
  // Only the temporary file that this object created is ever removed.
  if (created_ && !fs_.Remove(temporary_)) directories_.NoteRemoved(temporary_);
  created_ = false;
  completed_ = false;
  lock_.reset();
}

}  // namespace zorvi
