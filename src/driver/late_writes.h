// Other programs that write a list while the run replaces it.
//
// A board writes a list through a handle that it may hold open for a while
// (a caller typing an upload's description). The run replaces a list only
// while a lease shows that no handle holds it open for writing, and it holds
// the lease across the replacement, so that an open for writing waits out
// that instant. An open that began before the new list took the name still
// reaches the old file, which has no name any more: the run watches the old
// file until a lease can be taken again, which means that every such handle
// has been closed, and when anything was written to it, the list is
// regenerated again from the old file's bytes followed by what the new list
// got since it took the name. Where no lease can be taken (a file of another
// owner, a network file system, a host without leases) the run cannot see
// the writers: it looks at the old file right after the replacement, twice.
#ifndef ZORVI_DRIVER_LATE_WRITES_H_
#define ZORVI_DRIVER_LATE_WRITES_H_

#include <cstdint>
#include <memory>

#include "dosfs/checkpoint.h"
#include "dosfs/file_view.h"
#include "env/clock.h"
#include "env/file_system.h"

namespace zorvi {

// How long a run waits for another program to close a list that it holds
// open for writing, before it regenerates the list again or, at its last
// attempt, leaves it untouched.
inline constexpr std::int64_t kWriterWaitMilliseconds = 5000;
// How long it waits for a handle that reached the old list at the moment of
// the replacement to be closed; what is written through it later is lost.
inline constexpr std::int64_t kLateWriterWaitMilliseconds = 30000;

enum class Writers {
  kNone,     // no handle holds the file open for writing
  kOpen,     // one does
  kUnknown,  // no lease can be had on this file: nobody can tell
};

// Whether a handle holds file open for writing now, learnt by taking a lease
// and giving it up at once.
Writers WritersNow(ReadableFile& file);

// Waits until no handle holds file open for writing, at most bound
// milliseconds, pausing on the clock between looks; checkpoint, when given,
// runs between them, so that an interrupt ends the wait.
Writers WaitForWriters(ReadableFile& file, Clock& clock, Checkpoint* checkpoint,
                       std::int64_t bound);

// A lease on a file from construction until Release or destruction, when one
// can be taken: while it is held, no handle holds the file open for writing
// and an open for writing waits.
class HeldLease {
 public:
  explicit HeldLease(ReadableFile& file);
  ~HeldLease() { Release(); }
  HeldLease(const HeldLease&) = delete;
  HeldLease& operator=(const HeldLease&) = delete;

  // kNone while it is held; kOpen when a handle held the file open for
  // writing; kUnknown where there are no leases.
  Writers writers() const { return writers_; }
  void Release();

 private:
  ReadableFile& file_;
  Writers writers_;
  bool held_;
};

// Whether a file is as it was: the same file, size and times.
bool Unchanged(const FileInfo& then, const FileInfo& now);

// The bytes of a list whose old file got writes after the new list took its
// name: all of the old file, then what the new list got after the size it
// was placed with.
HeldInput MergedList(std::shared_ptr<ReadableFile> old_file, std::uint64_t old_size,
                     std::shared_ptr<ReadableFile> new_file, std::uint64_t placed_size,
                     std::uint64_t new_size);

}  // namespace zorvi

#endif  // ZORVI_DRIVER_LATE_WRITES_H_
