// The glyph table: every byte is drawn, none reaches the terminal as a
// control code.
#include "env/cp437.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace zorvi {
namespace {

TEST(Cp437Test, GlyphsOfTheBytesTheScreenUses) {
  struct Case {
    int byte;
    const char* utf8;
  } cases[] = {
      {0, " "},   {1, "☺"},   {13, "♪"},  {27, "←"},       {'A', "A"}, {'~', "~"}, {127, "⌂"},
      {128, "Ç"}, {176, "░"}, {179, "│"}, {183, "╖"},      {186, "║"}, {187, "╗"}, {188, "╝"},
      {189, "╜"}, {191, "┐"}, {192, "└"}, {196, "─"},      {200, "╚"}, {201, "╔"}, {205, "═"},
      {211, "╙"}, {214, "╓"}, {217, "┘"}, {218, "┌"},      {213, "╒"}, {184, "╕"}, {212, "╘"},
      {190, "╛"}, {225, "ß"}, {254, "■"}, {255, "\u00A0"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Cp437ToUtf8(std::string(1, static_cast<char>(c.byte))), c.utf8) << c.byte;
  }
}

TEST(Cp437Test, EveryByteIsADistinctPrintableGlyph) {
  std::set<char32_t> seen;
  for (int byte = 0; byte < 256; ++byte) {
    const char32_t glyph = Cp437Glyph(static_cast<std::uint8_t>(byte));
    EXPECT_GE(glyph, 0x20u) << byte;
    EXPECT_FALSE(glyph >= 0x7F && glyph < 0xA0) << byte;  // no C1 control
    seen.insert(glyph);
  }
  EXPECT_EQ(seen.size(), 256u - 1u);  // 0 and 32 are both a blank
}

// A name spelt in Unicode by the host comes back as the bytes it was made of.
TEST(Cp437Test, EveryGlyphButTheSecondBlankLeadsBackToItsByte) {
  for (int byte = 1; byte < 256; ++byte) {
    EXPECT_EQ(Cp437ByteOf(Cp437Glyph(static_cast<std::uint8_t>(byte))), byte) << byte;
  }
  EXPECT_EQ(Cp437ByteOf(U'\u00E9'), 0x82);  // é
  EXPECT_EQ(Cp437ByteOf(U'\u20AC'), -1);    // no euro sign in code page 437
  EXPECT_EQ(Cp437ByteOf(U'\U0001F600'), -1);
}

TEST(Cp437Test, AnEscapeSequenceIsDrawnAsGlyphs) {
  const std::string text = Cp437ToUtf8("\x1B[2J\x07\r\n");
  EXPECT_EQ(text, "←[2J•♪◙");
  EXPECT_EQ(text.find('\x1B'), std::string::npos);
}

TEST(Cp437Test, LinesKeepCarriageReturnAndLineFeed) {
  EXPECT_EQ(Cp437LinesToUtf8("\r\nDisk full\x1B\xFE\r\n"), "\r\nDisk full←■\r\n");
}

}  // namespace
}  // namespace zorvi
