// The end of one attempt to regenerate a list: what the attempt reads (the
// list as it is, or, after another program wrote to the old list as the new
// one took its name, the old list's bytes and what the new list got since),
// and the commit that puts the new list and its colour list in place while
// no other program holds the list open for writing and the list is still
// the file that was copied (see late_writes.h).
#ifndef ZORVI_DRIVER_LIST_COMMIT_H_
#define ZORVI_DRIVER_LIST_COMMIT_H_

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "dosfs/file_utils.h"
#include "dosfs/file_view.h"
#include "dosfs/output_file.h"
#include "driver/run.h"
#include "env/file_system.h"

namespace zorvi {

// What one attempt regenerates a list from.
struct ListInput {
  // The file at the list's name as the attempt began, held open: the new
  // lists take their names only while the list is still this file, as it was.
  std::shared_ptr<ReadableFile> at_name;
  FileInfo state;
  // What the backup copies, from its current position: at_name itself, or
  // the bytes of a list that was written after it lost its name.
  std::shared_ptr<ReadableFile> bytes;
  // Whose time and permission bits a new backup gets.
  FileInfo like;
};

// A list's old file that got writes after the new list took its name.
struct LateWrites {
  std::shared_ptr<ReadableFile> old_file;
  FileInfo old_state;           // once its writers were done
  std::uint64_t committed = 0;  // its size when it lost the name
  FileInfo placed;              // the new list as it took the name
};

// The list as it is now; false when it cannot be opened (the backup, made by
// its name then, says why).
bool OpenListInput(Run& run, const FileProbe& list, ListInput* input);

// The list after late writes: all of the old file, then what the new list
// got after it took the name. False when the name leads to another file.
bool OpenMergedInput(Run& run, const FileProbe& list, const LateWrites& late, ListInput* input);

// How an attempt's commit ended.
struct Committed {
  enum Result {
    kReplaced,       // the new lists have their names
    kChanged,        // the list changed since it was copied
    kHeld,           // another program held it open for writing all the while
    kBackupChanged,  // another program changed the backup list
  };
  Result result = kChanged;
  // Replaced, but the colour list's name held some other file, which is kept.
  std::string colour_refusal;
  // Replaced, but writes reached the old file as the new list took its name.
  std::optional<LateWrites> late;
  // Replaced, but a handle that reached the old file then was still open
  // when the wait for it ended: what it writes later is lost.
  bool writer_left = false;
};

Committed Ended(Committed::Result result);

// Whether a backup list opened after it took its name is the file as it was
// placed: another program may write it through its name at once. The rename
// moves its status-change time, not its bytes or its modification time.
bool AsPlaced(const FileInfo& placed, const FileInfo& opened);

// Whether the backup list changed after it was opened (state): written
// through its name, or its name given to another file.
bool BackupChanged(Run& run, const HeldInput& backup, const FileInfo& made);

// Puts the held new list and colour list in place, while no other program
// holds the list open for writing and the list is still the file that was
// copied, and then waits for handles that reached the old file at that
// moment. A check, which writes nothing, neither waits nor watches.
Committed CommitList(Run& run, const FileProbe& list, const ListInput& input,
                     const HeldInput& backup, const FileInfo& backup_state,
                     const std::string& colour_host, const TargetJudge& colour_judge);

// The last resort for late writes that cannot be regenerated: what the old
// file got after it lost its name goes to the end of the list, as the board
// itself adds an entry (the next run counts it).
void AppendLateWrites(Run& run, const FileProbe& list, const LateWrites& late);

}  // namespace zorvi

#endif  // ZORVI_DRIVER_LIST_COMMIT_H_
