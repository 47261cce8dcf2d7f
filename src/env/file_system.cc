// The directory call that a file system may go without, and the words of a
// file type.
#include "env/file_system.h"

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

}  // namespace zorvi
