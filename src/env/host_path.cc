// Host paths as text, the same for every host.
#include "env/host_path.h"

namespace zorvi {

std::size_t RootLength(PathStyle style, std::string_view path) {
  if (!style.drive_letters) return path.starts_with('/') ? 1 : 0;
  if (path.size() >= 3 && path[1] == ':' && path[2] == '/') return 3;
  if (path.starts_with("//")) {
    const std::size_t server_end = path.find('/', 2);
    if (server_end == std::string_view::npos) return 0;
    const std::size_t share_end = path.find('/', server_end + 1);
    return share_end == std::string_view::npos ? path.size() : share_end + 1;
  }
  return 0;
}

std::string DriveRoot(PathStyle style, char letter) {
  if (!style.drive_letters) return {};
  return std::string{letter, ':', '/'};
}

std::string JoinHostPath(std::string_view directory, std::string_view name) {
  std::string path(directory);
  if (!path.ends_with('/')) path += '/';
  path += name;
  return path;
}

std::string HostParent(PathStyle style, std::string_view path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return ".";
  const std::size_t root = RootLength(style, path);
  return std::string(path.substr(0, slash < root ? root : slash));
}

std::string_view HostName(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace zorvi
