// The host's file system through POSIX calls: the one place on POSIX where
// the program's files are opened, read, written, renamed and locked. Every
// error is the errno of the failed call in the generic category; reads and
// writes that a signal interrupts are retried.
#ifndef ZORVI_HOST_POSIX_FILE_SYSTEM_H_
#define ZORVI_HOST_POSIX_FILE_SYSTEM_H_

#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "env/file_system.h"

namespace zorvi {

class PosixFileSystem : public FileSystem {
 public:
  std::error_code Stat(const std::string& path, FileInfo* info) override;
  std::error_code LinkStat(const std::string& path, FileInfo* info) override;
  std::error_code ReadLink(const std::string& path, std::string* target) override;
  std::error_code ListDirectory(const std::string& path, std::vector<std::string>* names) override;
  std::error_code RealPath(const std::string& path, std::string* real) override;
  std::error_code MakeAbsolute(const std::string& path, std::string* absolute) override;
  PathStyle Style() override;
  OtherOwner OwnerIfNotOurs(const FileInfo& info) override;
  std::error_code OpenForReading(const std::string& path,
                                 std::unique_ptr<ReadableFile>* file) override;
  std::error_code OpenForAppending(const std::string& path,
                                   std::unique_ptr<WritableFile>* file) override;
  std::error_code CreateNew(const std::string& path, std::unique_ptr<WritableFile>* file,
                            std::unique_ptr<FileLock>* lock) override;
  std::error_code CreateIfMissing(const std::string& path) override;
  std::error_code CheckWritable(const std::string& path) override;
  std::error_code Lock(const std::string& path, LockMode mode,
                       std::unique_ptr<FileLock>* lock) override;
  std::error_code Rename(const std::string& from, const std::string& to, RenameMode mode) override;
  std::error_code MakeDirectory(const std::string& path) override;
  std::error_code Remove(const std::string& path) override;
  std::error_code CopyAttributes(const std::string& path, const FileInfo& like,
                                 Attributes what) override;
};

}  // namespace zorvi

#endif  // ZORVI_HOST_POSIX_FILE_SYSTEM_H_
