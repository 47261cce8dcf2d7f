// Text operations that the board's code does not need, kept with their
// errors for the tests that pin down the error numbers and sites they raise:
// copies of one byte, the code of a text's first byte, and the join that
// stops at the longest text.
#ifndef ZORVI_TESTS_TESTING_TEXT_BUILTINS_H_
#define ZORVI_TESTS_TESTING_TEXT_BUILTINS_H_

#include <cstddef>
#include <string>
#include <string_view>

#include "env/error.h"
#include "env/text_limit.h"

namespace zorvi {

// count copies of the byte code; a negative count, a count beyond the
// longest text or a code that is no byte is "Illegal function call".
inline std::string RepeatChar(int count, int code) {
  if (count < 0 || static_cast<std::size_t>(count) > kMaxTextLength || code < 0 || code > 255) {
    Raise(ErrorCode::kIllegalFunctionCall, {Operation::kRepeatChar, 0});
  }
  return std::string(static_cast<std::size_t>(count), static_cast<char>(code));
}

// The first byte of text; empty text is "Illegal function call".
inline int CharCode(std::string_view text) {
  if (text.empty()) Raise(ErrorCode::kIllegalFunctionCall, {Operation::kCharCode, 0});
  return static_cast<unsigned char>(text[0]);
}

// first + second; longer than kMaxTextLength is "Illegal function call".
inline std::string Join(std::string_view first, std::string_view second) {
  if (first.size() + second.size() > kMaxTextLength) {
    Raise(ErrorCode::kIllegalFunctionCall, {Operation::kJoin, 0});
  }
  std::string joined;
  joined.reserve(first.size() + second.size());
  joined.append(first);
  joined.append(second);
  return joined;
}

}  // namespace zorvi

#endif  // ZORVI_TESTS_TESTING_TEXT_BUILTINS_H_
