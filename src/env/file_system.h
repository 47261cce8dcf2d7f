// The host's file system as the rest of the program sees it: plain operations
// on host paths ("/"-separated, absolute; see env/host_path.h), each reporting
// a std::error_code of the generic category (std::errc), and only the calls
// that the board's code makes. There are two hosts, each with one
// implementation in src/host/ (posix_file_system.cc and win32_file_system.cc,
// made by NewHostFileSystem), the only code that talks to the operating
// system; a check runs on DryFileSystem (env/dry_file_system.h), which wraps
// the host's and writes nothing on the board; tests put an in-memory file
// system or a fault-injecting wrapper in their place (tests/testing/).
#ifndef ZORVI_ENV_FILE_SYSTEM_H_
#define ZORVI_ENV_FILE_SYSTEM_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "env/host_path.h"

namespace zorvi {

struct FileTime {
  std::int64_t seconds = 0;
  std::int64_t nanoseconds = 0;
  bool operator==(const FileTime&) const = default;
};

// What a directory entry is; only a regular file is ever read or written.
enum class FileType {
  kRegular,
  kDirectory,
  kSymbolicLink,  // only LinkStat reports it
  kFifo,
  kCharacterDevice,
  kBlockDevice,
  kSocket,
  // A name that Windows keeps for a device in every folder (CON, NUL,
  // COM1.TXT...): there is no file by it to look at, and none is opened.
  kDeviceName,
  kOther,
};

// "a FIFO", "a character device", ... for a detail line.
std::string FileTypeWords(FileType type);

// Which file a name leads to: two names are the same file exactly when their
// identities are equal (hard links included), whatever their paths.
struct FileId {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  bool operator==(const FileId&) const = default;
};

struct FileInfo {
  bool is_directory = false;
  FileType type = FileType::kRegular;
  FileId id;
  std::uint64_t size = 0;
  FileTime modified;
  // When the file's bytes or attributes last changed, as the host sets it
  // (no program can set it back); zero where the host keeps none.
  FileTime changed;
  std::uint32_t mode = 0644;  // permission bits
  std::uint32_t owner = 0;
  std::uint32_t group = 0;
};

// A lease on an open file: while it is held, no other handle holds the file
// open for writing, and an open of the file for writing (or a truncation)
// waits until it is released. It is held for an instant only, to learn that
// nobody writes the file and to do what must be done while nobody can.
enum class LeaseMode {
  kTake,     // take it; errc::resource_unavailable_try_again while another
             // handle holds the file open for writing
  kRelease,  // give it up (nothing happens when none is held)
};

class ReadableFile {
 public:
  virtual ~ReadableFile() = default;
  // Reads up to size bytes at the current position; *read is 0 at the end.
  virtual std::error_code Read(char* buffer, std::size_t size, std::size_t* read) = 0;
  // Reads up to size bytes at offset, leaving the current position alone.
  virtual std::error_code ReadAt(std::uint64_t offset, char* buffer, std::size_t size,
                                 std::size_t* read) = 0;
  virtual std::error_code Info(FileInfo* info) = 0;
  // Takes or releases a lease on the file. errc::operation_not_supported
  // (the default) or another error where the host or its file system gives
  // none (a network file system, a file of another owner); callers then do
  // without.
  virtual std::error_code Lease(LeaseMode mode) {
    (void)mode;
    return std::make_error_code(std::errc::operation_not_supported);
  }
};

// A file that reads through ReadAt alone: Read reads at a position of its
// own and moves it on past what was read.
class PositionedReadableFile : public ReadableFile {
 public:
  std::error_code Read(char* buffer, std::size_t size, std::size_t* read) final {
    const std::error_code error = ReadAt(position_, buffer, size, read);
    position_ += *read;
    return error;
  }

 private:
  std::uint64_t position_ = 0;
};

class WritableFile {
 public:
  virtual ~WritableFile() = default;
  // Writes all of data or fails; a partial write is an error (no space).
  virtual std::error_code Write(std::string_view data) = 0;
  // Appends up to most bytes of source, from its position, inside the kernel
  // where the host can; *moved is how many (0 at the end of source).
  // errc::operation_not_supported, with nothing moved, when the host cannot:
  // the caller then copies through a buffer.
  virtual std::error_code CopyFrom(ReadableFile& source, std::size_t most, std::size_t* moved) {
    (void)source;
    (void)most;
    *moved = 0;
    return std::make_error_code(std::errc::operation_not_supported);
  }
  virtual std::error_code Close() = 0;
};

// What Rename does with a file at its destination.
enum class RenameMode {
  // Moves from over to in one step where the host can. A host that cannot
  // rename over an open file (Windows without its one-step rename) may move
  // to aside first, to from + ".old", and remove it once from has its name;
  // a process ended between the two leaves it there (see dosfs/set_aside.h).
  kReplace,
  // The rest are renames in one step that no other program can come
  // between, errc::operation_not_supported where the host or the file
  // system has none.
  kExchange,   // there must be one (errc::no_such_file_or_directory
               // otherwise): the two names swap their files
  kNoReplace,  // there must be none: errc::file_exists otherwise
};

// Held while the run owns the board; released when destroyed or when the
// process ends in any way.
class FileLock {
 public:
  virtual ~FileLock() = default;
};

// Which advisory lock Lock takes. Every lock is taken without waiting:
// errc::resource_unavailable_try_again while another process holds it.
enum class LockMode {
  // On an existing file, never creating it or following a symbolic link;
  // the file stays when the lock is released.
  kExisting,
  // On the file at path, created when missing, never through a symbolic
  // link, and removed again when the lock is released. A lock is only given
  // on the file that path still names once it is locked, so a run that
  // removes it never leaves another run holding a lock on a file that is
  // gone.
  kCreate,
  // What kCreate would answer now, found out without creating the file or
  // holding any lock once the call returns: the error kCreate would meet (a
  // directory, no regular file, a symbolic link, a file or directory the
  // process may not write), errc::resource_unavailable_try_again when
  // another process holds the lock, and no error when kCreate would give it,
  // also when the file is missing and could be created. No lock is given.
  kProbe,
};

// Which of a file's attributes CopyAttributes gives it.
enum class Attributes {
  kModified,     // the modification time
  kPermissions,  // the permission bits, and the owner and group where the
                 // process may set them (failing to set the owner is no
                 // error)
};

// The owner of a file and the user the process runs as, by name where the
// host has names ("root", "bbs"), when the two differ.
struct OtherOwner {
  std::string owner;
  std::string process_user;
  bool differs() const { return !owner.empty(); }
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // Follows symbolic links.
  virtual std::error_code Stat(const std::string& path, FileInfo* info) = 0;
  // Like Stat, but a symbolic link is reported as itself (kSymbolicLink).
  virtual std::error_code LinkStat(const std::string& path, FileInfo* info) = 0;
  // The target of a symbolic link, as stored in the link.
  virtual std::error_code ReadLink(const std::string& path, std::string* target) = 0;
  // The names in a directory, without "." and "..".
  virtual std::error_code ListDirectory(const std::string& path,
                                        std::vector<std::string>* names) = 0;
  // The path with every symbolic link, "." and ".." resolved; the file must exist.
  virtual std::error_code RealPath(const std::string& path, std::string* real) = 0;
  // A path the operator gave, relative to the current directory or not, as
  // an absolute host path; the empty path is the current directory itself.
  virtual std::error_code MakeAbsolute(const std::string& path, std::string* absolute) = 0;
  // How the host's paths are spelt and found (see env/host_path.h).
  virtual PathStyle Style() = 0;
  // Whose the file that Stat described is, when it is not the process's own
  // user's: then a file the process may not replace is in another user's
  // hands. Nothing where files have no owners.
  virtual OtherOwner OwnerIfNotOurs(const FileInfo& info) = 0;

  // Opens a regular file for reading without ever waiting in the open (a
  // FIFO or a device does not block it). A directory gives
  // errc::is_a_directory; a FIFO, device, socket or anything else that is no
  // regular file gives errc::operation_not_supported (Stat tells which).
  virtual std::error_code OpenForReading(const std::string& path,
                                         std::unique_ptr<ReadableFile>* file) = 0;
  // Opens an existing file to add bytes at its end, as the board itself adds
  // an entry to a list; never follows a symbolic link.
  virtual std::error_code OpenForAppending(const std::string& path,
                                           std::unique_ptr<WritableFile>* file) = 0;
  // Creates a file that must not exist yet; never follows a symbolic link.
  // With lock, holds an advisory lock on it from before the first byte until
  // *lock is destroyed, also after the file is closed and renamed: a
  // leftover of a run that is still alive can thus be told from one of a
  // dead run.
  virtual std::error_code CreateNew(const std::string& path, std::unique_ptr<WritableFile>* file,
                                    std::unique_ptr<FileLock>* lock) = 0;
  // Creates an empty file when none exists; leaves an existing one alone.
  virtual std::error_code CreateIfMissing(const std::string& path) = 0;
  // Whether the process may write the existing file (errc::permission_denied,
  // errc::read_only_file_system otherwise).
  virtual std::error_code CheckWritable(const std::string& path) = 0;
  // An advisory lock on path: see LockMode. lock may be null for kProbe.
  virtual std::error_code Lock(const std::string& path, LockMode mode,
                               std::unique_ptr<FileLock>* lock) = 0;
  // Gives from the name to: see RenameMode.
  virtual std::error_code Rename(const std::string& from, const std::string& to,
                                 RenameMode mode) = 0;
  // Creates a directory that must not exist yet (errc::file_exists when
  // something is there); its parent must exist. The default, for a file
  // system that makes none (a check's), gives errc::operation_not_supported.
  virtual std::error_code MakeDirectory(const std::string& path);
  virtual std::error_code Remove(const std::string& path) = 0;
  // Gives path the attributes of like that what names.
  virtual std::error_code CopyAttributes(const std::string& path, const FileInfo& like,
                                         Attributes what) = 0;
};

}  // namespace zorvi

#endif  // ZORVI_ENV_FILE_SYSTEM_H_
