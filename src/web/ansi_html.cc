// The streaming converter from a colour list's bytes to HTML.
#include "web/ansi_html.h"

#include <algorithm>

#include "env/cp437.h"
#include "lists/list_format.h"

namespace zorvi {
namespace {

constexpr unsigned char kEscapeByte = 27;
constexpr unsigned char kEndMark = 26;  // Ctrl-Z
// A line is an entry line or not by its first 22 columns: the size ends in
// column 21 and column 22 holds no digit.
constexpr std::size_t kDecidingColumns = 22;
// A colour sequence of the lists has a few parameters; a longer sequence is
// still read to its end but not applied.
constexpr std::size_t kMaxParameters = 64;

bool IsBlankGlyph(unsigned char byte) { return byte == ' ' || byte == 0 || byte == 0xFF; }

// Printable ASCII that HTML takes as it is.
bool IsPlain(unsigned char byte) {
  return byte >= 0x20 && byte < 0x7F && byte != '<' && byte != '>' && byte != '&' && byte != '"';
}

}  // namespace

void ApplyColourParameters(std::string_view parameters, TextColours& colours) {
  std::size_t start = 0;
  while (true) {
    const std::size_t end = std::min(parameters.find(';', start), parameters.size());
    // No parameter that is applied has more than 2 digits.
    int value = -1;
    if (end - start <= 3) {
      value = 0;
      for (std::size_t i = start; i < end; ++i) value = value * 10 + (parameters[i] - '0');
    }
    if (value == 0) {
      colours = TextColours{};
    } else if (value == 1) {
      colours.bold = true;
    } else if (value == 22) {
      colours.bold = false;
    } else if (value >= 30 && value <= 37) {
      colours.foreground = value - 30;
    } else if (value == 39) {
      colours.foreground = TextColours{}.foreground;
    } else if (value >= 40 && value <= 47) {
      colours.background = value - 40;
    } else if (value == 49) {
      colours.background = TextColours{}.background;
    }
    if (end == parameters.size()) return;
    start = end + 1;
  }
}

std::string ColourClasses(const TextColours& colours) {
  std::string classes = "f" + std::to_string(colours.foreground + (colours.bold ? 8 : 0));
  if (colours.background != 0) classes += " b" + std::to_string(colours.background);
  return classes;
}

void AppendEscapedHtml(std::string& out, std::string_view text) {
  for (char c : text) {
    switch (c) {
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '&':
        out += "&amp;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
}

ColourListHtml::ColourListHtml(std::string* out) : out_(out) {}

void ColourListHtml::Feed(std::string_view bytes) {
  std::size_t i = 0;
  while (i < bytes.size() && !ended_) {
    const unsigned char byte = static_cast<unsigned char>(bytes[i]);
    if (escape_ != Escape::kNone || pending_cr_ || deciding_ || !IsPlain(byte) || byte == ' ') {
      Byte(byte);
      ++i;
      continue;
    }
    // A run of plain text after a glyph that is not a blank stands in that
    // glyph's span, blanks included, up to the end of the row: the same HTML
    // as glyph by glyph, made in one append.
    Glyph(byte);
    const std::size_t start = ++i;
    const std::size_t room = static_cast<std::size_t>(kColumns - column_);
    while (i < bytes.size() && i - start < room && IsPlain(static_cast<unsigned char>(bytes[i]))) {
      ++i;
    }
    out_->append(bytes.data() + start, i - start);
    column_ += static_cast<int>(i - start);
  }
}

void ColourListHtml::Finish() {
  // A lone escape or carriage return at the very end is shown, as it is
  // anywhere else it does not begin a sequence or end a line.
  if (escape_ == Escape::kEscape) Glyph(kEscapeByte);
  if (pending_cr_) Glyph('\r');
  escape_ = Escape::kNone;
  pending_cr_ = false;
  ended_ = true;
  if (column_ > 0) EndLine();
  if (in_entry_) *out_ += "</span>";
  in_entry_ = false;
}

void ColourListHtml::Byte(unsigned char byte) {
  if (byte == kEndMark) {
    Finish();
    return;
  }
  if (pending_cr_) {
    pending_cr_ = false;
    if (byte == '\n') {
      EndLine();
      return;
    }
    Glyph('\r');
  }
  switch (escape_) {
    case Escape::kEscape:
      if (byte == '[') {
        escape_ = Escape::kSequence;
        parameters_.clear();
        not_a_colour_ = false;
        return;
      }
      escape_ = Escape::kNone;
      // ESC and one printable byte is a sequence of its own; dropped.
      if (byte >= 0x20 && byte < 0x7F) return;
      Glyph(kEscapeByte);
      break;
    case Escape::kSequence:
      if (byte >= 0x20 && byte <= 0x3F) {
        // Only digits and ";" make a colour sequence of the lists.
        if ((byte < '0' || byte > '9') && byte != ';') not_a_colour_ = true;
        if (parameters_.size() < kMaxParameters) {
          parameters_ += static_cast<char>(byte);
        } else {
          not_a_colour_ = true;
        }
        return;
      }
      if (byte >= 0x40 && byte <= 0x7E) {
        escape_ = Escape::kNone;
        if (byte == 'm' && !not_a_colour_) {
          ApplyColourParameters(parameters_, colours_);
        }
        return;
      }
      // Any other byte cuts the sequence short, which is dropped, and is
      // then taken as it stands.
      escape_ = Escape::kNone;
      break;
    case Escape::kNone:
      break;
  }
  if (byte == kEscapeByte) {
    escape_ = Escape::kEscape;
  } else if (byte == '\r') {
    pending_cr_ = true;
  } else if (byte == '\n') {
    EndLine();
  } else {
    Glyph(byte);
  }
}

void ColourListHtml::Glyph(unsigned char byte) {
  if (column_ == kColumns) {
    CloseSpan();
    Target() += '\n';
    column_ = 0;
  }
  ++column_;
  // A blank shows only its background, so it may stand in any span of that
  // background, or outside every span on black.
  const bool fits = IsBlankGlyph(byte)
                        ? (span_open_ ? span_colours_.background : 0) == colours_.background
                        : (span_open_ ? span_colours_ == colours_ : colours_ == TextColours{});
  if (!fits) {
    CloseSpan();
    if (colours_ != TextColours{}) {
      Target() += "<span class=\"" + ColourClasses(colours_) + "\">";
      span_open_ = true;
      span_colours_ = colours_;
    }
  }
  if (IsPlain(byte)) {
    Target() += static_cast<char>(byte);
  } else if (const char32_t glyph = Cp437Glyph(byte); glyph < 0x80) {
    const char ascii = static_cast<char>(glyph);
    AppendEscapedHtml(Target(), std::string_view(&ascii, 1));
  } else {
    AppendUtf8(Target(), glyph);
  }
  if (deciding_) {
    visible_ += static_cast<char>(byte);
    if (visible_.size() == kDecidingColumns) DecideLine();
  }
}

std::string EntryAnchor(int entry) { return "e" + std::to_string(entry); }

void ColourListHtml::DecideLine() {
  deciding_ = false;
  // The entries the list's totals count: after the first, a line with
  // "Total" in columns 3 to 7 is one too.
  if (entries_ > 0 ? IsEntryLine(visible_) : IsFirstEntryLine(visible_)) {
    if (in_entry_) *out_ += "</span>";
    ++entries_;
    *out_ += "<span class=\"e\" id=\"" + EntryAnchor(entries_) + "\">";
    in_entry_ = true;
  }
  *out_ += held_;
  held_.clear();
  visible_.clear();
}

void ColourListHtml::EndLine() {
  if (deciding_) DecideLine();
  CloseSpan();
  *out_ += '\n';
  column_ = 0;
  deciding_ = true;
}

void ColourListHtml::CloseSpan() {
  if (!span_open_) return;
  Target() += "</span>";
  span_open_ = false;
}

}  // namespace zorvi
