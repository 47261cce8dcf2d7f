// The system's error numbers and the three shapes an error takes.
//
// Below the channels, the file system and the code that works on host files
// report a std::error_code of the generic category for the caller to judge
// (env/host_error.h turns one into an error number and into words).
//
// Above them, an error that ends the run is a RunError, thrown by Raise: its
// number, the place it was raised (shown as the "address" of the fatal-stop
// line) and a detail line for standard error. It is an exception because it
// ends the whole run from deep inside a line's reading or writing, where no
// caller has anything to do but stop: unwinding closes nothing by accident
// and leaves every output channel for FatalStop to throw away. A lookup that
// may fail (a DOS path resolved) hands back the number and words it would
// raise, kNone when it succeeds, for its caller to raise or to pass over.
//
// A question whose answer may be no (may this file be replaced, was the
// page written, was the copy made) answers with a refusal: a string that is
// empty for yes and else says why not, in words for standard error.
//
// Only the driver decides that the run stops: where it runs the run's steps
// it catches RunError and ends the run through FatalStop, and an interrupt
// travels the same road as BreakRequest. Any other catch of a RunError
// throws it on, with more words (the list it was met in) or once what must
// not stay open is closed, or drops it where the step that met it is given
// up with the board as it was, and the error is told or met again later.
#ifndef ZORVI_ENV_ERROR_H_
#define ZORVI_ENV_ERROR_H_

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

namespace zorvi {

enum class ErrorCode : int {
  kNone = 0,  // no error: what a lookup that found its file reports
  kIllegalFunctionCall = 5,
  kOverflow = 6,
  kDivisionByZero = 11,
  kOutOfStringSpace = 14,
  kDeviceTimeout = 24,
  kDeviceFault = 25,
  kOutOfPaper = 27,
  kFieldOverflow = 50,
  kBadFileNameOrNumber = 52,
  kFileNotFound = 53,
  kBadFileMode = 54,
  kFileAlreadyOpen = 55,
  kDeviceIoError = 57,
  kDiskFull = 61,
  kInputPastEnd = 62,
  kBadFileName = 64,
  kTooManyFiles = 67,
  kDeviceUnavailable = 68,
  kPermissionDenied = 70,
  kDiskNotReady = 71,
  kDiskMediaError = 72,
  kPathFileAccessError = 75,
  kPathNotFound = 76,
};

// The message of an error number, or "Unprintable error" for a number that
// has none.
std::string_view ErrorMessage(int number);

// What failed, shown as the two hexadecimal groups of the fatal-stop line:
// the operation and a detail such as the channel number.
enum class Operation : std::uint16_t {
  kNone = 0x0000,
  kOpenInput = 0x0101,
  kOpenOutput = 0x0102,
  kOpenRecords = 0x0103,
  kRecordField = 0x0104,
  kReadRecord = 0x0105,
  kReadLine = 0x0106,
  kReadItem = 0x0107,
  kAtEnd = 0x0108,
  kWriteText = 0x0109,
  kWriteLine = 0x010A,
  kCloseChannel = 0x010B,
  kTextPart = 0x0201,
  kRepeatChar = 0x0202,
  kCharText = 0x0203,
  kCharCode = 0x0204,
  kJoin = 0x0205,
  kRoundToInt16 = 0x0206,
  kRoundToInt32 = 0x0207,
  kArithmetic = 0x0208,
  kSetColour = 0x0301,
  kMoveCursor = 0x0302,
  kDriver = 0x0401,
  kRegenerateList = 0x0402,
};

// What an operation does, in words for a detail line: "reading a line".
std::string_view OperationName(Operation operation);

struct ErrorSite {
  Operation operation = Operation::kNone;
  std::uint16_t detail = 0;
};

class RunError : public std::exception {
 public:
  RunError(ErrorCode code, ErrorSite site, std::string detail);

  int number() const { return static_cast<int>(code_); }
  ErrorCode code() const { return code_; }
  ErrorSite site() const { return site_; }
  // A line for standard error that says what failed in words a user acts on,
  // without the program-name prefix; may be empty.
  const std::string& detail() const { return detail_; }
  const char* what() const noexcept override { return what_.c_str(); }

 private:
  ErrorCode code_;
  ErrorSite site_;
  std::string detail_;
  std::string what_;
};

[[noreturn]] void Raise(ErrorCode code, ErrorSite site = {}, std::string detail = {});

// Board bytes as a line for the operator: a control byte (0 to 31, 127) is
// shown as \xNN, so that a damaged board file cannot drive the terminal
// through a message; every other byte is kept.
std::string VisibleText(std::string_view text);

// Thrown at a check of the main flow after Ctrl+C, SIGTERM or SIGHUP.
class BreakRequest : public std::exception {
 public:
  const char* what() const noexcept override { return "*Break*"; }
};

}  // namespace zorvi

#endif  // ZORVI_ENV_ERROR_H_
