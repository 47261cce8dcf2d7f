// A list page's text read back: every byte that a colour list shows comes
// back as it stands, whatever pieces the page comes in, and a file that
// shows no list gives no text.
#include "web/page_text.h"

#include <gtest/gtest.h>

#include <string>

#include "testing/list_page_html.h"

namespace zorvi {
namespace {

std::string TextOf(const std::string& html, std::size_t piece) {
  std::string text;
  PageTextReader reader([&text](std::string_view bytes) { text += bytes; });
  for (std::size_t at = 0; at < html.size(); at += piece) {
    reader.Feed(std::string_view(html).substr(at, piece));
  }
  EXPECT_TRUE(reader.done());
  return text;
}

TEST(PageTextTest, EveryByteThatAListShowsComesBackAsItStands) {
  // Every byte but the line end, the escape that begins a sequence and the
  // Ctrl-Z that ends the text, in lines of 60, then an entry line in
  // colour. A NUL is shown as a blank and comes back as one.
  std::string shown;
  for (int byte = 1; byte < 256; ++byte) {
    if (byte == '\n' || byte == '\r' || byte == 0x1B || byte == 0x1A) continue;
    shown += static_cast<char>(byte);
    if (shown.size() % 61 == 60) shown += '\n';
  }
  // A carriage return that ends no line is a glyph too.
  shown += "\nmid\rline\n";
  const std::string list = shown +
                           "\x1B[33;40;1mA.ZIP        \x1B[31;40m   12345 \x1B[35;40m 03-01-94"
                           "\x1B[36;40m  <First> & \"more\"\x1B[0m\r\n" +
                           std::string(1, '\0') + " blank\r\n";
  const std::string expected = shown +
                               "A.ZIP           12345  03-01-94  <First> & \"more\"\n"
                               "  blank\n";
  const std::string html = ListPageHtml(list, {"Owl BBS", "Tools <&> \"all\"", "index.html"});
  for (std::size_t piece : {html.size(), std::size_t{1}, std::size_t{7}, std::size_t{4096}}) {
    EXPECT_EQ(TextOf(html, piece), expected) << piece;
  }
}

TEST(PageTextTest, AFileThatShowsNoListGivesNoText) {
  for (const std::string& file : {std::string("<p>a page made by hand</p>\n"),
                                  std::string(100 * 1024, 'x') + "<pre>\nlate"}) {
    std::string text;
    PageTextReader reader([&text](std::string_view bytes) { text += bytes; });
    reader.Feed(file);
    EXPECT_EQ(text, "");
  }
}

}  // namespace
}  // namespace zorvi
