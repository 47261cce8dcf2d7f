// The list page and the index page: whole HTML5 documents that a checker
// accepts, titles and texts escaped, the header's names read back, and which
// lists the index marks as not regenerated.
#include "web/page.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "lists/body.h"
#include "lists/header.h"
#include "testing/list_page_html.h"
#include "testing/temp_dir.h"
#include "testing/tidy.h"

namespace zorvi {
namespace {

std::string Lines(const HeaderBlock& lines) {
  std::string out;
  for (const std::string& line : lines) out += line + "\r\n";
  return out;
}

HeaderFields Fields(std::string_view site, std::string_view description) {
  ListTotals totals;
  totals.online_files = 2;
  totals.online_bytes = 13369;
  return {site, description, totals, "03-07-1991", "21:04:55"};
}

// A colour list as a run writes it: header, first entry line, a short and a
// long continuation line and a second entry.
std::string ColourList(std::string_view site, std::string_view description) {
  std::string list =
      Lines(ColourHeaderLines(Fields(site, description), "\x1B[37;40m", "\x1B[32;40m"));
  const std::string body[][2] = {
      {"A.ZIP           12345  03-01-94  First <file> & \"more\"", "first"},
      {"| Uploaded", "short"},
      {"                                | Needs DOS 3.3", "long"},
      {"B.ZIP            1024  DELETED   Gone \201ber file", "long"},
  };
  std::string line;
  for (const auto& [text, form] : body) {
    ColourBodyLine(text, form == std::string("first") ? BodyForm::kFirstEntry : FormOf(text), line);
    list += line + "\r\n";
  }
  return list;
}

TEST(ListPageTest, IsAWholeEscapedDocument) {
  const std::string page =
      ListPageHtml(ColourList("Owl <&> BBS", "DOS \201tils"), {"Owl <&> BBS", "DOS \201tils", ""});
  EXPECT_TRUE(
      page.starts_with("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">"))
      << page;
  EXPECT_NE(page.find("<title>Owl &lt;&amp;&gt; BBS - DOS ütils</title>"), std::string::npos);
  EXPECT_NE(page.find("First &lt;file&gt; &amp; &quot;more&quot;"), std::string::npos);
  EXPECT_NE(page.find("Gone über file"), std::string::npos);
  EXPECT_EQ(page.find('\x1B'), std::string::npos);
  // Without an index there is no link to one; the search box waits for the
  // script that makes it work.
  EXPECT_EQ(page.find("<a href"), std::string::npos);
  EXPECT_NE(page.find("<nav id=\"s\" hidden>"), std::string::npos);
  EXPECT_TRUE(page.ends_with("</script>\n</body>\n</html>\n"));
  EXPECT_NE(ListPageHtml(ColourList("S", "D"), {"S", "D", "index.html"})
                .find("<a href=\"index.html\">All lists</a>"),
            std::string::npos);
}

TEST(ListPageTest, PassesTheChecker) {
  for (const ListPageInfo& info :
       {ListPageInfo{"Owl <&> BBS", "DOS \201tils", "index.html"}, ListPageInfo{"", "", ""}}) {
    const std::optional<std::string> errors =
        TidyErrors(ListPageHtml(ColourList(info.site_name, info.description), info));
    if (!errors) GTEST_SKIP() << "tidy is not installed (tools/install-deps installs it)";
    EXPECT_EQ(*errors, "") << info.site_name;
  }
  // A list that is nothing but odd bytes still makes a valid page.
  std::string odd;
  for (int byte = 0; byte < 256; ++byte) odd += static_cast<char>(byte);
  const std::optional<std::string> errors = TidyErrors(ListPageHtml(odd + odd, {"S", "D", ""}));
  ASSERT_TRUE(errors);
  EXPECT_EQ(*errors, "");
}

TEST(ListPageTest, HeaderGivesSiteAndDescription) {
  struct Case {
    const char* what;
    std::string bytes;
    const char* site;
    const char* description;
  } cases[] = {
      {"colour list", ColourList("Owl BBS", "DOS Utilities"), "Owl BBS", "DOS Utilities"},
      {"plain list", Lines(PlainHeaderLines(Fields("Owl BBS", "Games"))), "Owl BBS", "Games"},
      {"LF line ends", "", "Owl BBS", "Games"},
      {"empty description", ColourList("Owl BBS", ""), "Owl BBS", ""},
      {"no header", "A.ZIP           12345  03-01-94  First\r\n", "", ""},
      {"cut short", ColourList("Owl BBS", "Games").substr(0, 300), "", ""},
  };
  for (const std::string& line : PlainHeaderLines(Fields("Owl BBS", "Games"))) {
    cases[2].bytes += line + "\n";
  }
  for (const Case& c : cases) {
    const ListPageInfo info = InfoFromHeader(c.bytes);
    EXPECT_EQ(info.site_name, c.site) << c.what;
    EXPECT_EQ(info.description, c.description) << c.what;
  }
}

TEST(IndexPageTest, ListsEveryListWithItsTotalsOrWhyNot) {
  IndexInfo info{"Owl <BBS>", "03-07-1991", "21:04:55", {}};
  IndexEntry utils{"DOS \201tils", "C:\\FILES\\UTILS", "1-UTILS.html", true, "", {}};
  utils.totals.online_files = 149;
  utils.totals.online_bytes = 3'000'000'000;
  utils.totals.offline_files = 4;
  utils.totals.offline_bytes = 2428559;
  utils.totals.deleted_files = 7;
  utils.totals.deleted_bytes = 2212225;
  IndexEntry archive{"Archive", "C:\\FILES\\ARCHIVE", "", false, "missing", {}};
  IndexEntry kept{"Old & kept", "C:\\FILES\\KEPT", "1-KEPT.html", false, "left untouched", {}};
  info.areas.push_back({1, "Utilities", {utils, archive, kept}});
  const std::string page = IndexPage(info);

  EXPECT_NE(page.find("<title>Owl &lt;BBS&gt; - File lists</title>"), std::string::npos);
  EXPECT_NE(page.find("03-07-1991 at 21:04:55"), std::string::npos);
  EXPECT_NE(page.find("<th colspan=\"7\">1 Utilities</th>"), std::string::npos) << page;
  EXPECT_NE(page.find("<a href=\"1-UTILS.html\">DOS ütils</a> (C:\\FILES\\UTILS)</td><td>149</td>"
                      "<td>3000000000</td><td>4</td><td>2428559</td><td>7</td><td>2212225</td>"),
            std::string::npos)
      << page;
  // A missing list has no page; a list left untouched keeps its earlier one.
  EXPECT_NE(page.find("<td>Archive (C:\\FILES\\ARCHIVE)</td><td colspan=\"6\" class=\"n\">"
                      "not regenerated: missing</td>"),
            std::string::npos)
      << page;
  EXPECT_NE(page.find("<a href=\"1-KEPT.html\">Old &amp; kept</a> (C:\\FILES\\KEPT)</td>"
                      "<td colspan=\"6\" class=\"n\">not regenerated: left untouched</td>"),
            std::string::npos)
      << page;
  const std::optional<std::string> errors = TidyErrors(page);
  if (!errors) GTEST_SKIP() << "tidy is not installed (tools/install-deps installs it)";
  EXPECT_EQ(*errors, "");
}

}  // namespace
}  // namespace zorvi
