// The list that a list page shows, read back from the page: the text of its
// <pre> without the tags, the character references read back and each
// glyph turned back into its code page 437 byte, so that the page's
// entries can be read as a list's entries are (ListEntryReader) and are
// exactly the ones the page shows, anchors and all (ListEntryReader's
// EntryFollows).
//
// The reader streams: HTML goes in in pieces of any size, and what it holds
// between two pieces is bounded (the head of the page until its <pre>, one
// tag, one character reference, one UTF-8 sequence).
#ifndef ZORVI_WEB_PAGE_TEXT_H_
#define ZORVI_WEB_PAGE_TEXT_H_

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zorvi {

class PageTextReader {
 public:
  // text gets the list's bytes in pieces: code page 437, lines ending in LF;
  // entry is called where an entry of the page begins, its anchor, between
  // the text before it and the text of its entry line. The page's entries
  // are the ones its anchors mark: the text alone may not tell them (a NUL
  // and a blank look alike, and a row of a line wider than the page starts
  // no entry).
  PageTextReader(std::function<void(std::string_view)> text, std::function<void()> entry = {});

  void Feed(std::string_view html);
  // Whether the page's list has been read to its end (its </pre>).
  bool done() const { return state_ == State::kDone; }

 private:
  enum class State { kHead, kText, kTag, kReference, kDone };

  void Character(char32_t character);
  int ByteOf(char32_t character) const;

  void PassOn();

  std::function<void(std::string_view)> text_;
  std::function<void()> entry_;
  State state_ = State::kHead;
  // The last bytes of the head, or a tag or reference being read.
  std::string held_;
  std::size_t head_bytes_ = 0;
  char32_t utf8_ = 0;
  int utf8_left_ = 0;
  std::string out_;
  // The glyphs outside ASCII, sorted, with their bytes.
  std::vector<std::pair<char32_t, std::uint8_t>> glyphs_;
};

}  // namespace zorvi

#endif  // ZORVI_WEB_PAGE_TEXT_H_
