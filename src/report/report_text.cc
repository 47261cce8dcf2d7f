// Converting the board's and the host's texts for reports, and ISO 8601 times.
#include "report/report_text.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "env/cp437.h"

namespace zorvi {
namespace {

bool IsControl(char32_t c) { return c < 0x20 || c == 0x7F; }

// The length of the valid UTF-8 sequence at the start of text, or 0. Overlong
// forms, surrogates and values past U+10FFFF are not valid.
std::size_t Utf8SequenceLength(std::string_view text, char32_t* character) {
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
  const std::uint8_t lead = byte(0);
  std::size_t length;
  char32_t value;
  char32_t least;
  if (lead < 0x80) {
    *character = lead;
    return 1;
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2, value = lead & 0x1F, least = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, value = lead & 0x0F, least = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, value = lead & 0x07, least = 0x10000;
  } else {
    return 0;
  }
  if (text.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
    value = (value << 6) | (byte(i) & 0x3F);
  }
  if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
  *character = value;
  return length;
}

std::string BoardText(std::string_view cp437, bool glyphs_for_controls) {
  std::string out;
  out.reserve(cp437.size() * 3);
  for (char c : cp437) {
    const auto byte = static_cast<std::uint8_t>(c);
    AppendUtf8(out, !glyphs_for_controls && IsControl(byte) ? byte : Cp437Glyph(byte));
  }
  return out;
}

std::string HostText(std::string_view text, bool glyphs_for_controls) {
  std::string out;
  out.reserve(text.size());
  while (!text.empty()) {
    char32_t character = 0;
    std::size_t length = Utf8SequenceLength(text, &character);
    if (length == 0) {
      character = Cp437Glyph(static_cast<std::uint8_t>(text.front()));
      length = 1;
    } else if (glyphs_for_controls && IsControl(character)) {
      character = Cp437Glyph(static_cast<std::uint8_t>(character));
    }
    AppendUtf8(out, character);
    text.remove_prefix(length);
  }
  return out;
}

}  // namespace

std::string BoardTextForJson(std::string_view cp437) { return BoardText(cp437, false); }
std::string BoardTextForPerson(std::string_view cp437) { return BoardText(cp437, true); }
std::string HostTextForJson(std::string_view text) { return HostText(text, false); }
std::string HostTextForPerson(std::string_view text) { return HostText(text, true); }

std::size_t TextColumns(std::string_view utf8) {
  std::size_t columns = 0;
  for (char c : utf8) {
    if ((static_cast<std::uint8_t>(c) & 0xC0) != 0x80) ++columns;
  }
  return columns;
}

std::string IsoTimeText(const ReportTime& time) {
  const LocalTime& t = time.local;
  const int offset = std::abs(time.utc_offset_minutes);
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d%c%02d:%02d", t.year, t.month,
                t.day, t.hour, t.minute, t.second, time.utc_offset_minutes < 0 ? '-' : '+',
                offset / 60, offset % 60);
  return text;
}

}  // namespace zorvi
