// An output file that replaces its target whole or not at all.
//
// The bytes go through a large buffer into a temporary file beside the target,
// named "." + the target's name + ".zorvi-new", so that a leftover one from a
// killed run is recognised and removed by the next run that replaces the same
// target (nothing else is ever removed). Commit moves the temporary file over
// the target with the target's permission bits and owner; Discard, and any
// failure, removes it and leaves the target as it was.
#ifndef ZORVI_DOSFS_OUTPUT_FILE_H_
#define ZORVI_DOSFS_OUTPUT_FILE_H_

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>

#include "env/file_system.h"

namespace zorvi {

class OutputFile {
 public:
  static constexpr std::size_t kBufferSize = 64 * 1024;

  // The step that failed, so that the caller can say what went wrong.
  enum class Step { kNone, kCheckTarget, kCreate, kWrite, kClose, kPermissions, kRename };

  // target is the host path to replace; when it exists it is the real path,
  // so that a symbolic link keeps pointing at the file it names.
  OutputFile(FileSystem& fs, std::string target);
  ~OutputFile();  // discards unless committed
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // The temporary file's path for a target.
  static std::string TemporaryPathFor(const std::string& target);

  // Checks that an existing target may be written and creates the temporary
  // file. Nothing is touched when the check fails.
  std::error_code Open();
  std::error_code Write(std::string_view bytes);
  // Writes the rest, closes and replaces the target; discards on failure.
  std::error_code Commit();
  // Closes and removes the temporary file; never fails.
  void Discard();

  Step failed_step() const { return failed_step_; }
  const std::string& temporary_path() const { return temporary_; }

 private:
  std::error_code Flush();
  std::error_code Fail(Step step, std::error_code error);

  FileSystem& fs_;
  std::string target_;
  std::string temporary_;
  bool target_exists_ = false;
  FileInfo target_info_;
  bool created_ = false;
  std::unique_ptr<WritableFile> file_;
  std::string buffer_;
  Step failed_step_ = Step::kNone;
};

}  // namespace zorvi

#endif  // ZORVI_DOSFS_OUTPUT_FILE_H_
