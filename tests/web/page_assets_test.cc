// The pages' style sheets and scripts as the build embeds them from their
// readable sources in src/web/assets/: a compacted one drops nothing of its
// source but comments, blanks and a style block's last ";", a script taken
// as it is drops only its note at the top.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>

#include "web/assets/index_page.js.h"
#include "web/assets/list_page.js.h"
#include "web/assets/new_page.js.h"
#include "web/assets/page.css.h"
#include "web/assets/search.css.h"
#include "web/assets/search_words.js.h"

namespace zorvi {
namespace {

std::string Source(std::string_view name) {
  const std::filesystem::path path =
      std::filesystem::path(ZORVI_SOURCE_DIR) / "src" / "web" / "assets" / name;
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in) << path;
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::erase(text, '\r');
  return text;
}

// The text without its comments ("/* */", and lines that begin with "//")
// and without any blank or line end: what compacting may not change.
std::string Visible(std::string_view text) {
  std::string out;
  std::istringstream lines{std::string(text)};
  std::string joined;
  for (std::string line; std::getline(lines, line);) {
    const std::size_t first = line.find_first_not_of(" \t");
    if (first != std::string::npos && line.compare(first, 2, "//") == 0) continue;
    joined += line + "\n";
  }
  for (std::size_t i = 0; i < joined.size(); ++i) {
    if (joined.compare(i, 2, "/*") == 0) {
      const std::size_t end = joined.find("*/", i + 2);
      i = end == std::string::npos ? joined.size() : end + 1;
    } else if (joined[i] != ' ' && joined[i] != '\t' && joined[i] != '\n') {
      out += joined[i];
    }
  }
  return out;
}

TEST(PageAssetsTest, CompactedOnesKeepEveryCharacterOfTheirCode) {
  struct Case {
    std::string_view source;
    std::string_view embedded;
    bool style;
  };
  const Case cases[] = {
      {"page.css", kPageCss, true},
      {"search.css", kSearchCss, true},
      {"new_page.js", kNewPageJs, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    std::string expected = Visible(Source(c.source));
    ASSERT_FALSE(expected.empty());
    if (c.style) {
      for (std::size_t at; (at = expected.find(";}")) != std::string::npos;) expected.erase(at, 1);
    }
    EXPECT_EQ(Visible(c.embedded), expected);
    // One line, no comment left, and no blank but between two words.
    EXPECT_EQ(c.embedded.find('\n'), std::string_view::npos) << c.embedded;
    EXPECT_EQ(c.embedded.find("/*"), std::string_view::npos) << c.embedded;
    EXPECT_EQ(c.embedded.find("  "), std::string_view::npos) << c.embedded;
  }
}

TEST(PageAssetsTest, ScriptsAsTheyAreLoseOnlyTheirNote) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"search_words.js", kSearchWordsJs},
      {"list_page.js", kListPageJs},
      {"index_page.js", kIndexPageJs},
  };
  for (const auto& [name, embedded] : cases) {
    SCOPED_TRACE(name);
    const std::string source = Source(name);
    ASSERT_TRUE(source.starts_with("//"));
    const std::size_t note_end = source.find("\n\n");
    ASSERT_NE(note_end, std::string::npos);
    for (std::size_t line = 0; line < note_end; line = source.find('\n', line) + 1) {
      EXPECT_EQ(source.compare(line, 2, "//"), 0) << source.substr(line, 40);
    }
    EXPECT_EQ(embedded, std::string_view(source).substr(note_end + 2));
    // The code's own comments go into the page with it.
    EXPECT_NE(embedded.find("\n// "), std::string_view::npos);
  }
}

}  // namespace
}  // namespace zorvi
