// A file system that reads the host's files and writes none of them, for a
// check: the run goes its whole way on it, and every file it creates,
// replaces, renames, removes or re-times lives only here, so that what the
// run reads back later (the work file, a list it wrote before) is what it
// would have read. Nothing reaches the host's board, and no file time
// changes.
//
// What is kept of a file the run writes follows what the run will read back,
// so that a check costs what the run writes and reads again, not what the
// board holds:
// - A copy of a host file (a backup list) is kept as a reference to the
//   bytes it copied, which the host's file still holds.
// - A file that the run will read back (ExpectReads) keeps its bytes: in
//   memory while small, then in a file of the scratch directory, or in
//   memory when there is no room there; one whose start is looked at keeps
//   its start.
// - Any other file keeps its bytes in memory while it is small, and else
//   only its size, time and identity.
// A file whose bytes could not be kept cannot be read back: that is a limit
// of the check's own, not something a run would meet, and OwnFailure() says
// so.
//
// The board's lock is never taken or made: Lock answers what the run's lock
// would answer (LockMode::kProbe), holds nothing, and a missing lock file is
// there for the check only, as the run would have made it.
#ifndef ZORVI_ENV_DRY_FILE_SYSTEM_H_
#define ZORVI_ENV_DRY_FILE_SYSTEM_H_

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "env/file_system.h"

namespace zorvi {

class DryFileSystem : public FileSystem {
 public:
  // How many bytes are kept in memory. Past these, the bytes of a file that
  // the run reads back go to the scratch directory.
  struct Limits {
    // A file that the run reads back, while the scratch directory takes the
    // rest.
    std::uint64_t read_back_file_bytes = 256 << 10;
    // Any other file.
    std::uint64_t other_file_bytes = 64 << 10;
    // The other files' bytes together.
    std::uint64_t other_bytes = 4 << 20;
    // Every file's bytes together, also when the scratch directory takes
    // none.
    std::uint64_t memory_bytes = 64 << 20;
    // The start of a file whose start is read back.
    std::uint64_t start_bytes = 4 << 10;
  };

  // scratch_directory is a directory of the host that nothing else uses, or
  // empty; no_scratch then says why there is none, for a message.
  DryFileSystem(FileSystem& host, std::string scratch_directory = {}, std::string no_scratch = {});
  DryFileSystem(FileSystem& host, std::string scratch_directory, std::string no_scratch,
                Limits limits);
  ~DryFileSystem() override;

  // What the run reads back later of a file it writes.
  enum class ReadBack {
    kNothing,  // bytes are kept only while they are few
    kStart,    // its first start_bytes: a look at how it begins
    kWhole,    // every byte, whatever the size
  };
  // What reader (a name: "the work file", "the jobs of a list") reads back
  // of what the run writes from now on at path, or into a temporary file
  // beside it that then takes the name ("." + the name + "." and anything).
  // A file keeps what its readers together read back.
  void ExpectReads(const std::string& path, const std::string& reader, ReadBack what);
  // When no reader is left for the file at path, what was kept of it for
  // them goes; its size, time and identity stay.
  void ReadNoMore(const std::string& path);

  // The first limit of the check's own that it met, in words for the
  // operator; empty while there is none.
  const std::string& OwnFailure() const { return own_failure_; }
  // Bytes written to the scratch directory so far, in all.
  std::uint64_t ScratchBytesWritten() const { return scratch_written_; }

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
  std::error_code Remove(const std::string& path) override;
  std::error_code CopyAttributes(const std::string& path, const FileInfo& like,
                                 Attributes what) override;

  // A file as the run left it here.
  struct Shadow;

 private:
  class Writer;
  class HostReader;
  class ShadowReader;

  // The shadow at a path, or null when the host's file (or none) is there.
  Shadow* Find(const std::string& path);
  // Makes a shadow of the host's file at path, so it can be renamed or
  // re-timed here: it reads its bytes from the host's file.
  std::error_code ShadowOfHost(const std::string& path, Shadow** shadow);
  std::error_code NewFile(const std::string& path, std::unique_ptr<WritableFile>* file);
  // The handles on what is here (dry_file_handles.cc).
  static std::unique_ptr<ReadableFile> NewHostReader(std::unique_ptr<ReadableFile> file,
                                                     std::string path);
  std::unique_ptr<ReadableFile> NewShadowReader(std::string path, std::shared_ptr<Shadow> shadow,
                                                std::unique_ptr<ReadableFile> file,
                                                std::uint64_t limit);
  std::unique_ptr<WritableFile> NewWriter(std::shared_ptr<Shadow> shadow, std::string path);
  // Puts shadow at path, where a host's file is (over_host) or is not.
  void Place(const std::string& path, std::shared_ptr<Shadow> shadow, bool over_host);
  // Nothing is at path any more, also not the host's file there.
  void Vacate(const std::string& path);
  // Lets go of what is kept of a shadow's bytes.
  void Forget(Shadow& shadow);
  ReadBack ReadBackOf(const std::string& path) const;
  // The words of a scratch directory that took no more.
  std::string NoRoomWords() const;
  void NoteOwnFailure(std::string words);

  FileSystem& host_;
  std::string scratch_directory_;
  std::string no_scratch_;
  Limits limits_;
  std::uint64_t last_scratch_ = 0;
  std::uint64_t scratch_written_ = 0;
  // Why the scratch directory last refused bytes; empty while it took all.
  std::string scratch_error_;
  std::map<std::string, std::shared_ptr<Shadow>> shadows_;
  // By path, by reader: what is read back.
  std::map<std::string, std::map<std::string, ReadBack>> read_back_;
  // Files made here get identities of their own, on a device no host has.
  std::uint64_t last_inode_ = 0;
  std::uint64_t memory_used_ = 0;
  std::uint64_t other_memory_used_ = 0;
  std::string own_failure_;
};

}  // namespace zorvi

#endif  // ZORVI_ENV_DRY_FILE_SYSTEM_H_
