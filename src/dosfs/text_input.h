// A text file read sequentially in large blocks, by lines or by comma- and
// line-delimited items.
//
// The data ends at the end of the file or at its first Ctrl-Z, which is never
// handed out, nor is anything after it. CR, CR LF and a lone LF end a line
// (so LF CR is two line ends); NUL bytes are dropped. A line or an item longer
// than kMaxTextLength is refused as soon as it grows past it, so memory stays
// bounded whatever the file holds. Host errors are returned, not raised: the
// channel that owns the input knows the words for them.
#ifndef ZORVI_DOSFS_TEXT_INPUT_H_
#define ZORVI_DOSFS_TEXT_INPUT_H_

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <system_error>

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
  std::error_code ReadItem(std::string& item, TextRead* result);
  // Whether the next read would find the end of data; consumes nothing.
  std::error_code AtEnd(bool* at_end);
  // After a Ctrl-Z ended the data: whether a byte other than Ctrl-Z, CR and LF
  // follows it. False while the data has not ended at a Ctrl-Z.
  std::error_code DataAfterEndMark(bool* found);

 private:
  // The next byte without consuming it, or -1 at the end of data.
  std::error_code Peek(int* byte);
  void Skip() { ++position_; }
  std::error_code Fill();
  std::error_code ReadQuoted(std::string& item, TextRead* result);
  std::error_code ReadUnquoted(std::string& item, TextRead* result);

  std::unique_ptr<ReadableFile> file_;
  std::string buffer_;
  std::size_t position_ = 0;
  std::size_t fill_ = 0;
  bool ended_ = false;
  // Set when a Ctrl-Z ended the data; position_ is then at the Ctrl-Z.
  bool ended_at_mark_ = false;
  std::optional<bool> data_after_mark_;
};

}  // namespace zorvi

#endif  // ZORVI_DOSFS_TEXT_INPUT_H_
