// A file system that reads the host's files and writes none of them, for a
// check: the run goes its whole way on it, and every file it creates,
// replaces, renames, removes or re-times lives only here, in memory, so that
// what the run reads back later (the work file, a list it wrote before) is
// what it would have read. Nothing reaches the host's disk, and no file time
// changes.
//
// A new file's bytes are kept in memory while it stays small and the kept
// bytes of all files stay within a budget, so a check never holds a board's
// lists in memory. Past that they go to a file in a scratch directory off the
// board, when one is given; without one (or when it cannot be written) only
// the size is kept, and reading the file back fails with "file too large".
// The lock of a board is taken shared, and only when its file exists.
#ifndef ZORVI_ENV_DRY_FILE_SYSTEM_H_
#define ZORVI_ENV_DRY_FILE_SYSTEM_H_

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "env/file_system.h"

namespace zorvi {

class DryFileSystem : public FileSystem {
 public:
  static constexpr std::uint64_t kKeptFileBytes = 1 << 20;
  static constexpr std::uint64_t kKeptBytesBudget = 16 << 20;

  // scratch_directory is a directory of host that nothing else uses, or
  // empty.
  explicit DryFileSystem(FileSystem& host, std::string scratch_directory = {});
  ~DryFileSystem() override;

  std::error_code Stat(const std::string& path, FileInfo* info) override;
  std::error_code ListDirectory(const std::string& path, std::vector<std::string>* names) override;
  std::error_code RealPath(const std::string& path, std::string* real) override;
  std::error_code CurrentDirectory(std::string* path) override;
  std::error_code MakeAbsolute(const std::string& path, std::string* absolute) override;
  std::string HostDriveRoot(char letter) override;
  std::size_t RootLength(std::string_view path) override;
  std::error_code OpenForReading(const std::string& path,
                                 std::unique_ptr<ReadableFile>* file) override;
  std::error_code OpenForWriting(const std::string& path, bool truncate,
                                 std::unique_ptr<WritableFile>* file) override;
  std::error_code OpenForAppending(const std::string& path,
                                   std::unique_ptr<WritableFile>* file) override;
  std::error_code CreateNew(const std::string& path, std::unique_ptr<WritableFile>* file) override;
  std::error_code CreateLocked(const std::string& path, std::unique_ptr<WritableFile>* file,
                               std::unique_ptr<FileLock>* lock) override;
  std::error_code TryLockExisting(const std::string& path,
                                  std::unique_ptr<FileLock>* lock) override;
  std::error_code LinkStat(const std::string& path, FileInfo* info) override;
  std::error_code ReadLink(const std::string& path, std::string* target) override;
  std::error_code CreateIfMissing(const std::string& path) override;
  std::error_code CheckWritable(const std::string& path) override;
  std::error_code Rename(const std::string& from, const std::string& to) override;
  std::error_code Remove(const std::string& path) override;
  std::error_code SetModified(const std::string& path, FileTime time) override;
  std::error_code CopyPermissions(const std::string& path, const FileInfo& like) override;
  std::error_code CopyModeAndGroup(const std::string& path, const FileInfo& like) override;
  std::error_code TryLock(const std::string& path, std::unique_ptr<FileLock>* lock) override;
  std::error_code TryLockShared(const std::string& path, std::unique_ptr<FileLock>* lock) override;

  // A file as the run left it here: its bytes (empty when not kept), its
  // size, or no value when the run removed it.
  struct Shadow;

 private:
  class Writer;
  class Reader;
  class ScratchReader;

  std::string ParentOf(const std::string& path);
  // The shadow at a path, or null when the host's file (or none) is there.
  Shadow* Find(const std::string& path);
  // Makes a shadow of the host's file at path, so it can be renamed or
  // re-timed here: it reads its bytes from the host's file.
  std::error_code ShadowOfHost(const std::string& path, Shadow** shadow);
  std::error_code NewFile(const std::string& path, std::unique_ptr<WritableFile>* file);
  void Forget(Shadow& shadow);

  FileSystem& host_;
  std::string scratch_directory_;
  std::uint64_t last_scratch_ = 0;
  std::map<std::string, std::shared_ptr<Shadow>> shadows_;
  // Files made here get identities of their own, on a device no host has.
  std::uint64_t last_inode_ = 0;
  std::shared_ptr<std::uint64_t> kept_bytes_;
};

}  // namespace zorvi

#endif  // ZORVI_ENV_DRY_FILE_SYSTEM_H_
