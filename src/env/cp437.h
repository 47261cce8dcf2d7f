// Code page 437 as the PC screen draws it: every byte, the control codes
// included, is a visible glyph. The terminal is drawn through this table, so
// no byte of a board's file ever reaches the terminal as a control code.
#ifndef ZORVI_ENV_CP437_H_
#define ZORVI_ENV_CP437_H_

#include <cstdint>
#include <string>
#include <string_view>

namespace zorvi {

// The Unicode character of a byte's glyph: 0 is a blank, 1 is "☺", 27 is
// "←", 127 is "⌂", 254 is "■", 255 a no-break blank.
char32_t Cp437Glyph(std::uint8_t byte);

// The byte whose glyph is character, for names that come back from a host
// that spells them in Unicode; -1 when code page 437 has no such glyph. The
// blank is byte 32 (not 0) and U+00A0 is 255.
int Cp437ByteOf(char32_t character);

// Appends the UTF-8 form of a Unicode character.
void AppendUtf8(std::string& out, char32_t character);

// Every byte as its glyph, in UTF-8.
std::string Cp437ToUtf8(std::string_view bytes);
// The same, but CR and LF stay line ends: for console text written to a
// terminal as lines.
std::string Cp437LinesToUtf8(std::string_view bytes);

}  // namespace zorvi

#endif  // ZORVI_ENV_CP437_H_
