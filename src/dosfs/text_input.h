// A text file read sequentially in large blocks, by lines or by comma- and
// line-delimited items.
//
// The data ends at the end of the file or at its first Ctrl-Z, which is never
// handed out, nor is anything after it. CR, CR LF and a lone LF end a line
// (so LF CR is two line ends); NUL bytes are dropped. A line or an item longer
// than kMaxTextLength is refused as soon as it grows past it, so memory stays
// bounded whatever the file holds. Host errors are returned, not raised: the
// channel that owns the input knows the words for them.
//
// ReadLineView is the path for reading a whole file by lines: a line that
// lies whole in the current block, ends there in LF, CR LF or a lone CR and
// holds no NUL is handed out as a view into the block; every other line (one
// with a NUL, one that meets a Ctrl-Z or crosses the block's end) is read by
// ReadLine, byte by byte, so both give the same lines and errors.
#ifndef ZORVI_DOSFS_TEXT_INPUT_H_
#define ZORVI_DOSFS_TEXT_INPUT_H_

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "dosfs/text_limit.h"
#include "env/file_system.h"

namespace zorvi {

enum class TextRead {
  kDone,     // a line or an item was read
  kEnd,      // the end of data came before anything was read
  kTooLong,  // longer than kMaxTextLength
};

class TextInput {
 public:
  static constexpr std::size_t kBlockSize = 64 * 1024;

  explicit TextInput(std::unique_ptr<ReadableFile> file);

  std::error_code ReadLine(std::string& line, TextRead* result);
  // The same line as a view that lasts until the next read; scratch holds
  // the lines that ReadLine reads.
  std::error_code ReadLineView(std::string& scratch, std::string_view* line, TextRead* result);
  std::error_code ReadItem(std::string& item, TextRead* result);
  // Whether the next read would find the end of data; consumes nothing.
  std::error_code AtEnd(bool* at_end) {
    if (!ended_ && position_ < fill_ && buffer_[position_] != '\x1A') {
      *at_end = false;
      return {};
    }
    return AtEndOfBlock(at_end);
  }
  // After a Ctrl-Z ended the data: whether a byte other than Ctrl-Z, CR and LF
  // follows it. False while the data has not ended at a Ctrl-Z.
  std::error_code DataAfterEndMark(bool* found);
  // How many blocks have been read so far, so that a caller can do a check
  // once per block rather than once per line.
  std::uint64_t blocks() const { return blocks_; }

 private:
  // Where the line that starts at position_ ends, when it lies whole in the
  // block without a NUL or a Ctrl-Z: *length bytes of text, then *consumed
  // bytes in all with its line end. False when ReadLine must read it.
  bool FindWholeLine(std::size_t* length, std::size_t* consumed);
  // The next byte without consuming it, or -1 at the end of data.
  std::error_code Peek(int* byte);
  void Skip() { ++position_; }
  std::error_code Fill();
  std::error_code AtEndOfBlock(bool* at_end);
  std::error_code ReadQuoted(std::string& item, TextRead* result);
  std::error_code ReadUnquoted(std::string& item, TextRead* result);

  std::unique_ptr<ReadableFile> file_;
  std::string buffer_;
  std::size_t position_ = 0;
  std::size_t fill_ = 0;
  bool ended_ = false;
  std::uint64_t blocks_ = 0;
  // The first LF at or after position_ in the block, or fill_ when there is
  // none; searched again once position_ has passed it or a block is read.
  std::size_t next_lf_ = 0;
  bool next_lf_known_ = false;
  // Set when a Ctrl-Z ended the data; position_ is then at the Ctrl-Z.
  bool ended_at_mark_ = false;
  std::optional<bool> data_after_mark_;
};

inline bool TextInput::FindWholeLine(std::size_t* length, std::size_t* consumed) {
  constexpr char kNul = 0;
  constexpr char kLf = 10;
  constexpr char kCr = 13;
  constexpr char kEndMark = 26;
  if (ended_ || position_ >= fill_) return false;
  const char* data = buffer_.data();
  if (!next_lf_known_ || next_lf_ < position_) {
    next_lf_known_ = true;
    const void* lf = std::memchr(data + position_, kLf, fill_ - position_);
    next_lf_ = lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - data) : fill_;
  }
  // The first CR, NUL or Ctrl-Z before the LF: eight bytes at a time while
  // none of the eight is one, then byte by byte.
  constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
  constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
  auto has_zero = [](std::uint64_t word) { return ((word - kOnes) & ~word & kHighBits) != 0; };
  std::size_t i = position_;
  while (next_lf_ - i >= 8) {
    std::uint64_t word;
    std::memcpy(&word, data + i, sizeof word);
    if (has_zero(word) || has_zero(word ^ (kCr * kOnes)) || has_zero(word ^ (kEndMark * kOnes))) {
      break;
    }
    i += 8;
  }
  while (i < next_lf_ && data[i] != kCr && data[i] != kNul && data[i] != kEndMark) ++i;
  if (i - position_ > kMaxTextLength) return false;  // ReadLine refuses it
  if (i == next_lf_) {
    if (i == fill_) return false;  // no line end in the block
    *length = i - position_;
    *consumed = *length + 1;
    return true;
  }
  // A CR is a line end with the LF after it, or alone; when the next byte is
  // in the next block or is a Ctrl-Z, ReadLine decides.
  if (data[i] != kCr || i + 1 >= fill_ || data[i + 1] == kEndMark) return false;
  *length = i - position_;
  *consumed = *length + (data[i + 1] == kLf ? 2 : 1);
  return true;
}

inline std::error_code TextInput::ReadLineView(std::string& scratch, std::string_view* line,
                                               TextRead* result) {
  std::size_t length = 0;
  std::size_t consumed = 0;
  if (FindWholeLine(&length, &consumed)) {
    *line = std::string_view(buffer_.data() + position_, length);
    position_ += consumed;
    *result = TextRead::kDone;
    return {};
  }
  std::error_code error = ReadLine(scratch, result);
  *line = scratch;
  return error;
}

}  // namespace zorvi

#endif  // ZORVI_DOSFS_TEXT_INPUT_H_
