// Making the backup list.
#include "lists/backup.h"

#include "dosfs/file_utils.h"

namespace zorvi {

Backup BackupList(DosPaths& paths, Console& console, std::string_view list_path,
                  Checkpoint* checkpoint) {
  Backup backup;
  backup.path = std::string(list_path) + ".BAK";
  // The copy replaces an old backup only once it is complete, so the old
  // one is not deleted first: a failed copy leaves it as it was.
  std::string why;
  if (CopyKeepingTime(paths, list_path, backup.path, &why, &backup.copied, checkpoint) ==
      CopyResult::kCopied) {
    return backup;
  }
  console.ShowLine("File Not found");
  if (why.empty()) why = "the copy failed";
  backup.refusal = "the backup list '" + backup.path + "' could not be made: " + why;
  return backup;
}

}  // namespace zorvi
