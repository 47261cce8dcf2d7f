// Win32 implementation of the host file system.
#include "host/win32_file_system.h"

#include <windows.h>
// These need windows.h first: the security of a replaced file, and the
// reparse data of a link.
#include <aclapi.h>
#include <winioctl.h>

#include <cstddef>
#include <cstring>
#include <set>
#include <utility>

#include "host/host.h"
#include "host/win32_replace.h"
#include "host/win32_text.h"

namespace zorvi {
namespace {

// Others may read, write, rename and delete a file the run has open, as on
// POSIX: the board's own programs are never locked out by a run.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Seconds from 1601-01-01 (FILETIME's start) to 1970-01-01.
constexpr std::int64_t kEpochDifferenceSeconds = 11'644'473'600;

std::error_code LastError() { return ErrorFromWin32(GetLastError()); }

FileTime FromFileTime(const FILETIME& time) {
  const std::int64_t ticks = static_cast<std::int64_t>(
      (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime);
  return FileTime{ticks / 10'000'000 - kEpochDifferenceSeconds, (ticks % 10'000'000) * 100};
}

FILETIME ToFileTime(FileTime time) {
  const std::uint64_t ticks = static_cast<std::uint64_t>(
      (time.seconds + kEpochDifferenceSeconds) * 10'000'000 + time.nanoseconds / 100);
  FILETIME result;
  result.dwLowDateTime = static_cast<DWORD>(ticks & 0xFFFFFFFFu);
  result.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
  return result;
}

void FillInfo(const BY_HANDLE_FILE_INFORMATION& data, FileInfo* info) {
  info->is_directory = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  info->type = info->is_directory ? FileType::kDirectory : FileType::kRegular;
  // The volume and the file's index on it name the file whatever its path.
  info->id = FileId{data.dwVolumeSerialNumber,
                    (static_cast<std::uint64_t>(data.nFileIndexHigh) << 32) | data.nFileIndexLow};
  info->size = (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
  info->modified = FromFileTime(data.ftLastWriteTime);
  // The read-only attribute is the only permission a Windows file carries
  // by itself; owner and group stay 0.
  info->mode = (data.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0 ? 0444 : 0666;
}

// A handle that is closed with its owner.
class Handle {
 public:
  explicit Handle(HANDLE handle = INVALID_HANDLE_VALUE) : handle_(handle) {}
  ~Handle() { Close(); }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;

  bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
  HANDLE get() const { return handle_; }
  void Reset(HANDLE handle) {
    Close();
    handle_ = handle;
  }
  HANDLE Release() { return std::exchange(handle_, INVALID_HANDLE_VALUE); }
  bool Close() {
    if (!valid()) return true;
    return CloseHandle(std::exchange(handle_, INVALID_HANDLE_VALUE)) != 0;
  }

 private:
  HANDLE handle_;
};

// A file open without FILE_SHARE_DELETE in another program cannot be
// replaced; the attribute says whether it is read-only instead.
std::error_code ClassifyAccessDenied(const std::string& path) {
  const DWORD attributes = GetFileAttributesW(WidePath(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return make_error_code(std::errc::permission_denied);
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return make_error_code(std::errc::is_a_directory);
  return make_error_code(std::errc::permission_denied);
}

char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Whether the last name of path is one that Windows keeps for a device in
// every folder: CON, PRN, AUX, NUL, COM0 to COM9 and LPT0 to LPT9 (also
// with a superscript digit), CONIN$ and CONOUT$, with any extension and
// blanks before it. Such a name is never opened: it would read the console
// or write to a port, on every Windows version alike.
bool IsDeviceName(std::string_view path) {
  std::string_view name = path.substr(path.find_last_of("/\\:") + 1);
  name = name.substr(0, name.find('.'));
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  std::string upper(name);
  for (char& c : upper) c = UpperAscii(c);
  if (upper == "CON" || upper == "PRN" || upper == "AUX" || upper == "NUL" || upper == "CONIN$" ||
      upper == "CONOUT$") {
    return true;
  }
  if (upper.size() != 4 || !(upper.starts_with("COM") || upper.starts_with("LPT"))) {
    // "COM¹" and "COM³" have no code page 437 byte.
    return upper.size() == 11 &&
           (upper.starts_with("COM<U+00B") || upper.starts_with("LPT<U+00B")) &&
           (upper[9] == '9' || upper[9] == '3') && upper[10] == '>';
  }
  // Byte FD is "²".
  return (upper[3] >= '0' && upper[3] <= '9') || upper[3] == '\xFD';
}

std::error_code DeviceNameError() { return make_error_code(std::errc::operation_not_supported); }

// CreateFileW for a file on a disk. A device name, and any other file that
// opens as no disk file, is refused as no regular file
// (errc::operation_not_supported).
HANDLE OpenDiskFile(const std::string& path, DWORD access, DWORD disposition, DWORD flags,
                    std::error_code* error) {
  if (IsDeviceName(path)) {
    *error = DeviceNameError();
    return INVALID_HANDLE_VALUE;
  }
  HANDLE handle =
      CreateFileW(WidePath(path).c_str(), access, kShareAll, nullptr, disposition, flags, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD code = GetLastError();
    *error = code == ERROR_ACCESS_DENIED ? ClassifyAccessDenied(path) : ErrorFromWin32(code);
    return handle;
  }
  if (GetFileType(handle) != FILE_TYPE_DISK) {
    CloseHandle(handle);
    *error = make_error_code(std::errc::operation_not_supported);
    return INVALID_HANDLE_VALUE;
  }
  *error = {};
  return handle;
}

// Opens path for its attributes only, following junctions and symbolic
// links; FILE_FLAG_BACKUP_SEMANTICS lets a directory open too.
HANDLE OpenForAttributes(const std::string& path, std::error_code* error) {
  return OpenDiskFile(path, FILE_READ_ATTRIBUTES, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, error);
}

std::error_code WriteAll(HANDLE handle, std::string_view data) {
  while (!data.empty()) {
    const DWORD chunk = data.size() > (1u << 30) ? (1u << 30) : static_cast<DWORD>(data.size());
    DWORD written = 0;
    if (!WriteFile(handle, data.data(), chunk, &written, nullptr)) return LastError();
    // A short write that reports no error means the disk took no more.
    if (written == 0) return make_error_code(std::errc::no_space_on_device);
    data.remove_prefix(written);
  }
  return {};
}

class Win32ReadableFile : public ReadableFile {
 public:
  explicit Win32ReadableFile(HANDLE handle) : handle_(handle) {}

  std::error_code Read(char* buffer, std::size_t size, std::size_t* read) override {
    *read = 0;
    DWORD got = 0;
    const DWORD want = size > (1u << 30) ? (1u << 30) : static_cast<DWORD>(size);
    if (!ReadFile(handle_.get(), buffer, want, &got, nullptr)) {
      if (GetLastError() == ERROR_HANDLE_EOF) return {};
      return LastError();
    }
    *read = got;
    return {};
  }

  std::error_code ReadAt(std::uint64_t offset, char* buffer, std::size_t size,
                         std::size_t* read) override {
    *read = 0;
    // A read with an offset moves a synchronous handle's position: it is
    // put back afterwards.
    LARGE_INTEGER zero{}, position{};
    if (!SetFilePointerEx(handle_.get(), zero, &position, FILE_CURRENT)) return LastError();
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset & 0xFFFFFFFFu);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD got = 0;
    const DWORD want = size > (1u << 30) ? (1u << 30) : static_cast<DWORD>(size);
    const bool ok = ReadFile(handle_.get(), buffer, want, &got, &at) != 0;
    const DWORD code = GetLastError();
    SetFilePointerEx(handle_.get(), position, nullptr, FILE_BEGIN);
    if (!ok && code != ERROR_HANDLE_EOF) return ErrorFromWin32(code);
    *read = ok ? got : 0;
    return {};
  }

  std::error_code Info(FileInfo* info) override {
    BY_HANDLE_FILE_INFORMATION data;
    if (!GetFileInformationByHandle(handle_.get(), &data)) return LastError();
    FillInfo(data, info);
    return {};
  }

 private:
  Handle handle_;
};

class Win32WritableFile : public WritableFile {
 public:
  explicit Win32WritableFile(HANDLE handle) : handle_(handle) {}

  std::error_code Write(std::string_view data) override {
    if (!handle_.valid()) return make_error_code(std::errc::bad_file_descriptor);
    return WriteAll(handle_.get(), data);
  }

  std::error_code Close() override {
    if (!handle_.valid()) return {};
    if (!handle_.Close()) return LastError();
    return {};
  }

 private:
  Handle handle_;
};

// The lock lives as long as the handle; the end of the process, in any way,
// closes the handle and so releases it.
class Win32FileLock : public FileLock {
 public:
  // With remove set, the locked file is deleted through the lock's own
  // handle before the lock goes, so the name never outlives the lock.
  Win32FileLock(HANDLE handle, bool remove) : handle_(handle), remove_(remove) {}
  ~Win32FileLock() override {
    if (!remove_) return;
    FILE_DISPOSITION_INFO dispose{TRUE};
    SetFileInformationByHandle(handle_.get(), FileDispositionInfo, &dispose, sizeof dispose);
  }

 private:
  Handle handle_;
  bool remove_;
};

// The byte that every lock of a run locks: beyond the end of any file, so a
// lock keeps no one from reading or writing the file itself.
OVERLAPPED LockedByte() {
  OVERLAPPED at{};
  at.Offset = 0xFFFFFFFEu;
  at.OffsetHigh = 0x7FFFFFFFu;
  return at;
}

// LockFileEx without waiting: errc::resource_unavailable_try_again when held.
// Locks the lock byte without waiting, alone or shared with other shared
// locks.
std::error_code LockNow(HANDLE handle, bool shared = false) {
  OVERLAPPED at = LockedByte();
  const DWORD flags = LOCKFILE_FAIL_IMMEDIATELY | (shared ? 0 : LOCKFILE_EXCLUSIVE_LOCK);
  if (LockFileEx(handle, flags, 0, 1, 0, &at)) {
    return {};
  }
  const DWORD code = GetLastError();
  return code == ERROR_LOCK_VIOLATION || code == ERROR_IO_PENDING
             ? make_error_code(std::errc::resource_unavailable_try_again)
             : ErrorFromWin32(code);
}

std::error_code IdentityOf(HANDLE handle, FileId* id) {
  BY_HANDLE_FILE_INFORMATION data;
  if (!GetFileInformationByHandle(handle, &data)) return ErrorFromWin32(GetLastError());
  FileInfo info;
  FillInfo(data, &info);
  *id = info.id;
  return {};
}

std::error_code OpenWritable(const std::string& path, DWORD disposition,
                             std::unique_ptr<WritableFile>* file) {
  std::error_code error;
  HANDLE handle = OpenDiskFile(path, GENERIC_WRITE, disposition, FILE_ATTRIBUTE_NORMAL, &error);
  if (error) return error;
  *file = std::make_unique<Win32WritableFile>(handle);
  return {};
}

// Windows' own paths: drives and shares, names in any letter case.
constexpr PathStyle kWindowsPaths{true, true};

std::size_t PathRootLength(std::string_view path) { return RootLength(kWindowsPaths, path); }

// Runs a call that fills a wide buffer and gives the length it wrote, the
// size it needs when the buffer is too small, or 0 on an error; then turns
// the path it gave into the host form.
template <typename Call>
std::error_code HostPathFrom(Call call, std::string* path);

// A path Windows gave, in the host form: "\\?\" taken off, "\\?\UNC\" made
// "//", "\" made "/", and no "/" at the end but after a drive's root.
std::error_code HostFormOf(std::wstring_view wide, std::string* path) {
  if (wide.starts_with(L"\\\\?\\UNC\\")) {
    wide.remove_prefix(8);
    *path = "//" + NarrowHostPath(wide);
  } else {
    if (wide.starts_with(L"\\\\?\\")) wide.remove_prefix(4);
    *path = NarrowHostPath(wide);
  }
  if (path->size() == 2 && (*path)[1] == ':') *path += '/';
  while (path->size() > PathRootLength(*path) && path->size() > 1 && path->back() == '/') {
    path->pop_back();
  }
  return {};
}

template <typename Call>
std::error_code HostPathFrom(Call call, std::string* path) {
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = call(buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) return LastError();
    if (length < buffer.size()) {
      buffer.resize(length);
      return HostFormOf(buffer, path);
    }
    buffer.resize(length + 1);
  }
}

}  // namespace

std::error_code ErrorFromWin32(unsigned long code) {
  switch (code) {
    case ERROR_SUCCESS:
      return {};
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
      return make_error_code(std::errc::no_such_file_or_directory);
    case ERROR_DIRECTORY:
      return make_error_code(std::errc::not_a_directory);
    case ERROR_ACCESS_DENIED:
    case ERROR_PRIVILEGE_NOT_HELD:
      return make_error_code(std::errc::permission_denied);
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_USER_MAPPED_FILE:
      return make_error_code(std::errc::text_file_busy);
    case ERROR_WRITE_PROTECT:
      return make_error_code(std::errc::read_only_file_system);
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return make_error_code(std::errc::no_space_on_device);
    case ERROR_FILE_TOO_LARGE:
      return make_error_code(std::errc::file_too_large);
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return make_error_code(std::errc::file_exists);
    case ERROR_TOO_MANY_OPEN_FILES:
      return make_error_code(std::errc::too_many_files_open);
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_BUFFER_OVERFLOW:
      return make_error_code(std::errc::filename_too_long);
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
      return make_error_code(std::errc::invalid_argument);
    case ERROR_DIR_NOT_EMPTY:
      return make_error_code(std::errc::directory_not_empty);
    case ERROR_NOT_SAME_DEVICE:
      return make_error_code(std::errc::cross_device_link);
    case ERROR_CANT_RESOLVE_FILENAME:
      return make_error_code(std::errc::too_many_symbolic_link_levels);
    case ERROR_NOT_READY:
    case ERROR_DEV_NOT_EXIST:
      return make_error_code(std::errc::no_such_device);
    default:
      return make_error_code(std::errc::io_error);
  }
}

namespace {

// A file that opens as no disk file (a pipe, a device under a name of its
// own) is there, but not as a file; its type says so, for a detail line.
std::error_code DeviceInfo(const std::string& path, FileInfo* info) {
  Handle handle(
      CreateFileW(WidePath(path).c_str(), 0, kShareAll, nullptr, OPEN_EXISTING, 0, nullptr));
  if (!handle.valid()) return LastError();
  *info = FileInfo{};
  const DWORD type = GetFileType(handle.get());
  info->type = type == FILE_TYPE_CHAR   ? FileType::kCharacterDevice
               : type == FILE_TYPE_PIPE ? FileType::kFifo
                                        : FileType::kOther;
  return {};
}

std::error_code StatWith(const std::string& path, DWORD flags, FileInfo* info) {
  std::error_code error;
  if (IsDeviceName(path)) {
    // There, in every folder, as a device: nothing of it is looked at.
    *info = FileInfo{};
    info->type = FileType::kDeviceName;
    return {};
  }
  Handle handle(OpenDiskFile(path, FILE_READ_ATTRIBUTES, OPEN_EXISTING,
                             FILE_FLAG_BACKUP_SEMANTICS | flags, &error));
  if (error == std::errc::operation_not_supported) return DeviceInfo(path, info);
  if (error) return error;
  BY_HANDLE_FILE_INFORMATION data;
  if (!GetFileInformationByHandle(handle.get(), &data)) return LastError();
  FillInfo(data, info);
  if ((flags & FILE_FLAG_OPEN_REPARSE_POINT) &&
      (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
    FILE_ATTRIBUTE_TAG_INFO tag{};
    if (GetFileInformationByHandleEx(handle.get(), FileAttributeTagInfo, &tag, sizeof tag) &&
        (tag.ReparseTag == IO_REPARSE_TAG_SYMLINK ||
         tag.ReparseTag == IO_REPARSE_TAG_MOUNT_POINT)) {
      info->type = FileType::kSymbolicLink;
    }
  }
  return {};
}

}  // namespace

std::error_code Win32FileSystem::Stat(const std::string& path, FileInfo* info) {
  return StatWith(path, 0, info);
}

std::error_code Win32FileSystem::LinkStat(const std::string& path, FileInfo* info) {
  return StatWith(path, FILE_FLAG_OPEN_REPARSE_POINT, info);
}

std::error_code Win32FileSystem::ReadLink(const std::string& path, std::string* target) {
  std::error_code error;
  Handle handle(OpenDiskFile(path, FILE_READ_ATTRIBUTES, OPEN_EXISTING,
                             FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, &error));
  if (error) return error;
  std::string data(MAXIMUM_REPARSE_DATA_BUFFER_SIZE, '\0');
  DWORD got = 0;
  if (!DeviceIoControl(handle.get(), FSCTL_GET_REPARSE_POINT, nullptr, 0, data.data(),
                       static_cast<DWORD>(data.size()), &got, nullptr)) {
    const DWORD code = GetLastError();
    return code == ERROR_NOT_A_REPARSE_POINT ? make_error_code(std::errc::invalid_argument)
                                             : ErrorFromWin32(code);
  }
  // A reparse record is tag (4 bytes), data length (2), unused (2), then
  // the offset and length in bytes of the substitute name (2 + 2) and of the
  // print name (2 + 2) in the path buffer; a symbolic link has 4 bytes of
  // flags before that buffer, a junction none.
  auto u16 = [&](std::size_t at) {
    return static_cast<std::size_t>(static_cast<unsigned char>(data[at])) |
           static_cast<std::size_t>(static_cast<unsigned char>(data[at + 1])) << 8;
  };
  auto u32 = [&](std::size_t at) { return u16(at) | u16(at + 2) << 16; };
  const std::size_t tag = u32(0);
  if (tag != IO_REPARSE_TAG_SYMLINK && tag != IO_REPARSE_TAG_MOUNT_POINT) {
    return make_error_code(std::errc::invalid_argument);
  }
  const std::size_t buffer = tag == IO_REPARSE_TAG_SYMLINK ? 20 : 16;
  std::size_t offset = u16(12), length = u16(14);  // the print name
  if (length == 0) offset = u16(8), length = u16(10);
  if (buffer + offset + length > got) return make_error_code(std::errc::io_error);
  std::wstring wide(length / 2, L'\0');
  for (std::size_t i = 0; i < wide.size(); ++i) {
    wide[i] = static_cast<wchar_t>(u16(buffer + offset + 2 * i));
  }
  // "\??\C:\..." is the substitute name's form of an absolute path.
  if (wide.starts_with(L"\\??\\")) wide.replace(0, 4, L"\\\\?\\");
  if (wide.starts_with(L"\\\\") || (wide.size() > 2 && wide[1] == L':')) {
    return HostFormOf(wide, target);
  }
  // A relative target stays relative.
  *target = NarrowHostPath(wide);
  return {};
}

std::error_code Win32FileSystem::ListDirectory(const std::string& path,
                                               std::vector<std::string>* names) {
  names->clear();
  std::wstring pattern = WidePath(path);
  if (!pattern.ends_with(L'\\')) pattern += L'\\';
  pattern += L'*';
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW(pattern.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) {
    const DWORD code = GetLastError();
    // An empty drive root has not even "." to give.
    return code == ERROR_FILE_NOT_FOUND ? std::error_code() : ErrorFromWin32(code);
  }
  do {
    std::wstring_view wide = found.cFileName;
    if (wide == L"." || wide == L"..") continue;
    // A name with a character outside code page 437 cannot be named by a
    // board, so it is not listed.
    std::string name;
    if (NarrowPath(wide, &name)) names->push_back(std::move(name));
  } while (FindNextFileW(search, &found));
  const DWORD code = GetLastError();
  FindClose(search);
  return code == ERROR_NO_MORE_FILES ? std::error_code() : ErrorFromWin32(code);
}

namespace {

// The real path from the file's path on its volume, for a Windows (and Wine)
// whose GetFinalPathNameByHandleW takes no path past 260 characters: the
// volume's root is the given path's own, when the file lies on that volume.
std::error_code RealPathOnItsVolume(HANDLE handle, const std::string& path, std::string* real) {
  const std::wstring wide = WidePath(path);
  std::wstring root(wide.size() + 1, L'\0');
  if (!GetVolumePathNameW(wide.c_str(), root.data(), static_cast<DWORD>(root.size()))) {
    return LastError();
  }
  root.resize(root.find(L'\0'));
  Handle root_handle(CreateFileW(root.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr,
                                 OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  BY_HANDLE_FILE_INFORMATION root_data;
  BY_HANDLE_FILE_INFORMATION data;
  if (!root_handle.valid() || !GetFileInformationByHandle(root_handle.get(), &root_data) ||
      !GetFileInformationByHandle(handle, &data)) {
    return LastError();
  }
  if (data.dwVolumeSerialNumber != root_data.dwVolumeSerialNumber) {
    return make_error_code(std::errc::filename_too_long);
  }
  // A name of at most 32767 characters.
  std::string buffer(sizeof(FILE_NAME_INFO) + 32768 * sizeof(wchar_t), '\0');
  auto* name = reinterpret_cast<FILE_NAME_INFO*>(buffer.data());
  if (!GetFileInformationByHandleEx(handle, FileNameInfo, name,
                                    static_cast<DWORD>(buffer.size()))) {
    return LastError();
  }
  std::wstring_view on_volume(name->FileName, name->FileNameLength / sizeof(wchar_t));
  while (!root.empty() && root.back() == L'\\') root.pop_back();
  return HostFormOf(root + std::wstring(on_volume), real);
}

// path split before its last name: "C:/BBS/" and "CON".
std::pair<std::string, std::string> SplitLastName(const std::string& path) {
  const std::size_t at = path.find_last_of("/\\:") + 1;
  return {path.substr(0, at), path.substr(at)};
}

}  // namespace

std::error_code Win32FileSystem::RealPath(const std::string& path, std::string* real) {
  if (IsDeviceName(path)) {
    // The folder's real path, and the name as it is.
    const auto [folder, name] = SplitLastName(path);
    std::string real_folder;
    if (std::error_code error = RealPath(folder.empty() ? "." : folder, &real_folder)) return error;
    *real = JoinHostPath(real_folder, name);
    return {};
  }
  std::error_code error;
  Handle handle(OpenForAttributes(path, &error));
  if (error) return error;
  DWORD refusal = ERROR_SUCCESS;
  error = HostPathFrom(
      [&](wchar_t* buffer, DWORD size) {
        const DWORD length = GetFinalPathNameByHandleW(handle.get(), buffer, size,
                                                       FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (length == 0) refusal = GetLastError();
        return length;
      },
      real);
  // Wine refuses a long path so, whatever the buffer.
  if (refusal != ERROR_MORE_DATA) return error;
  return RealPathOnItsVolume(handle.get(), path, real);
}

std::error_code Win32FileSystem::MakeAbsolute(const std::string& path, std::string* absolute) {
  if (path.empty()) {
    return HostPathFrom(
        [](wchar_t* buffer, DWORD size) { return GetCurrentDirectoryW(size, buffer); }, absolute);
  }
  if (IsDeviceName(path)) {
    // GetFullPathNameW would give the device ("\\.\CON"); the name is made
    // absolute in its folder, where it names no file.
    const auto [folder, name] = SplitLastName(path);
    std::string absolute_folder;
    if (std::error_code error = MakeAbsolute(folder.empty() ? "." : folder, &absolute_folder)) {
      return error;
    }
    *absolute = JoinHostPath(absolute_folder, name);
    return {};
  }
  // GetFullPathNameW knows the current directory of every drive ("D:LISTS")
  // and the current drive's root ("\BBS").
  const std::wstring wide = WidePath(path);
  return HostPathFrom(
      [&](wchar_t* buffer, DWORD size) {
        return GetFullPathNameW(wide.c_str(), size, buffer, nullptr);
      },
      absolute);
}

PathStyle Win32FileSystem::Style() { return kWindowsPaths; }

// The run judges a file by whether it may write it, not by its owner.
OtherOwner Win32FileSystem::OwnerIfNotOurs(const FileInfo&) { return {}; }

std::error_code Win32FileSystem::OpenForReading(const std::string& path,
                                                std::unique_ptr<ReadableFile>* file) {
  std::error_code error;
  HANDLE handle =
      OpenDiskFile(path, GENERIC_READ, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, &error);
  if (error) return error;
  *file = std::make_unique<Win32ReadableFile>(handle);
  return {};
}

std::error_code Win32FileSystem::CreateNew(const std::string& path,
                                           std::unique_ptr<WritableFile>* file,
                                           std::unique_ptr<FileLock>* lock) {
  // CREATE_NEW fails on any existing name, a symbolic link included.
  if (lock == nullptr) return OpenWritable(path, CREATE_NEW, file);
  std::error_code error;
  HANDLE writer = OpenDiskFile(path, GENERIC_WRITE, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, &error);
  if (error) return error;
  // The lock is on a handle of its own, which stays open after the writer
  // is closed and the file renamed (every handle shares deleting).
  HANDLE held = OpenDiskFile(path, GENERIC_READ, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, &error);
  if (!error) error = LockNow(held);
  if (error) {
    if (held != INVALID_HANDLE_VALUE) CloseHandle(held);
    CloseHandle(writer);
    DeleteFileW(WidePath(path).c_str());
    return error;
  }
  *file = std::make_unique<Win32WritableFile>(writer);
  *lock = std::make_unique<Win32FileLock>(held, false);
  return {};
}

std::error_code Win32FileSystem::CreateIfMissing(const std::string& path) {
  std::unique_ptr<WritableFile> file;
  std::error_code error = OpenWritable(path, CREATE_NEW, &file);
  if (error == std::errc::file_exists) return {};
  if (error) return error;
  return file->Close();
}

std::error_code Win32FileSystem::CheckWritable(const std::string& path) {
  if (IsDeviceName(path)) return DeviceNameError();
  const std::wstring wide = WidePath(path);
  const DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return LastError();
  // A folder's read-only attribute does not keep new files out; its security
  // decides when a file is made in it.
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return {};
  if (attributes & FILE_ATTRIBUTE_READONLY) return make_error_code(std::errc::permission_denied);
  // Replacing needs the right to write and to delete the file; a program
  // that holds it open without sharing those refuses this open.
  Handle handle(CreateFileW(wide.c_str(), GENERIC_WRITE | DELETE, kShareAll, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!handle.valid()) return LastError();
  return {};
}

namespace {

// FileRenameInfoEx, which the headers name only for Windows 10 1607 and
// later; its record is FILE_RENAME_INFO with Flags in place of
// ReplaceIfExists.
constexpr auto kFileRenameInfoEx = static_cast<FILE_INFO_BY_HANDLE_CLASS>(22);
constexpr DWORD kRenameReplaceIfExists = 0x1;
constexpr DWORD kRenamePosixSemantics = 0x2;

bool Exists(const std::wstring& path) {
  return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// A refused replacement: an open target is another program's file.
std::error_code ReplaceRefusal(DWORD code, const std::wstring& to) {
  if ((code == ERROR_ACCESS_DENIED || code == ERROR_SHARING_VIOLATION) && Exists(to)) {
    return make_error_code(std::errc::text_file_busy);
  }
  return ErrorFromWin32(code);
}

// FileCaseSensitiveInfo (Windows 10 1803 and later): whether a folder
// tells names apart by their letter case.
constexpr auto kFileCaseSensitiveInfo = static_cast<FILE_INFO_BY_HANDLE_CLASS>(23);
constexpr ULONG kCaseSensitiveFolder = 0x1;

// False only where Windows says the folder does not tell letter case apart;
// a Windows (or Wine) that cannot say is taken to.
bool MayTellLetterCaseApart(const std::wstring& folder) {
  Handle handle(CreateFileW(folder.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                            FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  ULONG flags = 0;
  if (!handle.valid() ||
      !GetFileInformationByHandleEx(handle.get(), kFileCaseSensitiveInfo, &flags, sizeof flags)) {
    return true;
  }
  return (flags & kCaseSensitiveFolder) != 0;
}

class Win32ReplaceSteps final : public ReplaceSteps {
 public:
  // without_rename_over holds the roots of the volumes that have refused
  // the one-step rename; it is not asked for there again.
  explicit Win32ReplaceSteps(std::set<std::string>& without_rename_over)
      : without_rename_over_(without_rename_over) {}

  std::error_code RenameOver(const std::string& from, const std::string& to) override {
    const std::string volume = to.substr(0, PathRootLength(to));
    if (without_rename_over_.count(volume) != 0) {
      return make_error_code(std::errc::operation_not_supported);
    }
    Handle handle(CreateFileW(WidePath(from).c_str(), DELETE | SYNCHRONIZE, kShareAll, nullptr,
                              OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!handle.valid()) return LastError();
    const std::wstring target = WidePath(to);
    const std::size_t name_at = offsetof(FILE_RENAME_INFO, FileName);
    std::string record(name_at + (target.size() + 1) * sizeof(wchar_t), '\0');
    auto* info = reinterpret_cast<FILE_RENAME_INFO*>(record.data());
    const DWORD flags = kRenameReplaceIfExists | kRenamePosixSemantics;
    std::memcpy(record.data(), &flags, sizeof flags);
    info->RootDirectory = nullptr;
    info->FileNameLength = static_cast<DWORD>(target.size() * sizeof(wchar_t));
    std::memcpy(record.data() + name_at, target.data(), target.size() * sizeof(wchar_t));
    if (SetFileInformationByHandle(handle.get(), kFileRenameInfoEx, info,
                                   static_cast<DWORD>(record.size()))) {
      return {};
    }
    const DWORD code = GetLastError();
    // An older Windows, a file system without it (FAT, a network share),
    // or Wine.
    if (code == ERROR_INVALID_PARAMETER || code == ERROR_NOT_SUPPORTED ||
        code == ERROR_INVALID_FUNCTION || code == ERROR_CALL_NOT_IMPLEMENTED ||
        code == ERROR_INVALID_LEVEL) {
      without_rename_over_.insert(volume);
      return make_error_code(std::errc::operation_not_supported);
    }
    return ReplaceRefusal(code, target);
  }

  std::error_code Move(const std::string& from, const std::string& to, bool replace) override {
    const std::wstring target = WidePath(to);
    const DWORD flags = MOVEFILE_WRITE_THROUGH | (replace ? MOVEFILE_REPLACE_EXISTING : 0);
    if (MoveFileExW(WidePath(from).c_str(), target.c_str(), flags)) return {};
    return ReplaceRefusal(GetLastError(), target);
  }

  bool HasNameTwin(const std::string& path) override {
    // The names that differ from the target's at most in their last
    // character, listed by Windows' own matching; a twin is one that
    // Windows takes for the target's without being it. (A search for the
    // name itself gives only the file of that very name.)
    const std::wstring wide = WidePath(path);
    const std::size_t name_at = wide.rfind(L'\\') + 1;
    const std::wstring name = wide.substr(name_at);
    if (name.empty() || !MayTellLetterCaseApart(wide.substr(0, name_at))) return false;
    std::wstring pattern = wide;
    pattern.back() = L'?';
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(pattern.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return false;
    bool twin = false;
    do {
      const int length = static_cast<int>(name.size());
      twin = name != found.cFileName &&
             CompareStringOrdinal(name.c_str(), length, found.cFileName, -1, TRUE) == CSTR_EQUAL;
    } while (!twin && FindNextFileW(search, &found));
    FindClose(search);
    return twin;
  }

  std::error_code Hold(const std::string& path) override {
    std::error_code error;
    held_.Close();
    HANDLE handle = OpenDiskFile(path, GENERIC_READ, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, &error);
    if (error) return error;
    held_.Reset(handle);
    if (LockNow(handle)) return make_error_code(std::errc::text_file_busy);
    return {};
  }

  void Release() override { held_.Close(); }

  std::error_code Delete(const std::string& path) override {
    if (!DeleteFileW(WidePath(path).c_str())) return LastError();
    return {};
  }

 private:
  std::set<std::string>& without_rename_over_;
  Handle held_;
};

}  // namespace

std::unique_ptr<ReplaceSteps> MakeWin32ReplaceSteps(std::set<std::string>& without_rename_over) {
  return std::make_unique<Win32ReplaceSteps>(without_rename_over);
}

std::error_code Win32FileSystem::Rename(const std::string& from, const std::string& to,
                                        RenameMode mode) {
  // Windows has no exchange, and MoveFileExW without replacing is no step
  // that another program cannot come between.
  if (mode != RenameMode::kReplace) return make_error_code(std::errc::operation_not_supported);
  if (IsDeviceName(from) || IsDeviceName(to)) return DeviceNameError();
  const std::wstring wide_from = WidePath(from);
  const std::wstring wide_to = WidePath(to);
  const DWORD attributes = GetFileAttributesW(wide_to.c_str());
  const bool replacing =
      attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
  if (replacing) {
    if (attributes & FILE_ATTRIBUTE_READONLY) return make_error_code(std::errc::permission_denied);
    // The new file takes the replaced one's access rules and, below, its
    // attributes: what ReplaceFileW promises, without its refusal of a new
    // file that another handle has open, nor Wine's loss of attributes.
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR security = nullptr;
    if (GetNamedSecurityInfoW(wide_to.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                              nullptr, &dacl, nullptr, &security) == ERROR_SUCCESS) {
      SetNamedSecurityInfoW(const_cast<wchar_t*>(wide_from.c_str()), SE_FILE_OBJECT,
                            DACL_SECURITY_INFORMATION, nullptr, nullptr, dacl, nullptr);
      LocalFree(security);
    }
  }
  Win32ReplaceSteps steps(without_rename_over_);
  if (std::error_code error = PutInPlace(steps, from, to)) return error;
  // The replaced file's hidden, system and archive attributes stay.
  constexpr DWORD kKept = FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                          FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
  if (replacing && (attributes & kKept) != 0) {
    SetFileAttributesW(wide_to.c_str(), attributes & kKept);
  }
  return {};
}

std::error_code Win32FileSystem::MakeDirectory(const std::string& path) {
  if (!CreateDirectoryW(WidePath(path).c_str(), nullptr)) return LastError();
  return {};
}

std::error_code Win32FileSystem::Remove(const std::string& path) {
  if (IsDeviceName(path)) return DeviceNameError();
  if (!DeleteFileW(WidePath(path).c_str())) return LastError();
  return {};
}

std::error_code Win32FileSystem::CopyAttributes(const std::string& path, const FileInfo& like,
                                                Attributes what) {
  // Nothing to do for the permissions: Rename keeps the replaced file's
  // attributes and rules, and a new file takes its folder's security.
  if (what != Attributes::kModified) return {};
  if (IsDeviceName(path)) return DeviceNameError();
  Handle handle(CreateFileW(WidePath(path).c_str(), FILE_WRITE_ATTRIBUTES, kShareAll, nullptr,
                            OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!handle.valid()) return LastError();
  const FILETIME modified = ToFileTime(like.modified);
  // The creation and access times stay.
  if (!SetFileTime(handle.get(), nullptr, nullptr, &modified)) return LastError();
  return {};
}

std::error_code Win32FileSystem::OpenForAppending(const std::string& path,
                                                  std::unique_ptr<WritableFile>* file) {
  // FILE_APPEND_DATA alone: every write goes to the end, as the board's own
  // appends do; a symbolic link is opened as itself, which holds no data.
  std::error_code error;
  HANDLE handle = OpenDiskFile(path, FILE_APPEND_DATA, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, &error);
  if (error) return error;
  *file = std::make_unique<Win32WritableFile>(handle);
  return {};
}

namespace {

// A lock on an existing file, never creating it or following a link; it
// never deletes the file.
std::error_code LockExisting(const std::string& path, bool shared,
                             std::unique_ptr<FileLock>* lock) {
  std::error_code error;
  Handle handle(OpenDiskFile(path, GENERIC_READ, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, &error));
  if (error) return error;
  if (std::error_code locked = LockNow(handle.get(), shared)) return locked;
  *lock = std::make_unique<Win32FileLock>(handle.Release(), false);
  return {};
}

// What LockBoard would answer for path now, holding nothing.
std::error_code ProbeLock(const std::string& path) {
  // The opens of LockBoard, without making the file.
  constexpr DWORD kFlags = FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT;
  std::error_code error;
  HANDLE opened =
      OpenDiskFile(path, GENERIC_READ | GENERIC_WRITE | DELETE, OPEN_EXISTING, kFlags, &error);
  if (error == std::errc::permission_denied) {
    opened = OpenDiskFile(path, GENERIC_READ, OPEN_EXISTING, kFlags, &error);
  }
  Handle handle(opened);
  if (error == std::errc::no_such_file_or_directory) {
    // A missing lock file is made by the run, in a folder that must be there.
    const std::size_t slash = path.find_last_of("/\\");
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    const DWORD attributes = GetFileAttributesW(WidePath(folder).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return LastError();
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
      return make_error_code(std::errc::not_a_directory);
    }
    return {};
  }
  // A file that refuses every open is being deleted or kept from this user:
  // LockBoard tries again for a while and then finds the board busy.
  if (error == std::errc::permission_denied) {
    return make_error_code(std::errc::resource_unavailable_try_again);
  }
  if (error) return error;
  BY_HANDLE_FILE_INFORMATION data;
  if (!GetFileInformationByHandle(handle.get(), &data)) return LastError();
  FileInfo info;
  FillInfo(data, &info);
  if (info.is_directory || (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
    return make_error_code(info.is_directory ? std::errc::is_a_directory
                                             : std::errc::operation_not_supported);
  }
  // A shared lock conflicts with a run's lock only, and goes with the
  // handle at once.
  return LockNow(handle.get(), true);
}

std::error_code LockBoard(const std::string& path, std::unique_ptr<FileLock>* lock) {
  // A run that ends deletes the lock file while it holds the lock; one that
  // opened the file just before may then hold a lock on a file that has no
  // name any more, so the name is checked after locking and the open made
  // again. A file being deleted refuses opens for that moment.
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::error_code error;
    constexpr DWORD kFlags = FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT;
    HANDLE handle =
        OpenDiskFile(path, GENERIC_READ | GENERIC_WRITE | DELETE, OPEN_ALWAYS, kFlags, &error);
    // A lock file that another user made may be only readable; LockFileEx
    // needs read or write access, not both.
    if (error == std::errc::permission_denied) {
      handle = OpenDiskFile(path, GENERIC_READ, OPEN_EXISTING, kFlags, &error);
    }
    if (error == std::errc::permission_denied || error == std::errc::no_such_file_or_directory) {
      Sleep(1);
      continue;
    }
    if (error) return error;
    Handle owned(handle);
    FileInfo info;
    BY_HANDLE_FILE_INFORMATION data;
    if (!GetFileInformationByHandle(handle, &data)) return LastError();
    FillInfo(data, &info);
    if (info.is_directory || (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
      return make_error_code(info.is_directory ? std::errc::is_a_directory
                                               : std::errc::operation_not_supported);
    }
    if (std::error_code locked = LockNow(handle)) return locked;
    std::error_code named_error;
    Handle named(OpenDiskFile(path, FILE_READ_ATTRIBUTES, OPEN_EXISTING,
                              FILE_FLAG_OPEN_REPARSE_POINT, &named_error));
    FileId named_id;
    if (!named_error && !IdentityOf(named.get(), &named_id) && named_id == info.id) {
      *lock = std::make_unique<Win32FileLock>(owned.Release(), true);
      return {};
    }
  }
  return make_error_code(std::errc::resource_unavailable_try_again);
}

}  // namespace

std::error_code Win32FileSystem::Lock(const std::string& path, LockMode mode,
                                      std::unique_ptr<FileLock>* lock) {
  switch (mode) {
    case LockMode::kExisting:
      return LockExisting(path, false, lock);
    case LockMode::kCreate:
      return LockBoard(path, lock);
    case LockMode::kProbe:
      break;
  }
  return ProbeLock(path);
}

std::string TemporaryFilesDirectory() {
  wchar_t wide[MAX_PATH + 1];
  const DWORD length = GetTempPathW(MAX_PATH + 1, wide);
  if (length == 0 || length > MAX_PATH) return ".";
  std::string path = NarrowHostPath(std::wstring_view(wide, length));
  while (path.size() > 3 && (path.back() == '\\' || path.back() == '/')) path.pop_back();
  return path;
}

std::error_code MakeTemporaryDirectory(const std::string& prefix, std::string* path) {
  for (unsigned attempt = 0; attempt < 1000; ++attempt) {
    const std::string candidate = prefix + std::to_string(GetCurrentProcessId()) + "-" +
                                  std::to_string(GetTickCount64() % 1000000) + "-" +
                                  std::to_string(attempt);
    if (CreateDirectoryW(WidePath(candidate).c_str(), nullptr)) {
      *path = candidate;
      return {};
    }
    if (GetLastError() != ERROR_ALREADY_EXISTS) return LastError();
  }
  return make_error_code(std::errc::file_exists);
}

std::error_code RemoveTree(const std::string& path) {
  const std::wstring wide = WidePath(path);
  const DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return LastError();
  if (attributes & FILE_ATTRIBUTE_READONLY) {
    SetFileAttributesW(wide.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
  }
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) && !(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
    Win32FileSystem fs;
    std::vector<std::string> names;
    if (std::error_code error = fs.ListDirectory(path, &names)) return error;
    for (const std::string& name : names) {
      if (std::error_code error = RemoveTree(JoinHostPath(path, name))) return error;
    }
  }
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
    if (!RemoveDirectoryW(wide.c_str())) return LastError();
  } else if (!DeleteFileW(wide.c_str())) {
    return LastError();
  }
  return {};
}

std::unique_ptr<FileSystem> NewHostFileSystem() { return std::make_unique<Win32FileSystem>(); }

}  // namespace zorvi
