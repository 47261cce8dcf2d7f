// The host's file system through the Win32 wide-character API: the one place
// in the Windows build where the program's files are opened, read, written,
// replaced and locked.
//
// Host paths are absolute with "/" between names: "C:/BBS/FILES/DLDIR42",
// or "//SERVER/SHARE/..." for a network share. Their bytes are code page 437
// and become UTF-16 through the code page 437 table. Every error is turned
// into the generic category as the POSIX host's errno would be: a file that
// another program holds open is errc::text_file_busy, a read-only file
// errc::permission_denied, a device name (CON, NUL, COM1...) no regular file
// (errc::operation_not_supported).
#ifndef ZORVI_HOST_WIN32_FILE_SYSTEM_H_
#define ZORVI_HOST_WIN32_FILE_SYSTEM_H_

#include <memory>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "env/file_system.h"

namespace zorvi {

class Win32FileSystem : public FileSystem {
 public:
  // A device name is there as a device.
  std::error_code Stat(const std::string& path, FileInfo* info) override;
  // A symbolic link or a junction is kSymbolicLink; a device name is there as
  // a device.
  std::error_code LinkStat(const std::string& path, FileInfo* info) override;
  // The target of a symbolic link or junction, in the host form when it is
  // absolute.
  std::error_code ReadLink(const std::string& path, std::string* target) override;
  std::error_code ListDirectory(const std::string& path, std::vector<std::string>* names) override;
  std::error_code RealPath(const std::string& path, std::string* real) override;
  std::error_code MakeAbsolute(const std::string& path, std::string* absolute) override;
  // Drives and shares; Windows ignores the letter case of every letter.
  PathStyle Style() override;
  OtherOwner OwnerIfNotOurs(const FileInfo& info) override;
  std::error_code OpenForReading(const std::string& path,
                                 std::unique_ptr<ReadableFile>* file) override;
  std::error_code OpenForAppending(const std::string& path,
                                   std::unique_ptr<WritableFile>* file) override;
  // A lock is held on a second handle of the new file.
  std::error_code CreateNew(const std::string& path, std::unique_ptr<WritableFile>* file,
                            std::unique_ptr<FileLock>* lock) override;
  std::error_code CreateIfMissing(const std::string& path) override;
  // A read-only attribute is permission_denied; a file that another program
  // has open without letting others replace it is text_file_busy.
  std::error_code CheckWritable(const std::string& path) override;
  // LockFileEx on a byte beyond the end of the lock file, without waiting;
  // a kCreate lock file is deleted through the lock's handle when the lock
  // is released.
  std::error_code Lock(const std::string& path, LockMode mode,
                       std::unique_ptr<FileLock>* lock) override;
  // Moves the file into place with MoveFileExW; a replaced target's
  // attributes and access rules (its DACL) pass to the new file. An open
  // target that lets others delete it steps aside first, as Windows does not
  // replace an open file. There is no rename in one step.
  std::error_code Rename(const std::string& from, const std::string& to, RenameMode mode) override;
  std::error_code MakeDirectory(const std::string& path) override;
  std::error_code Remove(const std::string& path) override;
  // Only the modification time: Rename keeps the replaced file's attributes
  // and rules, and a new file takes its folder's security.
  std::error_code CopyAttributes(const std::string& path, const FileInfo& like,
                                 Attributes what) override;

 private:
  // The roots of the volumes that refused the one-step rename.
  std::set<std::string> without_rename_over_;
};

// The generic error for a Win32 error code.
std::error_code ErrorFromWin32(unsigned long code);

}  // namespace zorvi

#endif  // ZORVI_HOST_WIN32_FILE_SYSTEM_H_
