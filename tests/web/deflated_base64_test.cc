// Text compressed and written as base64: the base64 of RFC 4648, and text of
// any length, in any pieces, inflating back to itself in bounded blocks.
#include "web/deflated_base64.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/search_index_json.h"

namespace zorvi {
namespace {

TEST(DeflatedBase64Test, Base64IsTheStandardOne) {
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
      {std::string("\xFF\xFE\x00", 3), "//4A"},
  };
  for (const auto& [bytes, base64] : cases) {
    EXPECT_EQ(Base64(bytes), base64) << bytes;
    EXPECT_EQ(FromBase64(base64), bytes) << base64;
  }
}

// Text that compresses badly: each byte from a simple generator.
std::string Noise(std::size_t size) {
  std::string text(size, '\0');
  std::uint32_t state = 12345;
  for (char& c : text) {
    state = state * 1103515245 + 12345;
    c = static_cast<char>(state >> 24);
  }
  return text;
}

TEST(DeflatedBase64Test, AnyTextInAnyPiecesInflatesBackToItself) {
  const std::string list_text = [] {
    std::string text;
    for (int i = 0; i < 20000; ++i)
      text += "FILE" + std::to_string(i) + ".ZIP  12345  01-02-95  Text\n";
    return text;
  }();
  for (const std::string& text : {std::string(), std::string("a"), std::string("ab"),
                                  std::string("abc"), list_text, Noise(300 * 1024)}) {
    for (std::size_t piece : {std::size_t{1000}, std::size_t{70000}}) {
      std::string base64;
      std::vector<std::size_t> blocks;
      DeflatedBase64 writer([&](std::string_view block) {
        base64 += block;
        blocks.push_back(block.size());
        return std::error_code();
      });
      for (std::size_t at = 0; at < text.size(); at += piece) {
        ASSERT_FALSE(writer.Write(std::string_view(text).substr(at, piece)));
      }
      ASSERT_FALSE(writer.Finish());
      EXPECT_EQ(Inflated(FromBase64(base64)), text) << text.size() << " in " << piece;
      EXPECT_EQ(base64.size() % 4, 0u);
      EXPECT_EQ(writer.base64_bytes(), base64.size());
      // At most a block's worth of compressed bytes at a time.
      for (std::size_t block : blocks) EXPECT_LE(block, DeflatedBase64::kBlockSize * 4 / 3 + 4);
    }
  }
  // List text shrinks to a small part of itself.
  std::string base64;
  DeflatedBase64 writer([&](std::string_view block) {
    base64 += block;
    return std::error_code();
  });
  ASSERT_FALSE(writer.Write(list_text));
  ASSERT_FALSE(writer.Finish());
  EXPECT_LT(base64.size() * 4, list_text.size());
}

TEST(DeflatedBase64Test, AFailingSinkStopsTheWriting) {
  int calls = 0;
  DeflatedBase64 writer([&](std::string_view) {
    ++calls;
    return std::make_error_code(std::errc::no_space_on_device);
  });
  const std::string text = Noise(200 * 1024);
  std::error_code error = writer.Write(text);
  if (!error) error = writer.Finish();
  EXPECT_EQ(error, std::errc::no_space_on_device);
  EXPECT_EQ(writer.Write("more"), std::errc::no_space_on_device);
  EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace zorvi
