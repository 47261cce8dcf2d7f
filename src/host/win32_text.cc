// Conversions between code page 437 bytes and UTF-16 for the Win32 host.
#include "host/win32_text.h"

#include <windows.h>

#include <cstdint>

#include "env/cp437.h"

namespace zorvi {

std::wstring Cp437ToWide(std::string_view bytes) {
  std::wstring wide;
  wide.reserve(bytes.size());
  for (char c : bytes) {
    // Every glyph of code page 437 lies in the basic multilingual plane.
    wide += c == '\r' || c == '\n' ? static_cast<wchar_t>(c)
                                   : static_cast<wchar_t>(Cp437Glyph(static_cast<std::uint8_t>(c)));
  }
  return wide;
}

std::wstring Utf8ToWide(std::string_view utf8) {
  if (utf8.empty()) return {};
  const int size = static_cast<int>(utf8.size());
  const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), length);
  return wide;
}

std::wstring WidePath(std::string_view path) {
  std::wstring wide;
  wide.reserve(path.size());
  for (char c : path) {
    const auto byte = static_cast<std::uint8_t>(c);
    if (c == '/') {
      wide += L'\\';
    } else if (byte >= 0x20 && byte < 0x7F) {
      wide += static_cast<wchar_t>(byte);
    } else {
      wide += static_cast<wchar_t>(Cp437Glyph(byte));
    }
  }
  return wide;
}

bool NarrowPath(std::wstring_view wide, std::string* bytes) {
  bytes->clear();
  bytes->reserve(wide.size());
  for (wchar_t c : wide) {
    if (c == L'\\') {
      *bytes += '/';
      continue;
    }
    // A surrogate half never is a code page 437 glyph.
    const int byte = Cp437ByteOf(static_cast<char32_t>(c));
    if (byte < 0) return false;
    *bytes += static_cast<char>(byte);
  }
  return true;
}

}  // namespace zorvi
