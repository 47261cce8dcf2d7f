// Making the backup list.
#include "lists/backup.h"

#include "dosfs/file_utils.h"
#include "lists/list_names.h"

namespace zorvi {

Backup BackupList(DosPaths& paths, Console& console, std::string_view list_path,
                  Checkpoint* checkpoint, const BackupFrom* from) {
  Backup backup;
  backup.path = BackupListName(list_path);
  // The copy replaces an old backup only once it is complete, so the old
  // one is not deleted first: a failed copy leaves it as it was.
  std::string why;
  if (from == nullptr) {
    why = CopyKeepingTime(paths, list_path, backup.path, &backup.copied, checkpoint);
  } else {
    backup.copied = from->state;
    CopyTarget target{from->judge, {}};
    why = CopyOpenFile(paths, *from->list, from->state, *from->list_name, list_path,
                       *from->backup_name, backup.path, checkpoint, &target);
    backup.placed = target.placed;
  }
  if (why.empty()) return backup;
  console.ShowLine("File Not found");
  backup.refusal = "the backup list '" + backup.path + "' could not be made: " + why;
  return backup;
}

}  // namespace zorvi
