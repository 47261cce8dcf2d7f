// A small board as one value, for tests, fuzz targets and benchmarks: the
// configuration, the area file and each area's directory index, the lists
// named there and the uploads lists, and any other file. Files are named by
// their DOS paths and written at the same path below the board's root, '\'
// turned into '/' (a host folder may be spelt otherwise). The value writes
// itself into the in-memory file system, a temporary board directory or any
// directory.
//
//   SmallBoard()
//       .Area("Utils", "UTILS\\UPLOADS", "UTILS\\DIR.IDX")
//       .List("UTILS\\DOS", "DOS Tools", Entry("A.ZIP", 1000))
//       .Uploads(Entry("B.ZIP", 10))
//       .WriteTo(fs_);
#ifndef ZORVI_TESTING_SMALL_BOARD_H_
#define ZORVI_TESTING_SMALL_BOARD_H_

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zorvi {

class BoardDir;
class MemoryFileSystem;

class SmallBoard {
 public:
  // The configuration ZORVI.CFG: an optional comment line, the site name,
  // the line after it, the area file and "SCAN:" with the selection flags.
  // By default "Owl BBS", "x1", AREAS.DAT and one X.
  SmallBoard& Site(std::string name, std::string second_line = "x1");
  SmallBoard& Comment(std::string line);
  SmallBoard& Scan(std::string flags);
  // The DOS path of the area file, as the configuration names it.
  SmallBoard& AreaFileAt(std::string dos_path);
  // The configuration's bytes given whole, in place of the four items.
  SmallBoard& Config(std::string bytes);

  // A new area record; the index entries, lists and uploads that follow are
  // this area's. uploads and index may be empty, as a record may leave them.
  SmallBoard& Area(std::string name, std::string uploads, std::string index);
  // An index record naming a list, and the list's bytes.
  SmallBoard& List(std::string dos_path, std::string description, std::string bytes);
  // An index record naming a list that is not written.
  SmallBoard& Listed(std::string dos_path, std::string description);
  // The index's bytes given whole, in place of its records ("" for an empty
  // index file; an area without records or this writes no index at all).
  SmallBoard& Index(std::string bytes);
  // The bytes of the area's uploads list.
  SmallBoard& Uploads(std::string bytes);
  // Any other file, at a host path relative to the root.
  SmallBoard& File(std::string host_path, std::string bytes);

  // Files in DOS folder dos_folder (a first path part, such as "UTILS") are
  // written in host folder host_folder, for boards whose folders are spelt
  // in another letter case on the host.
  SmallBoard& HostFolder(std::string dos_folder, std::string host_folder);
  // Every file of the configuration, area file, indexes and lists is written
  // under its host name in lower case.
  SmallBoard& LowerCaseHostNames();

  // The board's files in the order they are written: host path relative to
  // the root, bytes.
  std::vector<std::pair<std::string, std::string>> Files() const;
  // The host path, relative to the root, where a file of the board with this
  // DOS path is written.
  std::string HostPath(const std::string& dos_path) const;

  // Writes every file below root (the current directory of the file system
  // is left as it is).
  const SmallBoard& WriteTo(MemoryFileSystem& fs, const std::string& root = "/board") const;
  // Writes every file in folder below the board's root ("" for the root).
  const SmallBoard& WriteTo(const BoardDir& board, const std::string& folder = "") const;
  // Writes every file below a real directory, which is made where missing.
  const SmallBoard& WriteTo(const std::filesystem::path& root) const;

 private:
  struct AreaRecord {
    std::string name;
    std::string uploads;
    std::string index;
    std::optional<std::string> index_bytes;
    std::optional<std::string> uploads_bytes;
    std::vector<std::pair<std::string, std::string>> lists;  // DOS path, bytes
  };

  AreaRecord& LastArea();

  std::string comment_;
  std::string site_ = "Owl BBS";
  std::string second_line_ = "x1";
  std::string scan_ = "X";
  std::string area_file_ = "AREAS.DAT";
  std::optional<std::string> config_;
  std::vector<AreaRecord> areas_;
  std::vector<std::pair<std::string, std::string>> files_;
  std::map<std::string, std::string> host_folders_;
  bool lower_case_ = false;
};

}  // namespace zorvi

#endif  // ZORVI_TESTING_SMALL_BOARD_H_
