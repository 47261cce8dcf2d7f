// Numbers and texts as the board's files show them: the decimal text of
// numbers, the reading of a number from text, rounding to integers with halves
// to even, and the text operations. Texts are byte strings of code page 437;
// any byte, NUL included, may occur in them.
#ifndef ZORVI_SUPPORT_VALUES_H_
#define ZORVI_SUPPORT_VALUES_H_

#include <cstdint>
#include <string>
#include <string_view>

namespace zorvi {

// Sign position (blank or "-") and then the digits: seven significant digits,
// plain form or exponent form ("1E+07", "1.234568E+07", ".5").
std::string NumberText(float value);
// Sign position and the decimal digits.
std::string NumberText(std::int32_t value);
std::string NumberText(std::int64_t value);

// The number at the front of a text; 0 when there is none. Never fails.
double ParseNumber(std::string_view text);

// Nearest whole number, halves to the even neighbour, whatever the
// floating-point unit's rounding mode.
double RoundHalfEven(double value);
// The same as a 16-bit integer; "Overflow" out of range.
std::int16_t RoundToInt16(double value);

std::string_view TrimLeft(std::string_view text);   // blanks (32) only
std::string_view TrimRight(std::string_view text);  // blanks (32) only
// The bytes from position start (from 1), at most length of them. A start
// below 1 or a negative length is "Illegal function call".
std::string_view TextPart(std::string_view text, int start, int length);
std::string CharText(int code);  // code outside 0-255: "Illegal function call"

}  // namespace zorvi

#endif  // ZORVI_SUPPORT_VALUES_H_
