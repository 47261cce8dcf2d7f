// The web pages of the file lists: a page per colour list, which shows the
// list as an ANSI terminal shows it, and an index of every list of a run.
//
// Each page is one HTML5 document in UTF-8 with one small style block and a
// script inside it; nothing is fetched from elsewhere but the board's search
// index beside the index page (search_index.h). The script adds a search box
// (search_script.h); without script the page shows everything and no search
// box.
#ifndef ZORVI_WEB_PAGE_H_
#define ZORVI_WEB_PAGE_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "lists/totals.h"
#include "web/ansi_html.h"

namespace zorvi {

// What a list page says about its list. Texts are code page 437 bytes.
struct ListPageInfo {
  std::string site_name;
  std::string description;
  // The index page's address relative to the list page; empty for a page
  // that stands alone.
  std::string index_href;
};

// The site name and description that a list's own header shows (line 2 and
// line 4 of the box), read from the first bytes of a plain or colour list;
// both empty when the list does not begin with a header box.
ListPageInfo InfoFromHeader(std::string_view first_bytes);
// The number of first bytes that InfoFromHeader needs at most.
inline constexpr std::size_t kHeaderBytes = 4096;

// Every page carries this line in its head: a file at a page's name without
// it is no page of the run's, and is kept.
inline constexpr std::string_view kPageMarker = "<meta name=\"generator\" content=\"zorvi\">";
// How many first bytes of a file IsOwnPage looks at.
inline constexpr std::size_t kPageHeadBytes = 1024;
// Whether the first bytes of a file are those of a page that this program
// wrote, this version or an earlier one (whose pages began with a fixed head
// and style, before the marker).
bool IsOwnPage(std::string_view first_bytes);

// The page's title: site name and description, or whichever is there.
std::string PageTitle(std::string_view site_name, std::string_view description);

// The parts every page shares: the head with its title (code page 437) and
// any further lines of the head, which end in LF; the search box, hidden
// until the script shows it, with a link before it; the script and the end.
void AppendPageHead(std::string& out, std::string_view title, std::string_view head_lines = "");
void AppendPageSearch(std::string& out, std::string_view label, std::string_view link);
void AppendPageTail(std::string& out);
// The same with a script of its own.
void AppendPageTail(std::string& out, std::string_view script);

// "day" for 1, else "14 days".
std::string DaysText(int days);

// Writes one list page as the colour list's bytes come in: the head when
// made, the list through the converter, the rest in Finish. Everything is
// appended to *out, which the caller may empty between calls.
class ListPage {
 public:
  ListPage(const ListPageInfo& info, std::string* out);
  void Feed(std::string_view colour_list_bytes) { converter_.Feed(colour_list_bytes); }
  void Finish();

 private:
  std::string* out_;
  ColourListHtml converter_;
};

// One list as the index shows it.
struct IndexEntry {
  std::string description;  // code page 437
  std::string list_path;    // the list's DOS path, code page 437
  // The list page's file name beside the index; empty when it has none.
  std::string page;
  bool regenerated = false;
  // Why a list was not regenerated, in plain words (ASCII).
  std::string note;
  ListTotals totals;  // of a regenerated list
};

struct IndexArea {
  int number = 0;
  std::string name;  // code page 437
  std::vector<IndexEntry> lists;
};

struct IndexInfo {
  std::string site_name;  // code page 437
  std::string date_text;  // "MM-DD-YYYY"
  std::string time_text;  // "HH:MM:SS"
  std::vector<IndexArea> areas;
  // The page of the files first seen in the last new_days days, and how
  // many there are; empty when there is none.
  std::string new_page = {};
  std::int64_t new_files = 0;
  int new_days = 0;
};

std::string IndexPage(const IndexInfo& info);

}  // namespace zorvi

#endif  // ZORVI_WEB_PAGE_H_
