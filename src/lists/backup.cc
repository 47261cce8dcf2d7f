// Making the backup list.
#include "lists/backup.h"

#include "dosfs/file_utils.h"

namespace zorvi {

Backup BackupList(DosPaths& paths, Console& console, std::string_view list_path) {
  Backup backup;
  backup.path = std::string(list_path) + ".BAK";
  // A missing old backup is the normal case; its outcome is not consulted.
  DeleteQuietly(paths, backup.path);
  std::string why;
  if (CopyKeepingTime(paths, list_path, backup.path, &why) == CopyResult::kCopied) return backup;
  console.ShowLine("File Not found");
  if (why.empty()) why = "the copy failed";
  backup.refusal = "the backup list '" + backup.path + "' could not be made: " + why;
  return backup;
}

}  // namespace zorvi
