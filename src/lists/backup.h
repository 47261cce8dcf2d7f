// The backup list: a copy of the list at list path + ".BAK", with the list's
// modification time, made before anything else touches the list. Every later
// phase of a regeneration reads the backup list, never the list itself, and
// reads it through a handle on the copy that was made rather than by its
// name.
#ifndef ZORVI_LISTS_BACKUP_H_
#define ZORVI_LISTS_BACKUP_H_

#include <string>
#include <string_view>

#include "dosfs/checkpoint.h"
#include "dosfs/dos_paths.h"
#include "dosfs/output_file.h"
#include "screen/console.h"

namespace zorvi {

// The backup list, or why there is none: then the list must be left
// untouched, and the words go to standard error.
struct Backup {
  std::string path;     // list path + ".BAK"
  std::string refusal;  // empty when the backup was made
  FileInfo copied;      // the list as it was copied
  FileInfo placed;      // the backup as it took its name, when it was made
  bool made() const { return refusal.empty(); }
};

// Where a run's backup comes from and how it takes its name: from the list's
// handle, read from its current position (state is the list's as the copy
// began), and replacing only what judge allows at that moment. list_name
// and backup_name are the list's and the backup list's names as the run
// resolved them, and must be set; the copy works neither out again.
struct BackupFrom {
  ReadableFile* list = nullptr;
  FileInfo state;
  TargetJudge judge;
  const ResolvedPath* list_name = nullptr;
  const ResolvedPath* backup_name = nullptr;
};

// Copies the list to the backup list, which the copy replaces only once it is
// complete; on failure shows "File Not found" at the cursor, in the colour
// the screen has, and the list must be left as it is (the old backup, if
// any, is kept). checkpoint, when given, is called for every block copied.
// Without from, the list is opened by its name.
Backup BackupList(DosPaths& paths, Console& console, std::string_view list_path,
                  Checkpoint* checkpoint = nullptr, const BackupFrom* from = nullptr);

}  // namespace zorvi

#endif  // ZORVI_LISTS_BACKUP_H_
