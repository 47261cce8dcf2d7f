// What the dry file system keeps of a file that the run made, renamed,
// re-timed or removed: a shadow that stands at the file's path in front of
// the host's file there, if any. Shared by the file system's operations, its
// bookkeeping and its file handles; nothing else includes it.
#ifndef ZORVI_ENV_DRY_SHADOW_H_
#define ZORVI_ENV_DRY_SHADOW_H_

#include <cstdint>
#include <string>

#include "env/dry_file_system.h"
#include "env/file_system.h"

namespace zorvi {

struct DryFileSystem::Shadow {
  // Where the file's bytes are.
  enum class Bytes : std::uint8_t {
    kMemory,   // in data
    kScratch,  // in the scratch file that data names
    kHost,     // in the host's file that data names: a renamed or re-timed host
               // file, or (copy) the first size bytes of a host file copied
    kDropped,  // nowhere: only the size is known
  };

  Bytes kind = Bytes::kMemory;
  bool removed = false;
  // A host's entry is at the shadow's path, which the shadow hides.
  bool over_host = false;
  bool copy = false;
  // A kMemory file whose bytes count against the budget of files that are
  // not read back.
  bool other = false;
  // A kDropped file that the run was to read back: there was no room for it.
  bool foreseen = false;
  // A kMemory file whose start alone is kept.
  bool start_only = false;
  // Kept because the run reads it back, not because it is small.
  bool read_back = false;
  std::uint64_t size = 0;
  FileTime modified;
  std::uint32_t mode = 0644;
  std::uint32_t group = 0;
  FileId id;
  std::string data;
  // Of a copy: the host's file as it was copied.
  FileId source_id;
  FileTime source_modified;

  FileInfo Info() const {
    FileInfo info;
    info.type = FileType::kRegular;
    info.id = id;
    info.size = size;
    info.modified = modified;
    info.mode = mode;
    info.group = group;
    return info;
  }
};

}  // namespace zorvi

#endif  // ZORVI_ENV_DRY_SHADOW_H_
