// The backup list: a copy of the list at list path + ".BAK", with the list's
// modification time, made before anything else touches the list. Every later
// phase of a regeneration reads the backup list, never the list itself.
#ifndef ZORVI_LISTS_BACKUP_H_
#define ZORVI_LISTS_BACKUP_H_

#include <string>
#include <string_view>

#include "dosfs/dos_paths.h"
#include "screen/console.h"

namespace zorvi {

// The backup list, or why there is none: then the list must be left
// untouched, and the words go to standard error.
struct Backup {
  std::string path;     // list path + ".BAK"
  std::string refusal;  // empty when the backup was made
  bool made() const { return refusal.empty(); }
};

// Deletes the old backup list and copies the list to it; on failure shows
// "File Not found" at the cursor, in the colour the screen has, and the list
// must be left as it is (the backup may be missing, partial or stale).
Backup BackupList(DosPaths& paths, Console& console, std::string_view list_path);

}  // namespace zorvi

#endif  // ZORVI_LISTS_BACKUP_H_
