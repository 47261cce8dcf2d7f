// Converts arbitrary bytes as a colour list, whole and in pieces of a size
// the first input byte gives. Both must give the same HTML, and that HTML
// must be well-formed: UTF-8, no control byte but the line end, no tag but
// balanced spans (an entry around colour spans), no row wider than 80 glyphs.
#include "fuzz_board.h"
#include "web/ansi_html.h"

namespace {

std::string Convert(std::string_view bytes, std::size_t piece) {
  std::string out;
  zorvi::ColourListHtml converter(&out);
  for (std::size_t at = 0; at < bytes.size(); at += piece) converter.Feed(bytes.substr(at, piece));
  converter.Finish();
  return out;
}

void CheckHtml(const std::string& html) {
  int depth = 0;
  int row = 0;
  for (std::size_t i = 0; i < html.size();) {
    const auto byte = static_cast<unsigned char>(html[i]);
    if (byte == '\n') {
      row = 0;
      ++i;
    } else if (byte == '<') {
      if (html.compare(i, 13, "<span class=\"") == 0) {
        if (++depth > 2) zorvi::FuzzFinding("spans nest deeper than an entry and a colour");
        i = html.find("\">", i) + 2;
      } else if (html.compare(i, 7, "</span>") == 0) {
        if (--depth < 0) zorvi::FuzzFinding("a span closes that was not opened");
        i += 7;
      } else {
        zorvi::FuzzFinding("a tag other than a span");
      }
    } else if (byte == '&') {
      const std::size_t end = html.find(';', i);
      if (end == std::string::npos || end - i > 5) zorvi::FuzzFinding("a broken reference");
      ++row;
      i = end + 1;
    } else if (byte < 0x20 || byte == 0x7F || byte == '>' || byte == '"') {
      zorvi::FuzzFinding("a control byte or an unescaped character in the HTML");
    } else {
      // One glyph: an ASCII byte or a UTF-8 sequence of 2 or 3 bytes.
      std::size_t length = byte < 0x80 ? 1 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 0;
      if (length == 0 || i + length > html.size()) zorvi::FuzzFinding("broken UTF-8");
      for (std::size_t k = 1; k < length; ++k) {
        if ((static_cast<unsigned char>(html[i + k]) & 0xC0) != 0x80)
          zorvi::FuzzFinding("broken UTF-8");
      }
      if (++row > zorvi::ColourListHtml::kColumns) zorvi::FuzzFinding("a row wider than 80");
      i += length;
    }
  }
  if (depth != 0) zorvi::FuzzFinding("a span is left open");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zorvi::FuzzInput input(data, size);
  const std::size_t piece = input.Byte() % 64 + 1;
  const std::string bytes = input.Rest();
  const std::string whole = Convert(bytes, bytes.size() + 1);
  if (Convert(bytes, piece) != whole) zorvi::FuzzFinding("pieces gave other HTML than the whole");
  CheckHtml(whole);
  return 0;
}
