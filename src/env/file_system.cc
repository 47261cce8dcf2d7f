// The directory call that a file system may go without, and the words for
// file types and host errors as a user reads them in a detail line.
#include "env/file_system.h"

#include <cerrno>

namespace zorvi {

std::error_code FileSystem::MakeDirectory(const std::string&) {
  return std::make_error_code(std::errc::operation_not_supported);
}

std::string FileTypeWords(FileType type) {
  switch (type) {
    case FileType::kRegular:
      return "a regular file";
    case FileType::kDirectory:
      return "a directory";
    case FileType::kSymbolicLink:
      return "a symbolic link";
    case FileType::kFifo:
      return "a FIFO";
    case FileType::kCharacterDevice:
      return "a character device";
    case FileType::kBlockDevice:
      return "a block device";
    case FileType::kSocket:
      return "a socket";
    case FileType::kDeviceName:
      return "a Windows device name";
    case FileType::kOther:
      break;
  }
  return "a special file";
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

}  // namespace zorvi
