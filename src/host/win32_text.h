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
// wide-character calls take: every byte through the code page 437 table,
// "\" between names, and each "<U+XXXX>" the character it stands for (see
// NarrowHostPath). A path of 248 characters or more is given in the "\\?\"
// form, so that no part of the program meets the limit of 260.
std::wstring WidePath(std::string_view path);

// The bytes of a name that Windows gives, "\" turned into "/"; false when a
// character has no code page 437 glyph (no board can name it).
bool NarrowPath(std::wstring_view wide, std::string* bytes);

// The bytes of a path that Windows gives (the current folder, a real path, a
// path the operator typed), "\" turned into "/": a folder on the way may
// have a name that no board can spell ("C:\Users\Søren"), so a character
// that code page 437 lacks, and "<" itself, become "<U+XXXX>" (its UTF-16
// unit in hexadecimal), which WidePath turns back.
std::string NarrowHostPath(std::wstring_view wide);
// The same with "\" kept: for an argument of the command line, which need
// not be a path.
std::string NarrowText(std::wstring_view wide);

}  // namespace zorvi

#endif  // ZORVI_HOST_WIN32_TEXT_H_
