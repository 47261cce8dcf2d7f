// The search scripts. They are plain ECMAScript 2017 in one function each,
// so that they name nothing outside the page: what both share
// (src/web/assets/search_words.js), then the page's own (list_page.js or
// index_page.js), each embedded as it is when the program is built; their
// style is search.css, compacted.
#include "web/search_script.h"

#include <string>

#include "web/assets/index_page.js.h"
#include "web/assets/list_page.js.h"
#include "web/assets/search.css.h"
#include "web/assets/search_words.js.h"

namespace zorvi {
namespace {

// One function in strict mode, so that the scripts' names stay inside it:
// what both share, then the page's own.
std::string Script(std::string_view body) {
  return "(function () {\n'use strict';\n" + std::string(kSearchWordsJs) + std::string(body) +
         "})();\n";
}

}  // namespace

std::string ListPageScript() { return Script(kListPageJs); }
std::string IndexPageScript() { return Script(kIndexPageJs); }

const std::string_view kSearchStyle = kSearchCss;

const std::string_view kSearchHitsMarkup =
    "<section id=\"f\" hidden><p id=\"c\"></p><div id=\"h\"></div>"
    "<p><button id=\"m\" type=\"button\" hidden></button></p></section>\n";

}  // namespace zorvi
