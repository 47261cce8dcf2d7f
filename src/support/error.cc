// Error numbers and their messages.
#include "support/error.h"

#include <utility>

namespace zorvi {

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

RunError::RunError(ErrorCode code, ErrorSite site, std::string detail)
    : code_(code), site_(site), detail_(std::move(detail)), what_(ErrorMessage(number())) {}

void Raise(ErrorCode code, ErrorSite site, std::string detail) {
  throw RunError(code, site, std::move(detail));
}

}  // namespace zorvi
