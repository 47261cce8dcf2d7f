// A file system that forwards every call to another one and breaks the calls
// a test names: the Nth call of an operation, every call on a path that
// contains a given part, or every write once a number of bytes has been
// written in all ("no space"). Reads count Read and ReadAt of every handle it
// gives out, writes count Write of every handle. It also records each counted
// call with its path, so a test can first count a clean run and then walk a
// fault over every step of it, and it runs a test's action before a call it
// names, to do what another program would do at that moment. The wrapped file
// system must outlive it, and it must outlive its handles.
#ifndef ZORVI_TESTING_FAULTY_FILE_SYSTEM_H_
#define ZORVI_TESTING_FAULTY_FILE_SYSTEM_H_

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "env/file_system.h"

namespace zorvi {

class FaultyFileSystem : public FileSystem {
 public:
  enum class Op {
    kStat,
    kListDirectory,
    kRealPath,
    kCurrentDirectory,  // MakeAbsolute of a relative path
    kOpenForReading,
    kOpenForAppending,
    kCreateNew,
    kCreateIfMissing,
    kCheckWritable,
    kRename,
    kRemove,
    kSetModified,      // CopyAttributes of the modification time
    kCopyPermissions,  // CopyAttributes of the permissions
    kLock,
    kRead,   // Read and ReadAt of a handle
    kWrite,  // Write of a handle
    kClose,  // Close of a written handle
    kLease,  // Lease of a handle
  };
  static constexpr int kOps = static_cast<int>(Op::kLease) + 1;

  // One counted call: its operation, its number among the calls of that
  // operation (from 1), its path (the target for a rename) and, for a write,
  // its size.
  struct Call {
    Op op;
    int number;
    std::string path;
    std::uint64_t size = 0;
  };

  explicit FaultyFileSystem(FileSystem& base);
  ~FaultyFileSystem() override;

  // The nth call of op (from 1, counted since the last Reset) fails with error.
  void FailNth(Op op, int nth, std::error_code error);
  // Every call of op on a path that contains path_part fails with error.
  void FailPath(Op op, const std::string& path_part, std::error_code error);
  // Every call of op on a temporary file that stands in for target (made to
  // replace it whole) fails with error.
  void FailTemporaryOf(Op op, const std::string& target, std::error_code error);
  // Every call of op on exactly this path fails with error.
  void FailFile(Op op, const std::string& path, std::error_code error);
  // Before every call of op, action runs with the call's path (and the call
  // then goes on as it would).
  void OnCall(Op op, std::function<void(const std::string& path)> action);
  // Calls action as the call at this place of the log (from 0) is entered,
  // before it is made: a test sets the interrupt flag there, or takes the
  // files as a kill at that moment would leave them.
  void AtCall(std::size_t index, std::function<void()> action) {
    at_call_ = index;
    action_ = std::move(action);
  }
  // Writes may add this many bytes in all; the write that goes beyond passes
  // on what fits and then fails with no space left.
  void SetSpaceLimit(std::uint64_t bytes) { space_left_ = bytes; }
  // Forgets every fault, count and recorded call.
  void Reset();

  int Calls(Op op) const { return counts_[static_cast<int>(op)]; }
  const std::vector<Call>& Log() const { return log_; }
  // How many injected faults fired.
  int Fired() const { return fired_; }

  // FileSystem.
  std::error_code Stat(const std::string& path, FileInfo* info) override;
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
  std::error_code Rename(const std::string& from, const std::string& to, RenameMode mode) override;
  std::error_code MakeDirectory(const std::string& path) override;
  std::error_code Remove(const std::string& path) override;
  std::error_code CopyAttributes(const std::string& path, const FileInfo& like,
                                 Attributes what) override;

 private:
  class Reader;
  class Writer;

  // Counts the call, records it and gives the injected error, if any.
  std::error_code Enter(Op op, const std::string& path, std::uint64_t size = 0);
  // For a write of size bytes: how many fit in the space left.
  std::uint64_t Fits(std::uint64_t size);
  std::error_code Wrap(const std::string& path, std::error_code error,
                       std::unique_ptr<WritableFile>* file);

  struct Rule {
    Op op;
    int nth;  // 0: by path
    std::string path_part;
    bool whole_path;
    std::error_code error;
    bool temporary_of = false;  // path_part is the target of a temporary file
  };

  struct Action {
    Op op;
    std::shared_ptr<std::function<void(const std::string&)>> action;
  };

  FileSystem& base_;
  std::vector<Rule> rules_;
  std::vector<Action> actions_;
  std::array<int, kOps> counts_{};
  std::vector<Call> log_;
  std::uint64_t space_left_ = UINT64_MAX;
  std::size_t at_call_ = SIZE_MAX;
  std::function<void()> action_;
  int fired_ = 0;
};

}  // namespace zorvi

#endif  // ZORVI_TESTING_FAULTY_FILE_SYSTEM_H_
