// What a run knows of the board's files: the lists it regenerates and the
// files it reads (the configuration, the area file, the selected areas'
// directory indexes, the work file and the lock files), each by its completed
// DOS name, its host path and its file's identity.
//
// The picture follows the run. An identity is only a hint: the run replaces
// every list it regenerates, and the file system hands a freed inode number
// at once to the next new file, often one of the run's own backups. So a
// file is taken to be a known one by identity only after the known file's
// name has been looked at again and still leads to that identity; a stale
// identity leaves the picture there and then. Names are never stale: a list
// or an index that does not exist yet is known by its name alone.
#ifndef ZORVI_DRIVER_BOARD_PICTURE_H_
#define ZORVI_DRIVER_BOARD_PICTURE_H_

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "env/file_system.h"

namespace zorvi {

class BoardPicture {
 public:
  explicit BoardPicture(FileSystem& fs) : fs_(fs) {}

  // A list of the run at its completed DOS name and host path.
  void AddList(const std::string& dos, const std::string& host);
  // A file the run reads or holds; words say what it is ("the area file
  // 'C:\CONFIG\AREAS.DAT'"). dos may be empty for a file that has no DOS
  // name (a lock file, a configuration outside every drive).
  void AddRead(std::string words, const std::string& dos, const std::string& host);
  // The run has just replaced or created the file at host: a list keeps its
  // name and takes the new file's identity.
  void Replaced(const std::string& host);

  bool IsListName(const std::string& dos) const { return list_names_.contains(dos); }

  // What the file at host, known to the board as dos (either may be empty),
  // is to the run, in words ("the list 'C:\FILES\UTILS'", "the directory
  // index 'C:\FILES\DIR.IDX'"), or empty when it is none of these. With
  // lists false, only the files the run reads are looked for; a known file
  // of the DOS name except is passed over.
  std::string WhatIs(const std::string& host, const std::string& dos, bool lists = true,
                     const std::string& except = "");

 private:
  struct Known {
    bool list = false;
    std::string words;
    std::string dos;
    std::string host;
    bool has_id = false;
    FileId id;
  };
  using IdKey = std::pair<std::uint64_t, std::uint64_t>;
  static IdKey Key(const FileId& id) { return {id.device, id.inode}; }

  void Add(Known known);
  // Looks the known file's name up again and files it under the identity
  // it has now (none when its name leads to no file).
  void Refresh(std::size_t index);
  // The first known file that matches by name, then by current identity.
  const Known* Find(const std::string& host, const std::string& dos, bool lists,
                    const std::string& except);

  FileSystem& fs_;
  std::vector<Known> known_;
  std::set<std::string> list_names_;
  std::map<std::string, std::vector<std::size_t>> by_dos_;
  std::map<std::string, std::vector<std::size_t>> by_host_;
  std::map<IdKey, std::set<std::size_t>> by_id_;
};

}  // namespace zorvi

#endif  // ZORVI_DRIVER_BOARD_PICTURE_H_
