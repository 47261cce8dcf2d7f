// The page of the files first seen lately, "new.html": newest first, under a
// heading for each day of their sighting, each entry as its list shows it
// (its line and its continuation lines, in the colour list's colours), its
// name linked to the entry on its list's page, and a line that names its
// area, its list and its status. The search box filters these entries as
// it filters a list.
#ifndef ZORVI_WEB_NEW_PAGE_H_
#define ZORVI_WEB_NEW_PAGE_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "env/clock.h"
#include "web/new_entry_store.h"

namespace zorvi {

inline constexpr std::string_view kNewPageName = "new.html";
inline constexpr std::string_view kFeedName = "new.atom";

struct NewPageInfo {
  std::string site_name;  // code page 437
  int days = 14;
  std::int64_t count = 0;
  LocalTime now;  // of the run
};

// The address of an entry on its list's page ("1-UTILS.html#e17"), relative
// to the pages' directory; empty when the list has no page.
std::string EntryHref(const NewEntryList& list, int entry_number);

// Appended to *out as the entries come, which the caller may empty between
// calls.
class NewFilesPage {
 public:
  NewFilesPage(const NewPageInfo& info, std::string* out);
  void Add(const NewEntry& entry, const NewEntryList& list);
  void Finish();

 private:
  std::string* out_;
  std::string day_;  // of the last entry, "MM-DD-YYYY"
};

}  // namespace zorvi

#endif  // ZORVI_WEB_NEW_PAGE_H_
