// Reading a search index back.
#include "testing/search_index_json.h"

#include <zlib.h>

#include <stdexcept>

#include "web/search_index.h"

namespace zorvi {

std::string FromBase64(std::string_view base64) {
  static constexpr std::string_view kDigits =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string bytes;
  unsigned bits = 0;
  int count = 0;
  for (char c : base64) {
    if (c == '=') break;
    const std::size_t digit = kDigits.find(c);
    if (digit == std::string_view::npos)
      throw std::runtime_error("not base64: " + std::string(1, c));
    bits = bits << 6 | static_cast<unsigned>(digit);
    count += 6;
    if (count >= 8) {
      count -= 8;
      bytes += static_cast<char>((bits >> count) & 0xFF);
    }
  }
  return bytes;
}

std::string Inflated(std::string_view compressed) {
  z_stream z{};
  if (inflateInit(&z) != Z_OK) throw std::runtime_error("inflateInit failed");
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
  z.avail_in = static_cast<uInt>(compressed.size());
  std::string out;
  int result = Z_OK;
  while (result == Z_OK) {
    char buffer[64 * 1024];
    z.next_out = reinterpret_cast<Bytef*>(buffer);
    z.avail_out = sizeof buffer;
    result = inflate(&z, Z_NO_FLUSH);
    out.append(buffer, sizeof buffer - z.avail_out);
  }
  const bool whole = result == Z_STREAM_END && z.avail_in == 0;
  inflateEnd(&z);
  if (!whole) throw std::runtime_error("not a whole zlib stream");
  return out;
}

std::string SearchIndexText(const std::string& file) {
  if (!file.starts_with(kSearchIndexStart)) throw std::runtime_error("no search index: " + file);
  const std::string start = "\nvar " + std::string(kSearchIndexVariable) + " = \"";
  const std::size_t from = file.find(start);
  if (from == std::string::npos || !file.ends_with("\";\n")) {
    throw std::runtime_error("not the shape of a search index: " + file.substr(0, 200));
  }
  const std::size_t at = from + start.size();
  return Inflated(FromBase64(std::string_view(file).substr(at, file.size() - 3 - at)));
}

}  // namespace zorvi
