// The names in the host directories that a run looks into, as it last saw
// them.
//
// A directory is read once and then kept up to date with the run's own
// creations and removals, so that finding a name in any letter case costs
// one look-up, not a read of the whole directory. It is read again when its
// modification time tells that another program changed it. Everything that
// writes a file beside others (an output file, a page, an export) tells the
// cache what it made and removed; none of them needs the board's drives.
#ifndef ZORVI_DOSFS_DIRECTORY_CACHE_H_
#define ZORVI_DOSFS_DIRECTORY_CACHE_H_

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "env/file_system.h"

namespace zorvi {

class DirectoryCache {
 public:
  explicit DirectoryCache(FileSystem& fs) : fs_(fs) {}

  FileSystem& fs() { return fs_; }

  // The names in directory that begin with prefix, in sorted order; none
  // when the directory cannot be read.
  std::vector<std::string> NamesStartingWith(const std::string& directory, std::string_view prefix);
  // The run made or removed a file: what it knows of the directory follows.
  void NoteCreated(const std::string& host_path);
  void NoteRemoved(const std::string& host_path);

  // Finds name in directory: the exact name first, else the first entry in
  // sorted order that matches it but for the letter case of A-Z. Sets
  // *found to the entry's name and *info to its state; gives
  // errc::no_such_file_or_directory when there is none, leaving *found
  // alone, and also when the entry is a symbolic link that leads nowhere,
  // with *found set to the link's name. *unlisted, when given, tells that the
  // directory holds no entry of the name in any letter case, not even such a
  // link.
  std::error_code FindEntry(const std::string& directory, const std::string& name,
                            std::string* found, FileInfo* info, bool* unlisted = nullptr);

 private:
  struct Directory {
    std::set<std::string> names;
    // Upper-case name to the entries of that name in sorted order.
    std::map<std::string, std::vector<std::string>> by_upper;
    // The directory's modification time as of the listing and the run's own
    // changes since: another time means another program changed it.
    FileTime modified;
  };
  // The directory as the run knows it, read when it is not known yet.
  Directory& Known(const std::string& directory);
  // The directory that holds host_path, when it is known.
  Directory* KnownParent(const std::string& host_path, std::string* key);
  void Forget(const std::string& directory);

  FileSystem& fs_;
  std::map<std::string, Directory> known_;
};

}  // namespace zorvi

#endif  // ZORVI_DOSFS_DIRECTORY_CACHE_H_
