// zlib's deflate behind a base64 encoder.
#include "web/deflated_base64.h"

#include <zlib.h>

#include <cstdint>

namespace zorvi {
namespace {

constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Appends the base64 of whole groups of three bytes and, when last is set,
// of the one or two that follow them, padded.
void AppendBase64(std::string& out, std::string_view bytes, bool last) {
  std::size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    const std::uint32_t group = static_cast<std::uint8_t>(bytes[i]) << 16 |
                                static_cast<std::uint8_t>(bytes[i + 1]) << 8 |
                                static_cast<std::uint8_t>(bytes[i + 2]);
    out += kBase64[group >> 18];
    out += kBase64[(group >> 12) & 63];
    out += kBase64[(group >> 6) & 63];
    out += kBase64[group & 63];
  }
  if (!last || i == bytes.size()) return;
  const bool two = i + 2 == bytes.size();
  const std::uint32_t group = static_cast<std::uint8_t>(bytes[i]) << 16 |
                              (two ? static_cast<std::uint8_t>(bytes[i + 1]) << 8 : 0);
  out += kBase64[group >> 18];
  out += kBase64[(group >> 12) & 63];
  out += two ? kBase64[(group >> 6) & 63] : '=';
  out += '=';
}

}  // namespace

struct DeflatedBase64::Stream {
  z_stream z{};
  bool open = false;
};

std::string Base64(std::string_view bytes) {
  std::string out;
  AppendBase64(out, bytes, true);
  return out;
}

DeflatedBase64::DeflatedBase64(Sink sink) : sink_(std::move(sink)), stream_(new Stream) {
  // The default level: within a few per cent of the best for list text, at
  // a fraction of its time.
  stream_->open = deflateInit(&stream_->z, Z_DEFAULT_COMPRESSION) == Z_OK;
  if (!stream_->open) error_ = std::make_error_code(std::errc::not_enough_memory);
}

DeflatedBase64::~DeflatedBase64() {
  if (stream_->open) deflateEnd(&stream_->z);
}

std::error_code DeflatedBase64::Write(std::string_view text) {
  text_bytes_ += text.size();
  return Deflate(text, false);
}

std::error_code DeflatedBase64::Finish() { return Deflate({}, true); }

std::error_code DeflatedBase64::Deflate(std::string_view text, bool finish) {
  if (error_) return error_;
  z_stream& z = stream_->z;
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  z.avail_in = static_cast<uInt>(text.size());
  while (true) {
    // The block fills up to kBlockSize; less than that is left over after
    // each block is handed on.
    const std::size_t had = compressed_.size();
    compressed_.resize(kBlockSize);
    z.next_out = reinterpret_cast<Bytef*>(compressed_.data() + had);
    z.avail_out = static_cast<uInt>(kBlockSize - had);
    const int result = deflate(&z, finish ? Z_FINISH : Z_NO_FLUSH);
    compressed_.resize(kBlockSize - z.avail_out);
    if (result == Z_STREAM_ERROR) return error_ = std::make_error_code(std::errc::io_error);
    if (compressed_.size() >= kBlockSize || result == Z_STREAM_END) {
      if ((error_ = Encode(result == Z_STREAM_END))) return error_;
    }
    if (result == Z_STREAM_END) return {};
    // Without finish, deflate has taken all of the text once it leaves
    // room in the output.
    if (!finish && z.avail_in == 0 && z.avail_out != 0) return {};
  }
}

std::error_code DeflatedBase64::Encode(bool finish) {
  const std::size_t whole = finish ? compressed_.size() : compressed_.size() / 3 * 3;
  base64_.clear();
  AppendBase64(base64_, std::string_view(compressed_).substr(0, whole), finish);
  compressed_.erase(0, whole);
  base64_bytes_ += base64_.size();
  return base64_.empty() ? std::error_code() : sink_(base64_);
}

}  // namespace zorvi
