// The converter from a colour list's bytes to HTML: each colour sequence the
// lists hold, bold as bright, reset, glyphs, escaping, dropped sequences,
// wrapping at 80 columns, entries, and streaming in pieces.
#include "web/ansi_html.h"

#include <gtest/gtest.h>

#include <string>

namespace zorvi {
namespace {

std::string Convert(std::string_view bytes) {
  std::string out;
  ColourListHtml converter(&out);
  converter.Feed(bytes);
  converter.Finish();
  return out;
}

std::string Span(std::string_view classes, std::string_view text) {
  return "<span class=\"" + std::string(classes) + "\">" + std::string(text) + "</span>";
}

TEST(AnsiHtmlTest, ConversionCases) {
  const std::string x80(80, 'x');
  struct Case {
    const char* what;
    std::string bytes;
    std::string html;
  } cases[] = {
      // The header's sequences; 0 resets first, so each stands on its own.
      {"frame colour", "\x1B[0;32;40;1m\xC9\xCD\xBB", Span("f10", "╔═╗") + "\n"},
      {"site colour", "\x1B[0;34;47;1mOwl BBS", Span("f12 b7", "Owl BBS") + "\n"},
      {"description colour", "\x1B[0;36;41;1mUtils", Span("f14 b1", "Utils") + "\n"},
      {"status caption colour", "\x1B[0;33;40;1mONLINE", Span("f11", "ONLINE") + "\n"},
      {"totals label colour", "\x1B[0;35;40;1mTotal", Span("f13", "Total") + "\n"},
      {"number colour", "\x1B[0;32;40;1m\x1B[0;36;40m12", Span("f6", "12") + "\n"},
      // The caption and rule colours set no bold and reset nothing, so the
      // bold of the frame colour before them stays in force.
      {"caption colour keeps bold", "\x1B[0;32;40;1m\xBA\x1B[37;40mFILE\x1B[32;40m\xBA",
       Span("f10", "║") + Span("f15", "FILE") + Span("f10", "║") + "\n"},
      {"rule colour without bold", "\x1B[32;40m\xBA", Span("f2", "║") + "\n"},
      {"body colour alone is an empty line", "\x1B[37;40;1m\r\n", "\n"},
      // The body's sequences after the header's body colour (bold on).
      {"first entry line", "\x1B[37;40;1m\r\n\x1B[33;40mA.ZIP \x1B[31;40m 12 \x1B[35;40m03-01-94",
       "\n" + Span("f11", "A.ZIP  ") + Span("f9", "12 ") + Span("f13", "03-01-94") + "\n"},
      {"long line", "\x1B[33;40;1mB.ZIP\x1B[31;40m9\x1B[35;40mDATE\x1B[36;40mText\x1B[0m",
       Span("f11", "B.ZIP") + Span("f9", "9") + Span("f13", "DATE") + Span("f14", "Text") + "\n"},
      {"short line", "   \x1B[31;40;1mshort\x1B[0m", "   " + Span("f9", "short") + "\n"},
      {"reset", "\x1B[31;40;1mA\x1B[0mB", Span("f9", "A") + "B\n"},
      {"reset without a parameter", "\x1B[31mA\x1B[mB", Span("f1", "A") + "B\n"},
      {"bold alone is bright white", "\x1B[1mA", Span("f15", "A") + "\n"},
      {"bold off", "\x1B[1;31mA\x1B[22mB", Span("f9", "A") + Span("f1", "B") + "\n"},
      {"every background", "\x1B[41mr\x1B[42mg\x1B[43my\x1B[44mb\x1B[45mm\x1B[46mc\x1B[47mw",
       Span("f7 b1", "r") + Span("f7 b2", "g") + Span("f7 b3", "y") + Span("f7 b4", "b") +
           Span("f7 b5", "m") + Span("f7 b6", "c") + Span("f7 b7", "w") + "\n"},
      // Blanks show only their background.
      {"blanks join the span of their background", "\x1B[31mA \x1B[32m B",
       Span("f1", "A  ") + Span("f2", "B") + "\n"},
      {"blanks on black need no span", "\x1B[31m  \x1B[0m", "  \n"},
      {"a blank on another background", "\x1B[31mA\x1B[44m B",
       Span("f1", "A") + Span("f1 b4", " B") + "\n"},
      // Glyphs of every kind, exactly as the terminal draws them.
      {"box drawing", "\xC9\xCD\xBB\xBA\xC7\xC4\xB6\xCC\xCB\xB9\xC8\xCA\xBC\xB3\xDA",
       "╔═╗║╟─╢╠╦╣╚╩╝│┌\n"},
      {"letters and symbols", "\x81\x82\x84\x94\x9B\x9C\xE0\xE1\xE3\xF8\xFD", "üéäö¢£αßπ°²\n"},
      {"blocks", "\xB0\xB1\xB2\xDB\xDC\xDF\xFE", "░▒▓█▄▀■\n"},
      {"NUL, DEL and 255", std::string("a\0b\x7F\xFF", 5), "a b⌂\u00A0\n"},
      {"HTML-special bytes", "<a href=\"x\">&amp;</a>",
       "&lt;a href=&quot;x&quot;&gt;&amp;amp;&lt;/a&gt;\n"},
      {"control bytes are glyphs", "\x01\x07\x09\x0C\x10\x1F", "☺•○♀►▼\n"},
      {"a lone carriage return is a glyph", "a\rb\r", "a♪b♪\n"},
      {"an escape not starting a sequence",
       "a\x1B\x01"
       "b\x1B",
       "a←☺b←\n"},
      // Anything but a colour sequence is dropped, never passed through.
      {"cursor moves and clearing", "\x1B[2J\x1B[10;5HA\x1B[3CB\x1B[K\x1B[s\x1B[u", "AB\n"},
      {"private and two-byte sequences",
       "\x1B[?25lA\x1B"
       "7B\x1B"
       "cC",
       "ABC\n"},
      {"other parameters of a colour sequence", "\x1B[5;7;31;99mA", Span("f1", "A") + "\n"},
      {"a colour sequence with other bytes", "\x1B[3:1mA\x1B[>31mB", "AB\n"},
      {"a sequence cut by a line end", "\x1B[31\nA", "\nA\n"},
      {"a sequence cut off at the end", "A\x1B[31", "A\n"},
      // The terminal is 80 columns wide and wraps what goes past them.
      {"80 columns", x80 + "\r\n", x80 + "\n"},
      {"81 columns", "\x1B[31m" + x80 + "yz", Span("f1", x80) + "\n" + Span("f1", "yz") + "\n"},
      {"line ends", "a\r\nb\nc", "a\nb\nc\n"},
      {"empty lines", "\r\n\r\n", "\n\n"},
      {"Ctrl-Z ends the text",
       "a\r\n\x1A"
       "b\r\n",
       "a\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Convert(c.bytes), c.html) << c.what;
  }
}

TEST(AnsiHtmlTest, PiecesOfAnySizeGiveTheSameHtml) {
  const std::string list =
      "\x1B[0;32;40;1m\xC9\xCD\xBB\r\n\x1B[37;40;1m\r\n"
      "\x1B[33;40mA.ZIP        \x1B[31;40m   12345 \x1B[35;40m 03-01-94\x1B[36;40m  First\r\n"
      "   \x1B[31;40;1mshort\x1B[0m\r\na\rb\x1B\x01<&>\x1B[2J" +
      std::string(100, 'x') + "\r\n\x1A";
  const std::string whole = Convert(list);
  std::string out;
  ColourListHtml converter(&out);
  for (char c : list) converter.Feed(std::string_view(&c, 1));
  converter.Finish();
  EXPECT_EQ(out, whole);
}

TEST(AnsiHtmlTest, EntriesGroupAnEntryLineWithTheLinesAfterIt) {
  const std::string list =
      "\x1B[0;32;40;1m\xBA Total Files:        12  \x1B[0m\r\n"  // a header line, not an entry
      "\x1B[33;40mA.ZIP        \x1B[31;40m   12345 \x1B[35;40m 03-01-94\x1B[36;40m  First\r\n"
      "                       \x1B[31;40;1m| more\x1B[0m\r\n"
      "\x1B[33;40;1mB.ZIP        \x1B[31;40m    1024 \x1B[35;40m DELETED\x1B[0m\r\n";
  std::string out;
  ColourListHtml converter(&out);
  converter.Feed(list);
  converter.Finish();
  EXPECT_EQ(converter.entries(), 2);
  // Each entry carries its anchor, numbered in the list's order.
  const std::size_t first = out.find("<span class=\"e\" id=\"e1\">");
  ASSERT_NE(first, std::string::npos) << out;
  EXPECT_LT(out.find("Total"), first) << out;
  const std::size_t second = out.find("<span class=\"e\" id=\"e2\">", first + 1);
  ASSERT_NE(second, std::string::npos) << out;
  // The continuation line stands in the first entry, which ends before the
  // second one begins; the last entry ends with the text.
  EXPECT_LT(out.find("| more"), second);
  EXPECT_EQ(out.substr(second - 8, 8), "\n</span>");
  EXPECT_TRUE(out.ends_with("\n</span>")) << out;

  // After the first entry, a line with "Total" in columns 3 to 7 is an entry
  // as the totals count it.
  out.clear();
  ColourListHtml more(&out);
  more.Feed(list + "\x1B[33;40;1mMyTotal.ZIP  \x1B[31;40m       2 \x1B[35;40m 03-01-94\r\n");
  more.Finish();
  EXPECT_EQ(more.entries(), 3);
}

TEST(AnsiHtmlTest, ALongLineComesOutAsItIsFed) {
  // Neither a line without an end nor an endless sequence is held whole.
  std::string out;
  ColourListHtml converter(&out);
  const std::string piece(64 * 1024, 'x');
  std::size_t largest = 0;
  for (int i = 0; i < 64; ++i) {
    converter.Feed(piece);
    largest = std::max(largest, out.size());
    out.clear();
  }
  EXPECT_GT(largest, piece.size());
  converter.Feed("\x1B[");
  for (int i = 0; i < 64; ++i) converter.Feed(std::string(64 * 1024, ';'));
  converter.Feed("31mA");
  converter.Finish();
  // The endless sequence was dropped, not applied.
  EXPECT_EQ(out, "A\n");
}

}  // namespace
}  // namespace zorvi
