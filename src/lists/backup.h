// The backup list: a copy of the list at list path + ".BAK", with the list's
// modification time, made before anything else touches the list. Every later
// phase of a regeneration reads the backup list, never the list itself.
#ifndef ZORVI_LISTS_BACKUP_H_
#define ZORVI_LISTS_BACKUP_H_

#include <string>
#include <string_view>

#include "host/dos_paths.h"
#include "screen/console.h"
#include "support/checkpoint.h"

namespace zorvi {

struct Backup {
  std::string path;  // list path + ".BAK"
  bool made = false;
  std::string reason;  // why the copy failed, for standard error
  FileInfo copied;     // the list as it was copied
};

// Deletes the old backup list and copies the list to it; on failure shows
// "File Not found" at the cursor, in the colour the screen has, and the list
// must be left as it is (the backup may be missing, partial or stale).
// checkpoint, when given, is called for every block copied.
Backup BackupList(DosPaths& paths, Console& console, std::string_view list_path,
                  Checkpoint* checkpoint = nullptr);

}  // namespace zorvi

#endif  // ZORVI_LISTS_BACKUP_H_
