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

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "dosfs/byte_scan.h"
#include "env/file_system.h"
#include "env/text_limit.h"

namespace zorvi {

enum class TextRead {
  kDone,     // a line or an item was read
  kEnd,      // the end of data came before anything was read
  kTooLong,  // longer than kMaxTextLength
};

class TextInput {
 public:
  static constexpr std::size_t kBlockSize = 64 * 1024;
  // Every view ReadLineView and EachWholeLine hand out is followed by at
  // least this many readable bytes (of any value), so that a caller may copy
  // it in whole chunks.
  static constexpr std::size_t kViewSlack = 64;

  explicit TextInput(std::unique_ptr<ReadableFile> file);

  std::error_code ReadLine(std::string& line, TextRead* result);
  // The same line as a view that lasts until the next read; scratch holds
  // the lines that ReadLine reads.
  std::error_code ReadLineView(std::string& scratch, std::string_view* line, TextRead* result);
  // Hands each line that lies whole in the current block to each(view), as
  // ReadLineView would, up to the first that ReadLine must read; reads
  // nothing from the file. Gives how many it handed out.
  template <typename Each>
  std::size_t EachWholeLine(Each&& each);
  std::error_code ReadItem(std::string& item, TextRead* result);
  // Before the first read: drops a UTF-8 byte-order mark (EF BB BF) at the
  // very start of the file, which editors on Windows write.
  std::error_code SkipByteOrderMark();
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
  static bool FindWholeLine(const char* data, std::size_t position, std::size_t fill,
                            std::size_t* length, std::size_t* consumed);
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
  // Set when a Ctrl-Z ended the data; position_ is then at the Ctrl-Z.
  bool ended_at_mark_ = false;
  std::optional<bool> data_after_mark_;
};

// Whether the line at position lies whole in data[0, fill) without a NUL or a
// Ctrl-Z: *length bytes of text, then *consumed bytes in all with its end.
inline bool TextInput::FindWholeLine(const char* data, std::size_t position, std::size_t fill,
                                     std::size_t* length, std::size_t* consumed) {
  constexpr char kNul = 0;
  constexpr char kLf = 10;
  constexpr char kCr = 13;
  constexpr char kEndMark = 26;
  if (position >= fill) return false;
  // A line end past the longest line is never looked for: ReadLine refuses it.
  const std::size_t limit = std::min(fill, position + kMaxTextLength + 1);
  std::size_t i = position;
  for (;;) {
    i = byte_scan::FirstControlByte(data, i, limit);
    if (i == limit) return false;  // the line goes on past the block or the limit
    const char c = data[i];
    if (c == kLf || c == kCr || c == kNul || c == kEndMark) break;
    ++i;  // a tab, an ESC or another control byte is text
  }
  *length = i - position;
  if (data[i] == kLf) {
    *consumed = *length + 1;
    return true;
  }
  // A CR is a line end with the LF after it, or alone; when the next byte is
  // in the next block or is a Ctrl-Z, ReadLine decides, as for a NUL or a
  // Ctrl-Z in the line.
  if (data[i] != kCr || i + 1 >= fill || data[i + 1] == kEndMark) return false;
  *consumed = *length + (data[i + 1] == kLf ? 2 : 1);
  return true;
}

inline std::error_code TextInput::ReadLineView(std::string& scratch, std::string_view* line,
                                               TextRead* result) {
  std::size_t length = 0;
  std::size_t consumed = 0;
  if (!ended_ && FindWholeLine(buffer_.data(), position_, fill_, &length, &consumed)) {
    *line = std::string_view(buffer_.data() + position_, length);
    position_ += consumed;
    *result = TextRead::kDone;
    return {};
  }
  std::error_code error = ReadLine(scratch, result);
  const std::size_t size = scratch.size();
  scratch.append(kViewSlack, '\0');
  *line = std::string_view(scratch.data(), size);
  return error;
}

template <typename Each>
std::size_t TextInput::EachWholeLine(Each&& each) {
  if (ended_) return 0;
  // The block stays as it is meanwhile, so its place and fill are kept in
  // locals; position_ follows each line, so that it is right however each
  // ends.
  const char* data = buffer_.data();
  const std::size_t fill = fill_;
  std::size_t position = position_;
  std::size_t handed = 0;
  std::size_t length = 0;
  std::size_t consumed = 0;
  while (FindWholeLine(data, position, fill, &length, &consumed)) {
    const std::string_view line(data + position, length);
    position += consumed;
    position_ = position;
    ++handed;
    each(line);
  }
  return handed;
}

}  // namespace zorvi

#endif  // ZORVI_DOSFS_TEXT_INPUT_H_
