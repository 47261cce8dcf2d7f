// A list of the files first seen lately, in the board's own format, for the
// board to offer its callers like any list: the plain list and its colour
// list under the same boxed header as every list, with the description "New
// files in the last N days" and the totals of its entries, then per group of
// entries (one day of sightings in one area) a heading line between rules,
// and the entries' lines as their lists hold them, formed as a regenerated
// list forms its body.
//
// Its heading lines begin with a rule character, so no reader takes one for
// an entry line. Both lists are written on the list channels, whole, before
// either replaces its file.
#ifndef ZORVI_LISTS_NEW_FILES_LIST_H_
#define ZORVI_LISTS_NEW_FILES_LIST_H_

#include <string>
#include <string_view>

#include "dosfs/channels.h"
#include "env/clock.h"
#include "lists/header.h"
#include "lists/list_entries.h"
#include "lists/totals.h"

namespace zorvi {

// "New files in the last 14 days", "New files in the last day".
std::string NewFilesDescription(int days);
// Whether a list's description is one of those: its header says that the
// list is a new-files list, which a later run may replace.
bool IsNewFilesDescription(std::string_view description);

class NewFilesListWriter {
 public:
  // Opens the plain list at dos_path and its colour list (dos_path + "G")
  // and writes their headers.
  NewFilesListWriter(Channels& channels, Clock& clock, std::string_view site_name, int days,
                     std::string_view dos_path, const ListTotals& totals,
                     std::string_view caption_colour, std::string_view rule_colour);

  // A heading line of code page 437 text, cut to fit the 79 columns.
  void Heading(std::string_view text);
  void Entry(const ListEntry& entry);
  // Closes both lists.
  void Finish();

 private:
  void Line(std::string_view line);

  Channels& channels_;
  ListOutputs outputs_;
  std::string plain_;
  std::string colour_;
};

}  // namespace zorvi

#endif  // ZORVI_LISTS_NEW_FILES_LIST_H_
