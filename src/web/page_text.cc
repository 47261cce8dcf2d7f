// Reading a list page's text back.
#include "web/page_text.h"

#include <algorithm>

#include "env/cp437.h"

namespace zorvi {
namespace {

// The list stands between these; a line end right after <pre> is not part
// of its text.
constexpr std::string_view kListStart = "<pre>\n";
// A page's head is a few kilobytes; a file without its <pre> this far in
// shows no list.
constexpr std::size_t kMaxHead = 64 * 1024;
// The longest tag and character reference that the pages write, with room.
constexpr std::size_t kMaxTag = 256;
constexpr std::size_t kMaxReference = 8;
// The tag that begins an entry, with its anchor after it.
constexpr std::string_view kEntryTag = "span class=\"e\"";

// ASCII that stands for itself in the page's text.
bool IsText(char c) {
  const unsigned char byte = static_cast<unsigned char>(c);
  return byte < 0x80 && byte != '<' && byte != '&';
}

}  // namespace

PageTextReader::PageTextReader(std::function<void(std::string_view)> text,
                               std::function<void()> entry)
    : text_(std::move(text)), entry_(std::move(entry)) {
  for (int byte = 0; byte < 256; ++byte) {
    const char32_t glyph = Cp437Glyph(static_cast<std::uint8_t>(byte));
    if (glyph >= 0x80) glyphs_.emplace_back(glyph, static_cast<std::uint8_t>(byte));
  }
  std::sort(glyphs_.begin(), glyphs_.end());
}

int PageTextReader::ByteOf(char32_t character) const {
  if (character < 0x80) return static_cast<int>(character);
  const auto found = std::lower_bound(glyphs_.begin(), glyphs_.end(),
                                      std::pair<char32_t, std::uint8_t>(character, 0));
  return found != glyphs_.end() && found->first == character ? found->second : -1;
}

void PageTextReader::Character(char32_t character) {
  const int byte = ByteOf(character);
  // No page of this program's holds a character outside code page 437.
  out_ += byte < 0 ? '?' : static_cast<char>(byte);
}

void PageTextReader::Feed(std::string_view html) {
  if (state_ == State::kHead) {
    // The start may come in two pieces: the last bytes of the one before
    // are held.
    const std::string joined = held_ + std::string(html);
    const std::size_t start = joined.find(kListStart);
    const std::size_t joined_at = head_bytes_ - held_.size();
    if (start == std::string::npos || joined_at + start > kMaxHead) {
      head_bytes_ += html.size();
      held_ = joined.substr(joined.size() - std::min(joined.size(), kListStart.size() - 1));
      if (head_bytes_ > kMaxHead) state_ = State::kDone;
      return;
    }
    html.remove_prefix(start + kListStart.size() - held_.size());
    held_.clear();
    state_ = State::kText;
  }
  for (std::size_t i = 0; i < html.size() && state_ != State::kDone; ++i) {
    const unsigned char byte = static_cast<unsigned char>(html[i]);
    switch (state_) {
      case State::kText:
        if (utf8_left_ > 0 && (byte & 0xC0) == 0x80) {
          utf8_ = (utf8_ << 6) | (byte & 0x3F);
          if (--utf8_left_ == 0) Character(utf8_);
          break;
        }
        utf8_left_ = 0;
        if (IsText(html[i])) {
          // A run of ASCII text, most of a page, in one append.
          std::size_t end = i + 1;
          while (end < html.size() && IsText(html[end])) ++end;
          out_.append(html.data() + i, end - i);
          i = end - 1;
        } else if (byte == '<' || byte == '&') {
          state_ = byte == '<' ? State::kTag : State::kReference;
          held_.clear();
        } else if ((byte & 0xE0) == 0xC0) {
          utf8_ = byte & 0x1F;
          utf8_left_ = 1;
        } else if ((byte & 0xF0) == 0xE0) {
          utf8_ = byte & 0x0F;
          utf8_left_ = 2;
        } else if ((byte & 0xF8) == 0xF0) {
          utf8_ = byte & 0x07;
          utf8_left_ = 3;
        } else {
          out_ += '?';
        }
        break;
      case State::kTag:
        if (byte == '>') {
          state_ = held_ == "/pre" ? State::kDone : State::kText;
          if (entry_ && held_.starts_with(kEntryTag)) {
            PassOn();
            entry_();
          }
        } else if (held_.size() < kMaxTag) {
          held_ += static_cast<char>(byte);
        }
        break;
      case State::kReference:
        if (byte == ';' || held_.size() == kMaxReference) {
          state_ = State::kText;
          if (held_ == "lt") {
            out_ += '<';
          } else if (held_ == "gt") {
            out_ += '>';
          } else if (held_ == "amp") {
            out_ += '&';
          } else if (held_ == "quot") {
            out_ += '"';
          } else {
            out_ += '?';
          }
        } else {
          held_ += static_cast<char>(byte);
        }
        break;
      case State::kHead:
      case State::kDone:
        break;
    }
  }
  PassOn();
}

void PageTextReader::PassOn() {
  if (out_.empty()) return;
  text_(out_);
  out_.clear();
}

}  // namespace zorvi
