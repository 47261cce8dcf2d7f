// The exports that a run keeps in a directory when it is given one: for each
// list it regenerates, a folder "<area number>-<list name>" that holds the
// list's FILES.BBS, DESCRIPT.ION and files.json (export_forms.h), read back
// from the new plain list.
//
// A folder is named as the list's page is, without ".html": "2-UTILS" for a
// list in the directory of its area's index, and for any other list, or one
// whose name holds a character that a file name cannot, the name followed by
// eight hexadecimal digits of a hash of its whole DOS name. So a folder name
// is always one part of a path below the directory, never "." or "..", and
// never a device name ("2-CON"), whatever the area file and the index say.
//
// The three files are written whole and put in place together, each through
// a temporary file. Nothing is written through a symbolic link, over
// anything but a regular file, or over a file that the run is told is one of
// the board's: then that list gets no export, and the reason is given. The
// export of a list that is not regenerated (left untouched, missing) is left
// as it was, and no folder is ever removed.
//
// In a check the list is read on the check's file system, which holds the
// list that the run would write, and the export is written on another one,
// the host's: the board is never written.
#ifndef ZORVI_EXPORT_BOARD_EXPORTS_H_
#define ZORVI_EXPORT_BOARD_EXPORTS_H_

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "dosfs/checkpoint.h"
#include "dosfs/dos_paths.h"
#include "export/export_forms.h"
#include "lists/totals.h"
#include "report/report_text.h"

namespace zorvi {

// A list just regenerated, as the export names it.
struct ExportedList {
  std::string description;
  std::string list_path;  // as the index or the area file gives it
  std::string dos;        // completed
  std::string host;       // of the new plain list
  bool uploads_list = false;
};

class BoardExports {
 public:
  // What a host path is to the run when no export may be written there (a
  // list, a file the run reads, its lock), in words; empty when it is none.
  using Guard = std::function<std::string(const std::string& host_path)>;

  // The lists are read and the areas' indexes found through board; the
  // exports are written through out into directory, a host path of an
  // existing directory. board and out are one object in a run.
  BoardExports(DosPaths& board, DirectoryCache& out, std::string directory, ExportOptions options);

  void SetGuard(Guard guard) { guard_ = std::move(guard); }

  // At the start of the run: the site's name and the run's time.
  void Begin(std::string_view site_name, const ReportTime& now);
  // index_path is the area's directory index as the area file names it.
  void StartArea(int number, std::string_view area_name, std::string_view index_path);

  // Replaces the export of a list just regenerated, with its totals. Empty
  // when it is written, else why not, in words for standard error; the
  // earlier export then stays as it was. checkpoint is made as the entries
  // are read.
  std::string Regenerated(const ExportedList& list, const ListTotals& totals,
                          Checkpoint& checkpoint);

  // The folder's name of a list of an area.
  static std::string FolderName(int area_number, std::string_view list_dos,
                                std::string_view home_directory);

 private:
  // Why nothing may be written at host_path, or empty.
  std::string WhyKept(const std::string& host_path, bool folder);
  // Makes the list's folder when it is missing; why it cannot be used, or
  // empty.
  std::string PrepareFolder(const std::string& folder);
  // The beginning of files.json, up to the opening of its entries.
  std::string JsonHead(const ExportedList& list, const ListTotals& totals) const;

  DosPaths& board_;
  DirectoryCache& out_;
  FileSystem& out_fs_;
  std::string directory_;
  ExportOptions options_;
  Guard guard_;
  std::string site_name_;
  std::string exported_time_;  // ISO 8601
  int area_number_ = 0;
  std::string area_name_;
  std::string home_directory_;  // of the current area
  // Every folder name of the run, with the DOS name of its list.
  std::map<std::string, std::string> names_;
};

}  // namespace zorvi

#endif  // ZORVI_EXPORT_BOARD_EXPORTS_H_
