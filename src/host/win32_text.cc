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

namespace {

// A character that code page 437 lacks, in a host path's bytes: "<U+00F8>"
// for "ø". No Windows name holds "<", so the form never stands for itself;
// a "<" of a name the operator typed is written the same way.
constexpr std::string_view kEscapeStart = "<U+";
constexpr std::size_t kEscapeLength = 8;  // "<U+" 4 hexadecimal digits ">"

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The unit that an escape at the start of text stands for, or -1.
int EscapedUnit(std::string_view text) {
  if (text.size() < kEscapeLength || !text.starts_with(kEscapeStart) || text[7] != '>') return -1;
  int unit = 0;
  for (std::size_t i = 3; i < 7; ++i) {
    const int digit = HexValue(text[i]);
    if (digit < 0) return -1;
    unit = unit * 16 + digit;
  }
  return unit;
}

// Paths this long and longer are given to Windows in the "\\?\" form, which
// has no limit of 260 characters: CreateDirectoryW's own limit is 248.
constexpr std::size_t kLongPath = 248;

// The "\\?\" form of an absolute path: "\\?\C:\..." or "\\?\UNC\SERVER\...",
// with "." and ".." resolved as Windows resolves them in a short path (a
// "\\?\" path is taken name by name).
std::wstring LongPathForm(const std::wstring& path) {
  const bool drive = path.size() >= 3 && path[1] == L':' && path[2] == L'\\';
  const bool share =
      path.starts_with(L"\\\\") && !path.starts_with(L"\\\\?\\") && !path.starts_with(L"\\\\.\\");
  if (!drive && !share) return path;
  std::wstring full(path.size() + 1, L'\0');
  for (;;) {
    const DWORD length =
        GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (length == 0) return path;
    if (length < full.size()) {
      full.resize(length);
      break;
    }
    full.resize(length + 1);
  }
  if (full.starts_with(L"\\\\")) return L"\\\\?\\UNC\\" + full.substr(2);
  return L"\\\\?\\" + full;
}

}  // namespace

std::wstring WidePath(std::string_view path) {
  std::wstring wide;
  wide.reserve(path.size());
  for (std::size_t i = 0; i < path.size(); ++i) {
    const char c = path[i];
    const auto byte = static_cast<std::uint8_t>(c);
    if (c == '/') {
      wide += L'\\';
    } else if (const int unit = c == '<' ? EscapedUnit(path.substr(i)) : -1; unit >= 0) {
      wide += static_cast<wchar_t>(unit);
      i += kEscapeLength - 1;
    } else if (byte >= 0x20 && byte < 0x7F) {
      wide += static_cast<wchar_t>(byte);
    } else {
      wide += static_cast<wchar_t>(Cp437Glyph(byte));
    }
  }
  return wide.size() >= kLongPath ? LongPathForm(wide) : wide;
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
    const int byte = c == L'<' ? -1 : Cp437ByteOf(static_cast<char32_t>(c));
    if (byte < 0) return false;
    *bytes += static_cast<char>(byte);
  }
  return true;
}

std::string NarrowText(std::wstring_view wide) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string bytes;
  bytes.reserve(wide.size());
  for (wchar_t c : wide) {
    const int byte = c == L'<' ? -1 : Cp437ByteOf(static_cast<char32_t>(c));
    if (byte >= 0) {
      bytes += static_cast<char>(byte);
      continue;
    }
    const auto unit = static_cast<std::uint16_t>(c);
    bytes += kEscapeStart;
    for (int shift = 12; shift >= 0; shift -= 4) bytes += kDigits[(unit >> shift) & 15];
    bytes += '>';
  }
  return bytes;
}

std::string NarrowHostPath(std::wstring_view wide) {
  std::string bytes = NarrowText(wide);
  for (char& c : bytes) c = c == '\\' ? '/' : c;
  return bytes;
}

}  // namespace zorvi
