// A colour list's bytes as HTML that looks the way an ANSI terminal of 80
// columns shows them: each byte drawn as its code page 437 glyph in UTF-8
// (control bytes included), the colour sequences turned into spans, every
// other sequence dropped, text escaped, and a line longer than 80 columns
// wrapped onto the next row as the terminal wraps it.
//
// The converter streams: bytes go in in pieces of any size, HTML comes out as
// soon as it is decided, and what it holds between two pieces is bounded (one
// unfinished escape sequence, the first columns of one line), however long
// the list or any of its lines is.
#ifndef ZORVI_WEB_ANSI_HTML_H_
#define ZORVI_WEB_ANSI_HTML_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace zorvi {

// The colours in force, as the terminal keeps them: a foreground and a
// background colour of the 8 ANSI colours (0 black, 1 red, 2 green, 3 yellow,
// 4 blue, 5 magenta, 6 cyan, 7 white) and bold, which shows the foreground
// in its bright form. A reset gives white on black without bold.
struct TextColours {
  int foreground = 7;
  int background = 0;
  bool bold = false;
  bool operator==(const TextColours&) const = default;
};

// Applies the parameters of one "ESC [ ... m" sequence: 0 (or none) resets,
// 1 sets bold, 22 clears it, 30-37 and 40-47 set the colours, 39 and 49 set
// the default ones; any other parameter is ignored.
void ApplyColourParameters(std::string_view parameters, TextColours& colours);

// The class attribute's value for a colour state: "f<N>" for the foreground
// (N 0-7, or 8-15 in bold) and "b<N>" for a background other than black.
std::string ColourClasses(const TextColours& colours);

// Appends text with <, >, & and " written as character references.
void AppendEscapedHtml(std::string& out, std::string_view text);

// The anchor of the entry-th entry of a list on its page ("e17"): entries
// added at the end of a list, as the board adds them, keep the anchors of
// the earlier ones, and a page takes the same memory however long its list.
std::string EntryAnchor(int entry);

class ColourListHtml {
 public:
  // The terminal's width; glyph 81 of a line starts a new row.
  static constexpr int kColumns = 80;

  // HTML is appended to *out, which the caller may empty between calls.
  explicit ColourListHtml(std::string* out);

  // Lines end with LF or CR LF; a Ctrl-Z ends the text, as it ends a DOS
  // text file, and nothing after it is shown.
  void Feed(std::string_view bytes);
  // Ends the last line (one without a line end is still shown) and the
  // last entry. Feed is not called afterwards.
  void Finish();

  // Every entry (an entry line and the lines after it up to the next entry
  // line) is wrapped in <span class="e" id="e1">, its anchor, numbered from 1
  // in the list's order; the lines before the first entry line, the header
  // among them, stand outside every entry.
  int entries() const { return entries_; }

 private:
  enum class Escape { kNone, kEscape, kSequence };

  void Byte(unsigned char byte);
  void Glyph(unsigned char byte);
  void EndLine();
  void DecideLine();
  void CloseSpan();
  std::string& Target() { return deciding_ ? held_ : *out_; }

  std::string* out_;
  TextColours colours_;
  // The colours of the open span, when one is open.
  bool span_open_ = false;
  TextColours span_colours_;
  Escape escape_ = Escape::kNone;
  std::string parameters_;
  // Set when the sequence being read cannot be a colour sequence of ours:
  // other parameter bytes, or too many of them.
  bool not_a_colour_ = false;
  bool pending_cr_ = false;
  bool ended_ = false;
  int column_ = 0;
  // The first columns of the current line, as bytes, and the HTML made from
  // them, until they decide whether the line is an entry line.
  bool deciding_ = true;
  std::string visible_;
  std::string held_;
  bool in_entry_ = false;
  int entries_ = 0;
};

}  // namespace zorvi

#endif  // ZORVI_WEB_ANSI_HTML_H_
