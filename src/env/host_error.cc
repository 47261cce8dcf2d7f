// Host errors as error numbers and as words for a detail line.
#include "env/host_error.h"

#include <cerrno>
#include <cstdio>

namespace zorvi {

ErrorCode ErrorForHost(std::error_code error) {
  if (error.category() != std::generic_category()) return ErrorCode::kDeviceIoError;
#ifdef EDQUOT
  if (error.value() == EDQUOT) return ErrorCode::kDiskFull;
#endif
  switch (static_cast<std::errc>(error.value())) {
    case std::errc::no_such_file_or_directory:
      return ErrorCode::kFileNotFound;
    case std::errc::not_a_directory:
    case std::errc::too_many_symbolic_link_levels:
      return ErrorCode::kPathNotFound;
    case std::errc::permission_denied:
    case std::errc::operation_not_permitted:
    case std::errc::is_a_directory:
    case std::errc::file_exists:
    case std::errc::device_or_resource_busy:
    case std::errc::text_file_busy:
    case std::errc::cross_device_link:
    case std::errc::directory_not_empty:
    case std::errc::operation_not_supported:  // a FIFO, a device: no file to read
      return ErrorCode::kPathFileAccessError;
    case std::errc::no_space_on_device:
    case std::errc::file_too_large:
      return ErrorCode::kDiskFull;
    case std::errc::read_only_file_system:
    case std::errc::resource_unavailable_try_again:
      return ErrorCode::kPermissionDenied;
    case std::errc::io_error:
      return ErrorCode::kDeviceIoError;
    case std::errc::too_many_files_open:
    case std::errc::too_many_files_open_in_system:
      return ErrorCode::kTooManyFiles;
    case std::errc::filename_too_long:
    case std::errc::invalid_argument:
      return ErrorCode::kBadFileName;
    case std::errc::no_such_device:
    case std::errc::no_such_device_or_address:
      return ErrorCode::kDeviceUnavailable;
    default:
      break;
  }
  return ErrorCode::kDeviceIoError;
}

std::string HostReason(std::error_code error) {
  if (!error) return "no error";
  if (error.category() == std::generic_category()) {
#ifdef EDQUOT
    if (error.value() == EDQUOT) return "disk quota exceeded";
#endif
    switch (static_cast<std::errc>(error.value())) {
      case std::errc::no_such_file_or_directory:
        return "no such file";
      case std::errc::permission_denied:
        return "permission denied";
      case std::errc::operation_not_permitted:
        return "operation not permitted";
      case std::errc::no_space_on_device:
        return "no space left on the disk";
      case std::errc::file_too_large:
        return "file too large";
      case std::errc::read_only_file_system:
        return "read-only file system";
      case std::errc::io_error:
        return "input/output error";
      case std::errc::too_many_files_open:
      case std::errc::too_many_files_open_in_system:
        return "too many open files";
      case std::errc::filename_too_long:
        return "name too long";
      case std::errc::is_a_directory:
        return "is a directory";
      case std::errc::not_a_directory:
        return "a part of the path is not a directory";
      case std::errc::file_exists:
        return "the file already exists";
      case std::errc::too_many_symbolic_link_levels:
        return "a symbolic link is in the way";
      case std::errc::resource_unavailable_try_again:
        return "held by another process";
      case std::errc::cross_device_link:
        return "cannot move a file across file systems";
      case std::errc::operation_not_supported:
        return "not a regular file";
      case std::errc::interrupted:
        return "interrupted";
      case std::errc::device_or_resource_busy:
        return "the file is busy";
      case std::errc::text_file_busy:
        return "another program has the file open";
      default:
        break;
    }
  }
  std::string text = error.message();
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

std::string OpenFailureWords(FileSystem& fs, const std::string& host_path, std::error_code error) {
  FileInfo info;
  if (error == std::errc::operation_not_supported && !fs.Stat(host_path, &info)) {
    // A device name is no file at all, whatever device answers to it.
    if (info.type == FileType::kDeviceName) return "is " + FileTypeWords(info.type);
    return "is " + FileTypeWords(info.type) + " (not a regular file)";
  }
  return HostReason(error);
}

std::string RefusedTargetWords(FileSystem& fs, const std::string& target, std::error_code error) {
  FileInfo info;
  if (error != std::errc::permission_denied || fs.Stat(target, &info)) return HostReason(error);
  // A run as root leaves files of root's on a board that its user runs the
  // next night: the fix is the owner's, and the message says so.
  if (const OtherOwner owner = fs.OwnerIfNotOurs(info); owner.differs()) {
    // The path is quoted for a shell, so that the command does what it says
    // whatever the name holds.
    std::string quoted = "'";
    for (char c : target) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    quoted += "'";
    return "it belongs to " + owner.owner + ", and this run is " + owner.process_user +
           "'s: remove it, or give it to " + owner.process_user + " (as root: chown " +
           owner.process_user + " " + quoted + ")";
  }
  if ((info.mode & 0200) == 0) {
    char mode[8];
    std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(info.mode & 07777));
    return "it is read-only (mode " + std::string(mode) + ")";
  }
  return HostReason(error);
}

}  // namespace zorvi
