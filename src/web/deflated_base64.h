// Text compressed with zlib (the deflate format in a zlib stream, RFC 1950)
// and written out as base64, as a web page's script can read it back with
// the browser's own DecompressionStream("deflate") after atob.
//
// It streams: text goes in in pieces, base64 comes out in blocks of about
// kBlockSize, and the memory it holds is zlib's state and one block, however
// much text goes through.
#ifndef ZORVI_WEB_DEFLATED_BASE64_H_
#define ZORVI_WEB_DEFLATED_BASE64_H_

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>

namespace zorvi {

class DeflatedBase64 {
 public:
  static constexpr std::size_t kBlockSize = 64 * 1024;
  // Takes each block of base64; an error stops the writing and is given back.
  using Sink = std::function<std::error_code(std::string_view)>;

  explicit DeflatedBase64(Sink sink);
  ~DeflatedBase64();
  DeflatedBase64(const DeflatedBase64&) = delete;
  DeflatedBase64& operator=(const DeflatedBase64&) = delete;

  std::error_code Write(std::string_view text);
  // Ends the stream and hands on the rest. Write is not called afterwards.
  std::error_code Finish();

  // The bytes of text taken, and of base64 handed on.
  std::size_t text_bytes() const { return text_bytes_; }
  std::size_t base64_bytes() const { return base64_bytes_; }

 private:
  struct Stream;

  std::error_code Deflate(std::string_view text, bool finish);
  // Turns the compressed bytes into base64, keeping the last one or two
  // that do not fill a group of three unless the stream has ended.
  std::error_code Encode(bool finish);

  Sink sink_;
  std::unique_ptr<Stream> stream_;
  std::string compressed_;
  std::string base64_;
  std::size_t text_bytes_ = 0;
  std::size_t base64_bytes_ = 0;
  std::error_code error_;
};

// Base64 of bytes (RFC 4648, with padding).
std::string Base64(std::string_view bytes);

}  // namespace zorvi

#endif  // ZORVI_WEB_DEFLATED_BASE64_H_
