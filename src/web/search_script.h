// The scripts of the pages' search box, and their styles.
//
// Both scripts look for every word typed, in any letter case, in the text
// of each entry (an entry line and its continuation lines) as the page shows
// it. A list page hides the entries that do not hold them; the index filters
// its lists the same way and, once it has loaded the board's search index
// (search_index.h), shows the entries of every list that hold them: the
// first 200, then 200 more at a time, each linked to its entry on its page.
// Without script neither page shows a search box, and each shows what it
// shows without one.
#ifndef ZORVI_WEB_SEARCH_SCRIPT_H_
#define ZORVI_WEB_SEARCH_SCRIPT_H_

#include <string>
#include <string_view>

namespace zorvi {

// The script at the end of a list page, and of the index page.
std::string ListPageScript();
std::string IndexPageScript();
// What the scripts add to the pages' style.
extern const std::string_view kSearchStyle;
// The index page's hits: hidden until a search shows them.
extern const std::string_view kSearchHitsMarkup;

}  // namespace zorvi

#endif  // ZORVI_WEB_SEARCH_SCRIPT_H_
