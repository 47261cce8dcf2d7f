// A file system held in memory for tests: directories, files as byte strings,
// modification times, permission bits and owners, with Linux's rules where a
// test can see them (case-sensitive names, absolute "/"-separated paths, "."
// and ".." resolved, a handle keeps writing to its file after a rename or a
// removal, a read-only directory refuses new, renamed and removed entries, a
// lease is refused while a handle has the file open for writing, and renames
// that exchange two files or never replace one).
// There are no symbolic links. It is a plain store: faults and a space limit
// are FaultyFileSystem's, wrapped around it. The file system must outlive the
// handles it gives out.
#ifndef ZORVI_TESTING_MEMORY_FILE_SYSTEM_H_
#define ZORVI_TESTING_MEMORY_FILE_SYSTEM_H_

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "env/file_system.h"

namespace zorvi {

class MemoryFileSystem : public FileSystem {
 public:
  MemoryFileSystem();
  ~MemoryFileSystem() override;

  // Test verbs. Paths may be relative to the current directory.
  void AddFile(const std::string& path, const std::string& bytes, FileTime modified = {});
  void AddDirectory(const std::string& path);  // with its parents
  bool Exists(const std::string& path) const;
  // The bytes of a file; throws std::runtime_error when there is none.
  std::string Contents(const std::string& path) const;
  FileInfo Info(const std::string& path) const;
  // Takes every write permission bit away from a file or a directory.
  void SetReadOnly(const std::string& path);
  void SetMode(const std::string& path, std::uint32_t mode);
  // Every file's absolute path, sorted.
  std::vector<std::string> Files() const;
  void SetCurrentDirectory(const std::string& path);
  // The modification time that writes and creations stamp.
  void SetNow(FileTime now) { now_ = now; }
  // Handles opened and not yet closed or destroyed.
  int OpenHandles() const { return *open_handles_; }
  // How many Read and ReadAt calls were made on every handle together.
  int ReadCalls() const { return *read_calls_; }
  // Whether handles give leases and renames in one step work (both do at
  // first); without them the file system is one that has neither, as a
  // network file system or Windows.
  void SetLeases(bool on) { leases_ = on; }
  void SetAtomicRenames(bool on) { atomic_renames_ = on; }
  // From now on a file's inode number is given to the next new file once the
  // file has no name and no handle left, as ext4 and most file systems do:
  // an identity learnt before a file was replaced then names another file.
  void ReuseFreedInodes() { freed_inodes_ = std::make_shared<std::vector<std::uint64_t>>(); }

  // Opens for writing from the start, creating the file when it is missing;
  // truncate cuts an existing file to length 0 in place, as a program that
  // rewrites a list does.
  std::error_code OpenForWriting(const std::string& path, bool truncate,
                                 std::unique_ptr<WritableFile>* file);

  // FileSystem.
  std::error_code Stat(const std::string& path, FileInfo* info) override;
  // There are no symbolic links: as Stat.
  std::error_code LinkStat(const std::string& path, FileInfo* info) override;
  std::error_code ReadLink(const std::string& path, std::string* target) override;
  std::error_code ListDirectory(const std::string& path, std::vector<std::string>* names) override;
  std::error_code RealPath(const std::string& path, std::string* real) override;
  std::error_code MakeAbsolute(const std::string& path, std::string* absolute) override;
  PathStyle Style() override;
  OtherOwner OwnerIfNotOurs(const FileInfo& info) override;
  std::error_code OpenForReading(const std::string& path,
                                 std::unique_ptr<ReadableFile>* file) override;
  std::error_code OpenForAppending(const std::string& path,
                                   std::unique_ptr<WritableFile>* file) override;
  std::error_code CreateNew(const std::string& path, std::unique_ptr<WritableFile>* file,
                            std::unique_ptr<FileLock>* lock) override;
  std::error_code CreateIfMissing(const std::string& path) override;
  std::error_code CheckWritable(const std::string& path) override;
  std::error_code Lock(const std::string& path, LockMode mode,
                       std::unique_ptr<FileLock>* lock) override;
  // kExchange and kNoReplace as Linux's renameat2 makes them, unless
  // SetAtomicRenames(false).
  std::error_code Rename(const std::string& from, const std::string& to, RenameMode mode) override;
  std::error_code MakeDirectory(const std::string& path) override;
  std::error_code Remove(const std::string& path) override;
  std::error_code CopyAttributes(const std::string& path, const FileInfo& like,
                                 Attributes what) override;

  struct Node;

 private:
  class Reader;
  class Writer;
  class HeldLock;

  // The absolute path with "." and ".." resolved, as components.
  std::vector<std::string> Split(const std::string& path) const;
  static std::string Join(const std::vector<std::string>& parts);
  std::error_code Find(const std::vector<std::string>& parts, std::shared_ptr<Node>* node) const;
  // The directory that holds the last component, which must be writable when
  // for_change is set.
  std::error_code FindParent(const std::vector<std::string>& parts, bool for_change,
                             std::shared_ptr<Node>* parent) const;
  // What a rename works on: both paths as components, the file and both
  // directories, which must be writable.
  struct RenameEnds {
    std::vector<std::string> from_parts;
    std::vector<std::string> to_parts;
    std::shared_ptr<Node> node;
    std::shared_ptr<Node> from_parent;
    std::shared_ptr<Node> to_parent;
  };
  std::error_code FindRename(const std::string& from, const std::string& to,
                             RenameEnds* ends) const;
  std::shared_ptr<Node> NewFile();
  std::error_code RenameAtomically(const std::string& from, const std::string& to, RenameMode mode);
  std::error_code LockCreating(const std::string& path, std::unique_ptr<FileLock>* lock);
  std::error_code LockExisting(const std::string& path, std::unique_ptr<FileLock>* lock);
  std::error_code ProbeLock(const std::string& path);
  std::error_code WriteTo(Node& node, std::uint64_t position, std::string_view data);

  std::shared_ptr<Node> root_;
  std::vector<std::string> current_;
  FileTime now_{700000000, 0};
  std::uint64_t last_inode_ = 0;
  // The inodes of locked files, as text.
  std::shared_ptr<std::multiset<std::string>> locked_;
  // Whether a lock may be taken on the inode now.
  bool MayLock(std::uint64_t inode) const;
  // Shared with the handles, which may outlive a test's expectations.
  std::shared_ptr<int> open_handles_;
  std::shared_ptr<std::int64_t> change_clock_;
  std::shared_ptr<int> read_calls_;
  bool leases_ = true;
  bool atomic_renames_ = true;
  std::shared_ptr<std::vector<std::uint64_t>> freed_inodes_;
};

}  // namespace zorvi

#endif  // ZORVI_TESTING_MEMORY_FILE_SYSTEM_H_
