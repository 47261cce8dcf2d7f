// The texts of a report and of a check's printout: the board's code page 437
// bytes and the host's names made into UTF-8, and times as ISO 8601.
//
// A board text keeps every byte. For a JSON document the control bytes (0 to
// 31 and 127) stay control characters, which the document escapes; for a
// person each byte becomes the glyph the PC screen draws for it, so no byte
// of a board's file reaches a terminal as a control code. A host text (a path
// given on the command line or found on the host, a reason that names both)
// is taken as UTF-8 where it is valid; any other byte is read as code page
// 437, so nothing is ever dropped.
#ifndef ZORVI_REPORT_REPORT_TEXT_H_
#define ZORVI_REPORT_REPORT_TEXT_H_

#include <functional>
#include <string>
#include <string_view>
#include <system_error>

#include "env/clock.h"

namespace zorvi {

// Takes a document in pieces as it is written; an error stops the writing.
using TextSink = std::function<std::error_code(std::string_view)>;

std::string BoardTextForJson(std::string_view cp437);
std::string BoardTextForPerson(std::string_view cp437);
std::string HostTextForJson(std::string_view text);
std::string HostTextForPerson(std::string_view text);

// The number of columns a UTF-8 text takes on a terminal: one per character.
std::size_t TextColumns(std::string_view utf8);

// A local time and its offset from UTC, for ISO 8601.
struct ReportTime {
  LocalTime local;
  int utc_offset_minutes = 0;
};

// "1991-03-07T21:04:55+01:00"; the seconds are cut, not rounded.
std::string IsoTimeText(const ReportTime& time);

}  // namespace zorvi

#endif  // ZORVI_REPORT_REPORT_TEXT_H_
