// An output file that replaces its target whole or not at all.
//
// The bytes go through a buffer into a temporary file beside the target,
// named "." + the target's name + "." + a token of this run + ".zorvi-new",
// created new (never through a link) and held under an advisory lock until it
// has replaced its target or is gone. A leftover of a killed run has the same
// shape; it is removed only when its lock can be taken, so no live run ever
// loses a file it is writing (nothing else is ever removed). Complete writes
// every byte and closes the file; Replace then moves it over the target, with
// the target's permission bits and owner, or, for a new target, with those of
// a given file, else with the owner and group of its directory (where the
// process may set them: a run as root leaves no file of root's on a board
// that its user runs). Discard, and any failure, removes the temporary file
// and leaves the target as it was; nothing existing is ever opened for
// writing.
#ifndef ZORVI_DOSFS_OUTPUT_FILE_H_
#define ZORVI_DOSFS_OUTPUT_FILE_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

#include "dosfs/directory_cache.h"
#include "env/file_system.h"

namespace zorvi {

// What a replacement finds at its target: the file's state, or none, and a
// handle on that very file, opened when first asked for.
class FoundFile {
 public:
  FoundFile(FileSystem& fs, std::string path, const FileInfo* info)
      : fs_(fs), path_(std::move(path)), info_(info) {}
  // Null when nothing is there.
  const FileInfo* info() const { return info_; }
  // The name that the found file has now.
  const std::string& path() const { return path_; }
  // Null when it is no regular file or cannot be opened (error() then says
  // why).
  ReadableFile* Open();
  std::error_code error() const { return error_; }

 private:
  FileSystem& fs_;
  std::string path_;
  const FileInfo* info_;
  bool opened_ = false;
  std::unique_ptr<ReadableFile> file_;
  std::error_code error_;
};

// Why what a replacement finds at its target may not be replaced, or empty
// when it may.
using TargetJudge = std::function<std::string(FoundFile& found)>;

class OutputFile {
 public:
  // The bytes go out in blocks of kBufferSize until the file holds
  // kLongBufferSize bytes, then in blocks of kLongBufferSize: a short file
  // meets a full disk early, while it is written, and a long list costs few
  // system calls.
  static constexpr std::size_t kBufferSize = 64 * 1024;
  static constexpr std::size_t kLongBufferSize = 1024 * 1024;

  // The step that failed, so that the caller can say what went wrong.
  enum class Step { kNone, kCheckTarget, kCreate, kWrite, kClose, kPermissions, kRename };

  // Whose permission bits, owner and group the file gets: like's for a new
  // target only (a backup or colour list is never more readable than its
  // list), or like's always (a page follows its list's bits each time).
  enum class Like { kNewTarget, kAlways };

  // target is the host path to replace; when it exists it is the real path,
  // so that a symbolic link keeps pointing at the file it names.
  OutputFile(DirectoryCache& directories, std::string target, std::optional<FileInfo> like = {},
             Like use = Like::kNewTarget);
  ~OutputFile();  // discards unless replaced
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Whether a name is a temporary file of this shape for the target name,
  // or the target that a host set aside under it + ".old".
  static bool IsTemporaryFor(std::string_view entry, std::string_view target_name);
  // Whether a name is a temporary file of this shape for any target.
  static bool IsTemporaryName(std::string_view entry);

  // Checks that an existing target may be written, removes the target's
  // leftovers that no live run holds, and creates the temporary file.
  // Nothing is touched when the check fails.
  std::error_code Open();
  std::error_code Write(std::string_view bytes);
  // For bytes formed straight in the buffer: *room gets space for at least
  // size bytes (at most kBufferSize), the buffer written out first when it
  // has less; Advance(n) then keeps the n bytes formed there.
  std::error_code Reserve(std::size_t size, char** room) {
    if (capacity_ - used_ < size) return ReserveAfterFlush(size, room);
    *room = buffer_.get() + used_;
    return {};
  }
  void Advance(std::size_t size) { used_ += size; }
  // Appends up to most bytes of source inside the kernel, as
  // WritableFile::CopyFrom does; errc::operation_not_supported leaves the
  // file as it was and open, any other failure discards it.
  std::error_code CopyFrom(ReadableFile& source, std::size_t most, std::size_t* moved);
  // Writes the rest and closes the temporary file; discards on failure.
  std::error_code Complete();
  // Moves the completed file over the target; discards on failure. With a
  // judge, what is at the target when the file takes the name is judged
  // first; a refusal puts its words in *refusal, keeps the target as it is
  // and discards this file, and is no error.
  std::error_code Replace(const TargetJudge& judge = {}, std::string* refusal = nullptr);
  // Complete, then Replace.
  std::error_code Commit();
  // Closes and removes the temporary file; never fails.
  void Discard();

  Step failed_step() const { return failed_step_; }
  const std::string& temporary_path() const { return temporary_; }
  const std::string& target() const { return target_; }
  // The new file as it was when it took the target's name.
  const FileInfo& placed() const { return placed_; }

 private:
  std::error_code Flush();
  std::error_code ReserveAfterFlush(std::size_t size, char** room);
  std::error_code Fail(Step step, std::error_code error);
  void RemoveLeftovers();
  // Moves the file over the target once the judge allows what is there;
  // *refusal gets the judge's words when it does not.
  std::error_code PlaceJudged(const TargetJudge& judge, std::string* refusal);
  // Exchanges the names back after a refusal of what the exchange found.
  std::error_code SwapBack();
  // The bits, owner and group that the completed file is to get.
  std::error_code GivePermissions();

  DirectoryCache& directories_;
  FileSystem& fs_;
  std::string target_;
  std::optional<FileInfo> like_;
  Like use_ = Like::kNewTarget;
  std::string temporary_;
  bool target_exists_ = false;
  FileInfo target_info_;
  FileInfo placed_;
  bool created_ = false;
  bool completed_ = false;
  std::unique_ptr<WritableFile> file_;
  std::unique_ptr<FileLock> lock_;
  std::unique_ptr<char[]> buffer_;
  std::size_t capacity_ = 0;
  std::size_t used_ = 0;
  std::uint64_t written_ = 0;
  Step failed_step_ = Step::kNone;
};

}  // namespace zorvi

#endif  // ZORVI_DOSFS_OUTPUT_FILE_H_
