// The defaults of the file system interface and the words of a file type.
#include "env/file_system.h"

namespace zorvi {

std::error_code FileSystem::MakeAbsolute(const std::string& path, std::string* absolute) {
  if (RootLength(path) > 0) {
    *absolute = path;
    return {};
  }
  std::string current;
  if (std::error_code error = CurrentDirectory(&current)) return error;
  *absolute = current + (current.ends_with('/') ? "" : "/") + path;
  return {};
}

std::string FileSystem::HostDriveRoot(char) { return {}; }

OtherOwner FileSystem::OwnerIfNotOurs(const FileInfo&) { return {}; }

std::error_code FileSystem::MakeDirectory(const std::string&) {
  return std::make_error_code(std::errc::operation_not_supported);
}

std::size_t FileSystem::RootLength(std::string_view path) { return path.starts_with('/') ? 1 : 0; }

std::error_code FileSystem::RenameAtomically(const std::string&, const std::string&, RenameMode) {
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
