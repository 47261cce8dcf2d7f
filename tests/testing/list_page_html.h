// A list page made in memory, as a run writes it, for tests.
#ifndef ZORVI_TESTING_LIST_PAGE_HTML_H_
#define ZORVI_TESTING_LIST_PAGE_HTML_H_

#include <string>
#include <string_view>

#include "web/page.h"

namespace zorvi {

// The page of a colour list (or a plain one), as a run writes it.
inline std::string ListPageHtml(std::string_view list,
                                const ListPageInfo& info = {"Owl BBS", "A list", "index.html"}) {
  std::string html;
  ListPage page(info, &html);
  page.Feed(list);
  page.Finish();
  return html;
}

}  // namespace zorvi

#endif  // ZORVI_TESTING_LIST_PAGE_HTML_H_
