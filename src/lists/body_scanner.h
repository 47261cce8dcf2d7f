// What each line of a backup list is to the new lists: part of an earlier
// header, dropped before the body, the first entry line, or a body line.
//
// An earlier header is recognised as a whole at the top of the list: line 1
// is exactly the plain list's top border and line 13 exactly its bottom
// border. Lines 1 to 13, and line 14 when it is a single blank, then never
// count and never start the body, whatever their texts and numbers hold. The
// lines after line 1 are held until line 13 decides (13 lines at most); every
// other line is decided as it comes. The body starts at the first line that
// passes IsFirstEntryLine and runs to the end of the list.
#ifndef ZORVI_LISTS_BODY_SCANNER_H_
#define ZORVI_LISTS_BODY_SCANNER_H_

#include <string>
#include <string_view>
#include <vector>

#include "dosfs/text_input.h"
#include "lists/header.h"
#include "lists/list_format.h"

namespace zorvi {

enum class LineRole { kEarlierHeader, kDropped, kFirstEntry, kBody };

class BodyScanner {
 public:
  // Gives sink(line, role) every line that is now decided, in the order of
  // the list; line is a view that lasts until the next call.
  template <typename Sink>
  [[gnu::always_inline]] void Add(std::string_view line, Sink&& sink);
  // At the end of the list: gives out the lines still held.
  template <typename Sink>
  void Finish(Sink&& sink);

  // Whether the first entry line has been given out.
  bool in_body() const { return in_body_; }

 private:
  static constexpr int kBottomBorderLine = 13;
  static constexpr int kEndOfHeaderLine = 14;

  // Add for the first 14 lines, which may be part of a header.
  template <typename Sink>
  void AddNearTop(std::string_view line, Sink& sink);
  template <typename Sink>
  void Decide(std::string_view line, Sink& sink);
  template <typename Sink>
  void Release(Sink& sink);

  int line_number_ = 0;
  bool past_header_ = false;
  bool holding_ = false;
  bool after_header_ = false;
  bool in_body_ = false;
  // A held line keeps the readable bytes after it that a line view has
  // (TextInput::kViewSlack), so it is given out as the view was.
  void Hold(std::string_view line) {
    held_.emplace_back(line);
    held_.back().append(TextInput::kViewSlack, '\0');
  }
  static std::string_view Unpadded(const std::string& held) {
    return std::string_view(held).substr(0, held.size() - TextInput::kViewSlack);
  }

  std::vector<std::string> held_;
};

template <typename Sink>
[[gnu::always_inline]] inline void BodyScanner::Add(std::string_view line, Sink&& sink) {
  // Past line 14 nothing is held and no line can be part of a header; the
  // count stops there, so no list is too long for it. This is the path of
  // nearly every line: it is taken into the read loop, and the lines near
  // the top go to AddNearTop.
  if (past_header_) {
    if (in_body_) {
      sink(line, LineRole::kBody);
    } else {
      Decide(line, sink);
    }
    return;
  }
  AddNearTop(line, sink);
}

template <typename Sink>
void BodyScanner::AddNearTop(std::string_view line, Sink& sink) {
  ++line_number_;
  past_header_ = line_number_ >= kEndOfHeaderLine;
  if (line_number_ == 1 && line == HeaderTopBorder()) {
    holding_ = true;
    Hold(line);
    return;
  }
  if (holding_) {
    Hold(line);
    if (line_number_ < kBottomBorderLine) return;
    holding_ = false;
    if (line == HeaderBottomBorder()) {
      after_header_ = true;
      for (const std::string& held : held_) sink(Unpadded(held), LineRole::kEarlierHeader);
      held_.clear();
    } else {
      Release(sink);
    }
    return;
  }
  if (after_header_ && line_number_ == kEndOfHeaderLine && line == " ") {
    sink(line, LineRole::kEarlierHeader);
    return;
  }
  Decide(line, sink);
}

template <typename Sink>
void BodyScanner::Finish(Sink&& sink) {
  if (holding_) {
    holding_ = false;
    Release(sink);
  }
}

template <typename Sink>
void BodyScanner::Decide(std::string_view line, Sink& sink) {
  if (in_body_) {
    sink(line, LineRole::kBody);
  } else if (IsFirstEntryLine(line)) {
    in_body_ = true;
    sink(line, LineRole::kFirstEntry);
  } else {
    sink(line, LineRole::kDropped);
  }
}

template <typename Sink>
void BodyScanner::Release(Sink& sink) {
  for (const std::string& held : held_) Decide(Unpadded(held), sink);
  held_.clear();
}

}  // namespace zorvi

#endif  // ZORVI_LISTS_BODY_SCANNER_H_
