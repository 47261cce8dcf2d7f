// The pages that a run keeps in a directory when it is given one: a page per
// list, made from the colour list that the run has just written, and an index
// of every list of the run.
//
// A list page's name depends on its area number and its list's own completed
// DOS name alone, so it keeps its name from run to run whatever other lists
// come and go: "2-UTILS.html" for a list in the directory of its area's
// index, and for any other list, or one whose name holds a character that a
// page name cannot, the name followed by eight hexadecimal digits of a hash
// of the whole DOS name ("2-UTILS-5D1B07A2.html"), which tells two lists of
// one name in one area apart.
//
// A page replaces only a page of this program's own (every page carries a
// marker) or an empty file, and never a file that the run is told is one of
// the board's; anything else at a page's name is kept and named, and that
// list gets no page. A page whose list is not regenerated is left as it was;
// at the end of a run that did not stop, the program's own pages that no
// list of the run names are removed.
#ifndef ZORVI_WEB_SITE_PAGES_H_
#define ZORVI_WEB_SITE_PAGES_H_

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>

#include "dosfs/dos_paths.h"
#include "dosfs/output_file.h"
#include "env/clock.h"
#include "env/file_system.h"
#include "lists/totals.h"
#include "web/page.h"

namespace zorvi {

class SitePages {
 public:
  // What a host path is to the run when no page may be written there (a
  // list, a file the run reads, its lock), in words; empty when it is none.
  using Guard = std::function<std::string(const std::string& host_path)>;

  // directory is a host path of an existing directory; the pages are
  // written as the run writes its other outputs, through paths.
  SitePages(DosPaths& paths, std::string directory);

  void SetGuard(Guard guard) { guard_ = std::move(guard); }

  // At the start of the run: the name on every page and the run's time.
  void Begin(std::string_view site_name, const LocalTime& now);
  // index_path is the area's directory index as the area file names it.
  void StartArea(int number, std::string_view area_name, std::string_view index_path = "");

  // Replaces the page of a list just regenerated, with the read bits of the
  // list (list_info). Empty when the page is written, else words for
  // standard error; the earlier page then stays. list_dos, when given, is
  // the list's completed DOS name as the run resolved it, which the page's
  // name is made from instead of working it out again.
  std::string Regenerated(std::string_view description, std::string_view list_path,
                          const std::string& colour_list_host_path, const ListTotals& totals,
                          const FileInfo& list_info, std::string_view list_dos = {});
  // A list that was not regenerated; note says why in a few words (it is
  // published, so it names no host path). list_dos as for Regenerated.
  void NotRegenerated(std::string_view description, std::string_view list_path,
                      std::string_view note, bool keeps_page, std::string_view list_dos = {});

  const std::string& site_name() const { return index_.site_name; }

  // The page's file name of the list last handed to Regenerated; empty when
  // it got none.
  std::string LastPage() const;

  // Removes the pages of this program's own that no list of the run names.
  void RemoveStalePages();
  // The index links the page of the files first seen in the last days, with
  // how many there are.
  void LinkNewFiles(std::string page, std::int64_t count, int days);
  // Replaces the index; empty when it does, else words for standard error.
  std::string WriteIndex();

  // How a file of this program's own is told from any other: by its first
  // bytes; and what such a file is called.
  struct OwnFiles {
    bool (*test)(std::string_view first_bytes);
    std::string_view noun;
  };
  static constexpr OwnFiles kOwnPages{IsOwnPage, "page"};
  // Replaces the file of name in the directory whole with what write puts
  // into it, unless WhyKept names a reason. Empty when it is replaced, else
  // words for standard error, in which what says what the file is ("the
  // index", "the feed"); the earlier file then stays.
  using Writer = std::function<std::error_code(OutputFile& out)>;
  std::string ReplaceFile(std::string_view name, std::string_view what, OwnFiles own,
                          const Writer& write);
  // Why the file at a host path in the directory may not be replaced (it is
  // a file of the board's, no regular file, or holds bytes that own does
  // not take for one of its own), or empty.
  std::string WhyKept(const std::string& host_path, OwnFiles own = kOwnPages);
  std::string HostPath(std::string_view name) const;

  // The page's file name for a list of an area, from the list's completed
  // DOS name and the completed DOS directory of the area's index.
  static std::string PageName(int area_number, std::string_view list_dos,
                              std::string_view home_directory);

  // For the other files that the run keeps beside the pages: every list of
  // the run so far, as the index shows it, and the pages' directory.
  const IndexInfo& index() const { return index_; }
  DosPaths& paths() { return paths_; }
  const std::string& directory() const { return directory_; }

 private:
  // The page name of a list of the current area, and whether another list
  // of the run takes it (a clash of hashes); then *why says so.
  std::string NameFor(std::string_view list_path, std::string_view list_dos, std::string* clash);
  IndexArea& Area();

  DosPaths& paths_;
  FileSystem& fs_;
  std::string directory_;
  Guard guard_;
  IndexInfo index_;
  std::string home_directory_;  // of the current area
  // Every page name of the run, with the DOS name of its list.
  std::map<std::string, std::string> names_;
};

}  // namespace zorvi

#endif  // ZORVI_WEB_SITE_PAGES_H_
