// One entry of a list in the three forms that other board software imports:
// a FILES.BBS entry ("NAME description", each further line of the
// description as a line of its own that begins with "|"), a DESCRIPT.ION
// line ("NAME description", the whole description on one line) and a
// files.json entry (every field, the description's lines in UTF-8).
//
// An entry's description is its lines as the list shows them: the entry
// line from column 32 and each continuation line, without the blanks in
// front of each (they only place the text in its column) and without the
// list's own continuation mark, a "|" at the start of a continuation line
// with one blank after it. Everything else stays as written, blanks inside
// and at the end of a line included; empty lines at the end of an entry only
// part it from the next one and are dropped.
//
// FILES.BBS and DESCRIPT.ION hold only entries whose name can be a file's
// (a DOS name: no blank, no control byte, none of "*+,/:;<=>?[\]|, and not
// "." or ".."), and by default only online ones; files.json holds every
// entry. A byte that would end a line or the text for an importer (NUL, CR,
// LF, Ctrl-Z) becomes a blank in the text files.
#ifndef ZORVI_EXPORT_EXPORT_FORMS_H_
#define ZORVI_EXPORT_EXPORT_FORMS_H_

#include <string>
#include <string_view>
#include <vector>

#include "lists/list_entries.h"
#include "lists/list_format.h"

namespace zorvi {

struct ExportOptions {
  // FILES.BBS and DESCRIPT.ION in UTF-8 with LF line ends, instead of code
  // page 437 with CR LF.
  bool utf8 = false;
  // Off-line, deleted and undated entries in FILES.BBS and DESCRIPT.ION too,
  // their status in brackets in front of the description.
  bool all = false;
};

// The lines of an entry's description, code page 437.
std::vector<std::string> DescriptionLines(const ListEntry& entry);

// The ISO 8601 date of a list's date "MM-DD-YY" or "MM/DD/YY": years 80 to
// 99 are 1980 to 1999, 00 to 79 are 2000 to 2079. Empty for anything that is
// no such date of the calendar.
std::string IsoDate(std::string_view date);

// Whether a name from a list can stand for a file in FILES.BBS and
// DESCRIPT.ION.
bool IsPlainFileName(std::string_view name);

// "online", "offline", "deleted" or "uncounted" (a date field left blank).
std::string_view StatusName(EntryStatus status);

// The entry's FILES.BBS lines and its DESCRIPT.ION line, each with its line
// end, appended to the texts; nothing when the entry is not exported there.
void AppendFilesBbs(const ListEntry& entry, const std::vector<std::string>& lines,
                    const ExportOptions& options, std::string* out);
void AppendDescriptIon(const ListEntry& entry, const std::vector<std::string>& lines,
                       const ExportOptions& options, std::string* out);

// The entry's files.json object on one line, without a line end.
std::string FilesJsonEntry(const ListEntry& entry, const std::vector<std::string>& lines);

}  // namespace zorvi

#endif  // ZORVI_EXPORT_EXPORT_FORMS_H_
