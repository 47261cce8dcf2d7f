// Code page 437 bytes and the UTF-16 of the Win32 wide-character API. Board
// names and console text go through the code page 437 table in both
// directions, never through the machine's ANSI or OEM code page, so a name
// means the same file on every Windows machine.
#ifndef ZORVI_HOST_WIN32_TEXT_H_
#define ZORVI_HOST_WIN32_TEXT_H_

#include <string>
#include <string_view>

namespace zorvi {

// Every byte as its glyph; CR and LF stay line ends.
std::wstring Cp437ToWide(std::string_view bytes);

// UTF-8 text as UTF-16; a byte that is no UTF-8 becomes U+FFFD.
std::wstring Utf8ToWide(std::string_view utf8);

// A host path ("C:/BBS/FILES", "/" or "\" between names) in the form the
// wide-character calls take: every byte through the code page 437 table and
// "\" between names.
std::wstring WidePath(std::string_view path);

// The bytes of a name or path that Windows gives, "\" turned into "/";
// false when a character has no code page 437 glyph (no board can name it).
bool NarrowPath(std::wstring_view wide, std::string* bytes);

}  // namespace zorvi

#endif  // ZORVI_HOST_WIN32_TEXT_H_
