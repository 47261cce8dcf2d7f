// Error numbers and their messages.
#include "env/error.h"

#include <utility>

namespace zorvi {

// Switches on a plain int, so a number outside ErrorCode is accepted and gets the default text, as
// does 0 (kNone). The compiler therefore can't point out an enumerator that has no case here: a
// new ErrorCode needs its message added by hand. The views refer to string literals and stay valid
// for the whole run.
std::string_view ErrorMessage(int number) {
  switch (number) {
    case 5:
      return "Illegal function call";
    case 6:
      return "Overflow";
    case 11:
      return "Division by zero";
    case 14:
      return "Out of string space";
    case 24:
      return "Device timeout";
    case 25:
      return "Device fault";
    case 27:
      return "Out of paper";
    case 50:
      return "FIELD overflow";
    case 52:
      return "Bad file name or number";
    case 53:
      return "File not found";
    case 54:
      return "Bad file mode";
    case 55:
      return "File already open";
    case 57:
      return "Device I/O error";
    case 61:
      return "Disk full";
    case 62:
      return "Input past end of file";
    case 64:
      return "Bad file name";
    case 67:
      return "Too many files";
    case 68:
      return "Device unavailable";
    case 70:
      return "Permission denied";
    case 71:
      return "Disk not ready";
    case 72:
      return "Disk-media error";
    case 75:
      return "Path/File access error";
    case 76:
      return "Path not found";
    default:
      return "Unprintable error";
  }
}

// Has no default, so that a compiler that checks enum switches can report an Operation without
// words.
std::string_view OperationName(Operation operation) {
  switch (operation) {
    case Operation::kNone:
      return "running";
    case Operation::kOpenInput:
      return "opening a file for reading";
    case Operation::kOpenOutput:
      return "opening a file for writing";
    case Operation::kOpenRecords:
      return "opening a file of records";
    case Operation::kRecordField:
      return "laying out a record";
    case Operation::kReadRecord:
      return "reading a record";
    case Operation::kReadLine:
      return "reading a line";
    case Operation::kReadItem:
      return "reading an item";
    case Operation::kAtEnd:
      return "testing for the end of a file";
    case Operation::kWriteText:
      return "writing text";
    case Operation::kWriteLine:
      return "writing a line";
    case Operation::kCloseChannel:
      return "closing a file";
    case Operation::kTextPart:
      return "taking part of a text";
    case Operation::kRepeatChar:
      return "repeating a character";
    case Operation::kCharText:
      return "making a character";
    case Operation::kCharCode:
      return "reading a character code";
    case Operation::kJoin:
      return "joining texts";
    case Operation::kRoundToInt16:
      return "rounding a number to 16 bits";
    case Operation::kRoundToInt32:
      return "rounding a number to 32 bits";
    case Operation::kArithmetic:
      return "computing a number";
    case Operation::kSetColour:
      return "setting the screen colour";
    case Operation::kMoveCursor:
      return "moving the cursor";
    case Operation::kDriver:
      return "running the driver";
    case Operation::kRegenerateList:
      return "regenerating a list";
  }
  // Reached only by a value that is no enumerator, such as one cast from an integer; it reads like
  // kNone.
  return "running";
}

// number() reads code_ while what_ is being built, which works because code_ is declared before
// what_ in the class. what_ owns a copy of the message, so what() can hand out a null-terminated
// string.
RunError::RunError(ErrorCode code, ErrorSite site, std::string detail)
    : code_(code), site_(site), detail_(std::move(detail)), what_(ErrorMessage(number())) {}

// Throws whatever the code is: kNone would also end up as a RunError, with the message
// "Unprintable error".
void Raise(ErrorCode code, ErrorSite site, std::string detail) {
  throw RunError(code, site, std::move(detail));
}

// The result is at least as long as text, since each control byte grows to four characters; the
// reserve covers text without any.
std::string VisibleText(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string visible;
  visible.reserve(text.size());
  // Unsigned, because where char is signed a byte from 128 up would be negative, fail the test
  // against 32 and give a negative index into kHex.
  for (unsigned char c : text) {
    if (c >= 32 && c != 127) {
      visible += static_cast<char>(c);
    } else {
      visible += "\\x";
      // High half first, always two digits: byte 27 gives 27 >> 4 = 1 and 27 & 15 = 11, so \x1B.
      visible += kHex[c >> 4];
      visible += kHex[c & 15];
    }
  }
  return visible;
}

}  // namespace zorvi
