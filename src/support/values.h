// Numbers and texts as the board's files show them: the decimal text of
// numbers, the reading of a number from text, rounding to integers with halves
// to even, and the text operations. Texts are byte strings of code page 437;
// any byte, NUL included, may occur in them.
#ifndef ZORVI_SUPPORT_VALUES_H_
#define ZORVI_SUPPORT_VALUES_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "env/text_limit.h"

namespace zorvi {

// Sign position (blank or "-") and then the digits: seven significant digits,
// plain form or exponent form ("1E+07", "1.234568E+07", ".5").
std::string NumberText(float value);
// Sign position and the decimal digits.
std::string NumberText(std::int32_t value);
std::string NumberText(std::int64_t value);

// The number at the front of a text; 0 when there is none. Never fails.
double ParseNumber(std::string_view text);

// Nearest whole number, halves to the even neighbour; "Overflow" out of range.
std::int16_t RoundToInt16(double value);
std::int32_t RoundToInt32(double value);

std::string_view TrimLeft(std::string_view text);   // blanks (32) only
std::string_view TrimRight(std::string_view text);  // blanks (32) only
// The bytes from position start (from 1), at most length of them. A start
// below 1 or a negative length is "Illegal function call".
std::string_view TextPart(std::string_view text, int start, int length);
// count copies of the byte code; a negative count is "Illegal function call".
std::string RepeatChar(int count, int code);
std::string CharText(int code);       // code outside 0-255: "Illegal function call"
int CharCode(std::string_view text);  // empty text: "Illegal function call"
// first + second; longer than kMaxTextLength is "Illegal function call".
std::string Join(std::string_view first, std::string_view second);

}  // namespace zorvi

#endif  // ZORVI_SUPPORT_VALUES_H_
