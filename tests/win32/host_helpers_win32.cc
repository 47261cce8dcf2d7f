// The test helpers through the Win32 wide-character API.
#include <windows.h>

#include <algorithm>
#include <utility>

#include "host/win32_file_system.h"
#include "host/win32_text.h"
#include "testing/host_helpers.h"

namespace zorvi {
namespace {

std::error_code LastError() { return ErrorFromWin32(GetLastError()); }

class HandleWriter : public WritableFile {
 public:
  explicit HandleWriter(HANDLE handle) : handle_(handle) {}
  ~HandleWriter() override {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
  }
  HandleWriter(const HandleWriter&) = delete;
  HandleWriter& operator=(const HandleWriter&) = delete;

  std::error_code Write(std::string_view data) override {
    while (!data.empty()) {
      const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(data.size(), 1 << 30));
      DWORD written = 0;
      if (!WriteFile(handle_, data.data(), chunk, &written, nullptr)) return LastError();
      if (written == 0) return std::make_error_code(std::errc::no_space_on_device);
      data.remove_prefix(written);
    }
    return {};
  }
  std::error_code Close() override {
    if (handle_ == INVALID_HANDLE_VALUE) return {};
    if (!CloseHandle(std::exchange(handle_, INVALID_HANDLE_VALUE))) return LastError();
    return {};
  }

 private:
  HANDLE handle_;
};

}  // namespace

std::error_code MakeSymbolicLink(const std::string& target, const std::string& path) {
  const DWORD attributes = GetFileAttributesW(WidePath(target).c_str());
  DWORD flags = SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE;
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    flags |= SYMBOLIC_LINK_FLAG_DIRECTORY;
  }
  if (!CreateSymbolicLinkW(WidePath(path).c_str(), WidePath(target).c_str(), flags)) {
    return LastError();
  }
  return {};
}

std::error_code MakeDirectory(const std::string& path) {
  if (!CreateDirectoryW(WidePath(path).c_str(), nullptr)) return LastError();
  return {};
}

std::error_code ChangeDirectory(const std::string& path) {
  if (!SetCurrentDirectoryW(WidePath(path).c_str())) return LastError();
  return {};
}

std::error_code OpenForWriting(const std::string& path, bool truncate,
                               std::unique_ptr<WritableFile>* file) {
  constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  HANDLE handle =
      CreateFileW(WidePath(path).c_str(), GENERIC_WRITE, kShareAll, nullptr,
                  truncate ? CREATE_ALWAYS : OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return LastError();
  *file = std::make_unique<HandleWriter>(handle);
  return {};
}

std::error_code SetReadOnly(const std::string& path, bool read_only) {
  const std::wstring wide = WidePath(path);
  const DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return LastError();
  const DWORD wanted =
      read_only ? attributes | FILE_ATTRIBUTE_READONLY : attributes & ~FILE_ATTRIBUTE_READONLY;
  if (!SetFileAttributesW(wide.c_str(), wanted == 0 ? FILE_ATTRIBUTE_NORMAL : wanted)) {
    return LastError();
  }
  return {};
}

}  // namespace zorvi
