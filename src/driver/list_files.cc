// Resolving a list's names.
#include "driver/list_files.h"

#include "lists/list_names.h"

namespace zorvi {

ListFiles ResolveListFiles(DosPaths& paths, std::string_view list_path) {
  ListFiles files;
  files.name = std::string(list_path.substr(0, list_path.find('\0')));
  files.path = paths.Resolve(files.name);
  if (files.reached()) {
    files.backup = paths.Resolve(BackupListName(files.path.dos));
    files.colour = paths.Resolve(ColourListName(files.path.dos));
  } else {
    files.backup.error = files.colour.error = files.path.error;
  }
  return files;
}

void ProbeListFile(DosPaths& paths, ListFiles& files) {
  files.list = ProbeFile(paths, files.name, files.path);
}

}  // namespace zorvi
