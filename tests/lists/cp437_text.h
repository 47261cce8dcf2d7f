// Test text in code page 437 written readably: a UTF-8 literal whose box
// characters are turned into their single code page 437 bytes.
#ifndef ZORVI_TESTS_LISTS_CP437_TEXT_H_
#define ZORVI_TESTS_LISTS_CP437_TEXT_H_

#include <stdexcept>
#include <string>
#include <string_view>

namespace zorvi {

inline std::string Cp437(std::string_view utf8) {
  struct Box {
    std::string_view utf8;
    char cp437;
  };
  static constexpr Box kBoxes[] = {
      {"╔", '\xC9'}, {"═", '\xCD'}, {"╗", '\xBB'}, {"║", '\xBA'}, {"╟", '\xC7'},
      {"─", '\xC4'}, {"╢", '\xB6'}, {"╠", '\xCC'}, {"╦", '\xCB'}, {"╣", '\xB9'},
      {"╚", '\xC8'}, {"╩", '\xCA'}, {"╝", '\xBC'},
  };
  std::string out;
  for (std::size_t i = 0; i < utf8.size();) {
    if (static_cast<unsigned char>(utf8[i]) < 0x80) {
      out += utf8[i++];
      continue;
    }
    bool found = false;
    for (const Box& box : kBoxes) {
      if (utf8.substr(i, box.utf8.size()) == box.utf8) {
        out += box.cp437;
        i += box.utf8.size();
        found = true;
        break;
      }
    }
    if (!found) throw std::invalid_argument("no code page 437 byte for this character");
  }
  return out;
}

}  // namespace zorvi

#endif  // ZORVI_TESTS_LISTS_CP437_TEXT_H_
