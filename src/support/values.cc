// Numbers and texts as the board's files show them. The decimal forms are
// built from exact digit strings (std::to_chars, std::from_chars), so they do
// not depend on the host's locale or on printf.
#include "support/values.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>
#include <system_error>

#include "env/error.h"

namespace zorvi {
namespace {

[[noreturn]] void IllegalFunctionCall(Operation operation) {
  Raise(ErrorCode::kIllegalFunctionCall, {operation, 0});
}

bool IsBlankLike(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The decimal digits of a magnitude, without leading zeros.
std::string MagnitudeDigits(std::uint64_t magnitude) {
  char digits[24];
  auto result = std::to_chars(digits, digits + sizeof digits, magnitude);
  return std::string(digits, result.ptr);
}

// Whole-number digits of base 8 or 16, read up to the first character that is
// not a digit of the base. The value is kept in a double: a hexadecimal or
// octal text never comes from the board's files, and a double holds every
// value of up to 53 bits exactly.
double ParseRadixDigits(std::string_view text, int base) {
  double value = 0;
  for (char c : text) {
    int digit;
    if (IsDigit(c)) {
      digit = c - '0';
    } else if (c >= 'A' && c <= 'F') {
      digit = c - 'A' + 10;
    } else if (c >= 'a' && c <= 'f') {
      digit = c - 'a' + 10;
    } else {
      break;
    }
    if (digit >= base) break;
    value = value * base + digit;
  }
  return value;
}

// A decimal number: sign, digits, one point with digits, and an exponent E or
// D with its own sign and digits. Blanks, tabs, LFs and CRs inside are passed
// over. The digits are gathered into a normalised text that std::from_chars
// rounds correctly to a double.
double ParseDecimal(std::string_view text) {
  std::size_t i = 0;
  auto skip_blanks = [&] {
    while (i < text.size() && IsBlankLike(text[i])) ++i;
  };

  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }

  std::string digits;         // significant digits, leading zeros dropped
  long long point_shift = 0;  // power of ten of the digit after the last one
  bool any_digit = false;
  bool seen_point = false;
  for (;;) {
    skip_blanks();
    if (i >= text.size()) break;
    char c = text[i];
    if (IsDigit(c)) {
      any_digit = true;
      if (!digits.empty() || c != '0') {
        digits.push_back(c);
        if (seen_point) --point_shift;
      } else if (seen_point) {
        --point_shift;  // a leading zero after the point still scales
      }
      ++i;
    } else if (c == '.' && !seen_point) {
      seen_point = true;
      ++i;
    } else {
      break;
    }
  }
  if (!any_digit || digits.empty()) return 0.0;

  // The exponent counts only when digits follow its letter (and sign).
  long long exponent = 0;
  if (i < text.size() && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
    std::size_t j = i + 1;
    auto skip = [&] {
      while (j < text.size() && IsBlankLike(text[j])) ++j;
    };
    skip();
    bool exponent_negative = false;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) {
      exponent_negative = text[j] == '-';
      ++j;
    }
    long long value = 0;
    for (;;) {
      skip();
      if (j >= text.size() || !IsDigit(text[j])) break;
      // Far beyond the range of a double; saturate instead of overflowing.
      if (value < 1'000'000'000) value = value * 10 + (text[j] - '0');
      ++j;
    }
    exponent = exponent_negative ? -value : value;
  }

  // The value is 0.DIGITS times ten to the power of the scale below.
  long long scale = exponent + point_shift + static_cast<long long>(digits.size());
  constexpr long long kFarOut = 100'000;  // beyond any double either way
  double magnitude;
  if (scale > kFarOut) {
    magnitude = std::numeric_limits<double>::infinity();
  } else if (scale < -kFarOut) {
    magnitude = 0.0;
  } else {
    std::string normal = "0." + digits + "e" + std::to_string(scale);
    auto result = std::from_chars(normal.data(), normal.data() + normal.size(), magnitude);
    if (result.ec == std::errc::result_out_of_range) {
      magnitude = scale > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    }
  }
  return negative ? -magnitude : magnitude;
}

template <typename Int>
Int RoundToInt(double value, Operation operation) {
  if (!std::isfinite(value)) Raise(ErrorCode::kOverflow, {operation, 0});
  double rounded = RoundHalfEven(value);
  if (rounded < static_cast<double>(std::numeric_limits<Int>::min()) ||
      rounded > static_cast<double>(std::numeric_limits<Int>::max())) {
    Raise(ErrorCode::kOverflow, {operation, 0});
  }
  return static_cast<Int>(rounded);
}

}  // namespace

// For a magnitude of 2^52 or more the value is whole already, and the
// fraction is 0.
double RoundHalfEven(double value) {
  double floor = std::floor(value);
  double fraction = value - floor;  // exact
  if (fraction > 0.5) return floor + 1;
  if (fraction < 0.5) return floor;
  return std::fmod(floor, 2.0) == 0 ? floor : floor + 1;
}

std::string NumberText(float value) {
  // The arithmetic never yields an infinite or undefined value without
  // raising "Overflow" first; one that arrives here is that error too.
  if (!std::isfinite(value)) Raise(ErrorCode::kOverflow, {Operation::kArithmetic, 0});
  if (value == 0) return " 0";  // -0 included: it is not negative

  std::string text(1, value < 0 ? '-' : ' ');

  // 16 significant digits: "d.ddddddddddddddde[+-]xx".
  char buffer[48];
  double magnitude = std::fabs(static_cast<double>(value));
  auto result =
      std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific, 15);
  std::string_view sixteen(buffer, result.ptr - buffer);
  std::size_t e_at = sixteen.find('e');
  int exponent16 = 0;
  std::from_chars(sixteen.data() + e_at + 1 + (sixteen[e_at + 1] == '+'),
                  sixteen.data() + sixteen.size(), exponent16);
  std::string digits;
  digits.push_back(sixteen[0]);
  digits.append(sixteen.substr(2, e_at - 2));  // 16 digits in all

  // Keep 7; the 8th decides, carrying to the left.
  bool round_up = digits[7] >= '5';
  digits.resize(7);
  int top_power = exponent16;  // the power of ten of the first digit
  if (round_up) {
    int k = 6;
    while (k >= 0 && digits[k] == '9') digits[k--] = '0';
    if (k >= 0) {
      ++digits[k];
    } else {
      digits.insert(digits.begin(), '1');  // seven nines: one place higher
      digits.pop_back();
      ++top_power;
    }
  }
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

  int n = static_cast<int>(digits.size());
  int e = top_power - n + 1;  // the power of ten of the last digit
  if (e >= -7 && e <= 7 && n + e <= 7) {
    if (e >= 0) {
      text += digits;
      text.append(e, '0');
    } else if (n + e > 0) {
      text.append(digits, 0, n + e);
      text += '.';
      text.append(digits, n + e);
    } else {
      text += '.';
      text.append(-(n + e), '0');
      text += digits;
    }
    return text;
  }

  int x = e + n - 1;
  text += digits[0];
  if (n > 1) {
    text += '.';
    text.append(digits, 1);
  }
  text += 'E';
  text += x < 0 ? '-' : '+';
  int magnitude_x = x < 0 ? -x : x;
  if (magnitude_x < 10) text += '0';
  text += MagnitudeDigits(static_cast<std::uint64_t>(magnitude_x));
  return text;
}

std::string NumberText(std::int32_t value) { return NumberText(static_cast<std::int64_t>(value)); }

std::string NumberText(std::int64_t value) {
  // The magnitude is taken in unsigned arithmetic so that the most negative
  // value has one too.
  std::uint64_t magnitude = static_cast<std::uint64_t>(value);
  if (value < 0) magnitude = ~magnitude + 1;
  return (value < 0 ? "-" : " ") + MagnitudeDigits(magnitude);
}

double ParseNumber(std::string_view text) {
  std::size_t start = 0;
  while (start < text.size() && IsBlankLike(text[start])) ++start;
  text.remove_prefix(start);
  if (!text.empty() && text[0] == '&') {
    if (text.size() > 1 && (text[1] == 'H' || text[1] == 'h')) {
      return ParseRadixDigits(text.substr(2), 16);
    }
    if (text.size() > 1 && (text[1] == 'O' || text[1] == 'o')) {
      return ParseRadixDigits(text.substr(2), 8);
    }
    return ParseRadixDigits(text.substr(1), 8);
  }
  return ParseDecimal(text);
}

std::int16_t RoundToInt16(double value) {
  return RoundToInt<std::int16_t>(value, Operation::kRoundToInt16);
}

std::string_view TrimLeft(std::string_view text) {
  std::size_t first = text.find_first_not_of(' ');
  return first == std::string_view::npos ? std::string_view() : text.substr(first);
}

std::string_view TrimRight(std::string_view text) {
  std::size_t last = text.find_last_not_of(' ');
  return last == std::string_view::npos ? std::string_view() : text.substr(0, last + 1);
}

std::string_view TextPart(std::string_view text, int start, int length) {
  if (start < 1 || length < 0) IllegalFunctionCall(Operation::kTextPart);
  std::size_t from = static_cast<std::size_t>(start) - 1;
  if (from >= text.size()) return {};
  return text.substr(from, static_cast<std::size_t>(length));
}

std::string CharText(int code) {
  if (code < 0 || code > 255) IllegalFunctionCall(Operation::kCharText);
  return std::string(1, static_cast<char>(code));
}

}  // namespace zorvi
