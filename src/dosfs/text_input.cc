// Reading a text file by lines and by items.
#include "dosfs/text_input.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <utility>

#include "env/text_limit.h"

namespace zorvi {

namespace {

constexpr int kNul = 0;
constexpr int kTab = 9;
constexpr int kLf = 10;
constexpr int kCr = 13;
constexpr int kEndMark = 26;  // Ctrl-Z
constexpr int kBlank = 32;
constexpr int kQuote = '"';
constexpr int kComma = ',';

// The bytes that stop the copying of a run of ordinary line bytes: CR, LF,
// NUL and Ctrl-Z. A table, since this test runs for every byte of a list.
constexpr std::array<bool, 256> kStopsLine = [] {
  std::array<bool, 256> table{};
  table[kCr] = table[kLf] = table[kNul] = table[kEndMark] = true;
  return table;
}();

// The first byte from p on that stops a line, or end. Lines are mostly
// printable bytes, and every stop byte is below 32, so eight bytes at a time
// are passed over while none of them is below 32.
const char* FindLineStop(const char* p, const char* end) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
  constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
  while (end - p >= 8) {
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    // Sets the high bit of every byte below 32 (and of none above 127 alone).
    if (((word - 32 * kOnes) & ~word & kHighBits) != 0) break;
    p += 8;
  }
  while (p != end && !kStopsLine[static_cast<unsigned char>(*p)]) ++p;
  return p;
}

}  // namespace

TextInput::TextInput(std::unique_ptr<ReadableFile> file)
    : file_(std::move(file)), buffer_(kBlockSize + kViewSlack, '\0') {}

std::error_code TextInput::Fill() {
  position_ = 0;
  fill_ = 0;
  std::size_t read = 0;
  if (std::error_code error = file_->Read(buffer_.data(), kBlockSize, &read)) {
    ended_ = true;
    return error;
  }
  fill_ = read;
  if (read == 0) ended_ = true;
  ++blocks_;
  return {};
}

std::error_code TextInput::SkipByteOrderMark() {
  if (ended_ || position_ != 0) return {};
  if (fill_ == 0) {
    if (std::error_code error = Fill()) return error;
  }
  if (fill_ >= 3 && buffer_.compare(0, 3, "\xEF\xBB\xBF") == 0) position_ = 3;
  return {};
}

std::error_code TextInput::Peek(int* byte) {
  *byte = -1;
  if (ended_) return {};
  if (position_ == fill_) {
    if (std::error_code error = Fill()) return error;
    if (ended_) return {};
  }
  int next = static_cast<unsigned char>(buffer_[position_]);
  if (next == kEndMark) {
    ended_ = true;
    ended_at_mark_ = true;
    return {};
  }
  *byte = next;
  return {};
}

std::error_code TextInput::ReadLine(std::string& line, TextRead* result) {
  line.clear();
  int byte;
  if (std::error_code error = Peek(&byte)) return error;
  *result = TextRead::kEnd;
  if (byte < 0) return {};
  *result = TextRead::kDone;
  for (;;) {
    if (position_ == fill_) {
      if (std::error_code error = Peek(&byte)) return error;
      if (byte < 0) return {};
    }
    // Copy the run of ordinary bytes in one piece.
    const char* data = buffer_.data();
    const char* end = data + fill_;
    const char* stop = FindLineStop(data + position_, end);
    const std::size_t run = static_cast<std::size_t>(stop - data) - position_;
    if (line.size() + run > kMaxTextLength) {
      *result = TextRead::kTooLong;
      return {};
    }
    line.append(data + position_, run);
    position_ += run;
    if (stop == end) continue;
    switch (static_cast<unsigned char>(*stop)) {
      case kNul:
        Skip();
        break;
      case kLf:
        Skip();
        return {};
      case kCr:
        Skip();
        if (std::error_code error = Peek(&byte)) return error;
        if (byte == kLf) Skip();
        return {};
      default:  // the end mark: Peek ends the data there
        return Peek(&byte);
    }
  }
}

std::error_code TextInput::ReadItem(std::string& item, TextRead* result) {
  item.clear();
  int byte;
  for (;;) {
    if (std::error_code error = Peek(&byte)) return error;
    if (byte != kBlank) break;
    Skip();
  }
  *result = TextRead::kEnd;
  if (byte < 0) return {};
  *result = TextRead::kDone;
  if (byte == kQuote) {
    Skip();
    return ReadQuoted(item, result);
  }
  return ReadUnquoted(item, result);
}

std::error_code TextInput::ReadQuoted(std::string& item, TextRead* result) {
  int byte;
  for (;;) {
    if (std::error_code error = Peek(&byte)) return error;
    if (byte < 0) return {};  // no closing quote: the item is what was read
    Skip();
    if (byte == kQuote) break;
    if (byte == kNul) continue;
    if (item.size() == kMaxTextLength) {
      *result = TextRead::kTooLong;
      return {};
    }
    item.push_back(static_cast<char>(byte));
  }
  // After the closing quote: blanks, then one delimiter is consumed.
  for (;;) {
    if (std::error_code error = Peek(&byte)) return error;
    if (byte != kBlank) break;
    Skip();
  }
  if (byte == kComma || byte == kLf) {
    Skip();
  } else if (byte == kCr) {
    Skip();
    if (std::error_code error = Peek(&byte)) return error;
    if (byte == kLf) Skip();
  }
  return {};
}

std::error_code TextInput::ReadUnquoted(std::string& item, TextRead* result) {
  // Blanks are held back until a later byte shows they are not at the end,
  // so trailing blanks never count against the length limit.
  std::size_t held_blanks = 0;
  int byte;
  for (;;) {
    if (std::error_code error = Peek(&byte)) return error;
    if (byte < 0) return {};
    Skip();
    switch (byte) {
      case kComma:
      case kLf:
        return {};
      case kCr:
        if (std::error_code error = Peek(&byte)) return error;
        if (byte == kLf) Skip();
        return {};
      case kNul:
        continue;
      case kBlank:
        if (!item.empty()) ++held_blanks;
        continue;
      case kTab:
        if (item.empty()) continue;  // blanks and tabs at the front go
        break;
      default:
        break;
    }
    if (item.size() + held_blanks + 1 > kMaxTextLength) {
      *result = TextRead::kTooLong;
      return {};
    }
    item.append(held_blanks, ' ');
    held_blanks = 0;
    item.push_back(static_cast<char>(byte));
  }
}

std::error_code TextInput::AtEndOfBlock(bool* at_end) {
  int byte;
  std::error_code error = Peek(&byte);
  *at_end = byte < 0;
  return error;
}

std::error_code TextInput::DataAfterEndMark(bool* found) {
  *found = false;
  if (!ended_at_mark_) return {};
  if (!data_after_mark_) {
    bool any = false;
    std::size_t from = position_ + 1;  // past the Ctrl-Z
    for (;;) {
      for (std::size_t i = from; i < fill_ && !any; ++i) {
        int byte = static_cast<unsigned char>(buffer_[i]);
        any = byte != kEndMark && byte != kCr && byte != kLf;
      }
      if (any) break;
      std::size_t read = 0;
      if (std::error_code error = file_->Read(buffer_.data(), kBlockSize, &read)) {
        return error;
      }
      if (read == 0) break;
      from = 0;
      fill_ = read;
    }
    // The buffer no longer holds the data; the input stays ended.
    position_ = fill_ = 0;
    data_after_mark_ = any;
  }
  *found = *data_after_mark_;
  return {};
}

}  // namespace zorvi
