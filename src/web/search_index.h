// The board's search index: one file beside the pages, "search.js", that
// the index page loads to search every entry of every list at once.
//
// It holds, for every entry of every list page that the index links, the
// area, the list, the page, the entry's anchor on it and its name, size,
// date (or status word) as written, status, description and continuation
// lines. The entries are read back from the pages themselves, so that the
// search finds exactly what the pages show and each link lands on its entry:
// a list left untouched keeps the entries of its earlier page, and a list
// whose page is gone leaves the search with it.
//
// The file is a script, loaded by a script element, so that the search
// works from a folder opened as file:// as well as from any web server. Its
// one string is the entries as JSON, compressed with zlib and written as
// base64 (see DeflatedBase64), about a third of the size of the plain lists
// it covers. The JSON is
//
//   {"lists": [{"area": 1, "area_name": "...", "list": "...",
//               "page": "1-UTILS.html", "entries": [ENTRY, ...]}, ...],
//    "count": <entries in all>}
//
// where each ENTRY is [anchor number, name, size, date, status (0 online,
// 1 off-line, 2 deleted, 3 uncounted), description, continuation lines].
// Texts are each byte's code page 437 glyph, as the pages show them; the
// continuation lines are joined by line ends, blanks at their ends dropped.
//
// A page that fewer may read than the most readable pages (a private list's)
// is left out: the index is readable by whom those pages are.
#ifndef ZORVI_WEB_SEARCH_INDEX_H_
#define ZORVI_WEB_SEARCH_INDEX_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "lists/list_entries.h"
#include "web/site_pages.h"

namespace zorvi {

inline constexpr std::string_view kSearchIndexName = "search.js";
// The global variable of the index page that search.js sets.
inline constexpr std::string_view kSearchIndexVariable = "zorviSearchIndex";
// Every search index begins so: a file at its name that does not is no
// index of this program's, and is kept.
inline constexpr std::string_view kSearchIndexStart = "/* zorvi search index";
bool IsOwnSearchIndex(std::string_view first_bytes);

struct SearchIndexOutcome {
  // A line for standard error for each thing that went wrong: a page that
  // could not be read (the entries read before stay in), an index that
  // could not be written (the earlier one stays) or a file at its name that
  // is kept.
  std::vector<std::string> problems;
  std::int64_t entries = 0;
  std::int64_t lists = 0;
};

// Writes the search index of every list page that the pages' index links,
// from the pages as they are now in their directory; without read_pages,
// one that lists them and holds none of their entries.
SearchIndexOutcome WriteSearchIndex(SitePages& pages, bool read_pages = true);

// Appends the JSON of one entry of the page (ENTRY above).
void AppendSearchEntry(std::string& json, const ListEntry& entry);

}  // namespace zorvi

#endif  // ZORVI_WEB_SEARCH_INDEX_H_
