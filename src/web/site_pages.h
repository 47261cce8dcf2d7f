// The pages that a run keeps in a directory when it is given one: a page per
// list, made from the colour list that the run has just written, and an index
// of every list of the run. A list page is named for its area number and the
// list's name ("2-UTILS.html"), so it keeps its name from run to run; a page
// whose list is not regenerated is left as it was.
#ifndef ZORVI_WEB_SITE_PAGES_H_
#define ZORVI_WEB_SITE_PAGES_H_

#include <set>
#include <string>
#include <string_view>

#include "dosfs/dos_paths.h"
#include "env/clock.h"
#include "env/file_system.h"
#include "lists/totals.h"
#include "web/page.h"

namespace zorvi {

class SitePages {
 public:
  // directory is a host path of an existing directory; the pages are
  // written as the run writes its other outputs, through paths.
  SitePages(DosPaths& paths, std::string directory);

  // At the start of the run: the name on every page and the run's time.
  void Begin(std::string_view site_name, const LocalTime& now);
  void StartArea(int number, std::string_view area_name);

  // Replaces the page of a list just regenerated. False, with words for
  // standard error in *why, when the page could not be written; the earlier
  // page then stays.
  bool Regenerated(std::string_view description, std::string_view list_path,
                   const std::string& colour_list_host_path, const ListTotals& totals,
                   std::string* why);
  // A list that was not regenerated; note says why in a few words (it is
  // published, so it names no host path).
  void NotRegenerated(std::string_view description, std::string_view list_path,
                      std::string_view note, bool keeps_page);

  // Replaces the index; false, with words in *why, when it cannot.
  bool WriteIndex(std::string* why);

  // The page's file name for a list of an area: the list's DOS name with
  // anything but letters, digits, "-" and "." made "_".
  static std::string PageName(int area_number, std::string_view list_path);

 private:
  // PageName, made unique among the pages of this run.
  std::string NameFor(std::string_view list_path);
  std::string HostPath(std::string_view name) const;
  IndexArea& Area();

  DosPaths& paths_;
  FileSystem& fs_;
  std::string directory_;
  IndexInfo index_;
  std::set<std::string> names_;
};

}  // namespace zorvi

#endif  // ZORVI_WEB_SITE_PAGES_H_
