// The entries of the new lists: the backup list from its first entry line on,
// unchanged in the plain list and cut into coloured column runs in the colour
// list; a line shorter than 20 characters is indented by 23 blanks in both.
#ifndef ZORVI_LISTS_BODY_H_
#define ZORVI_LISTS_BODY_H_

#include <string>
#include <string_view>

#include "dosfs/channels.h"
#include "lists/header.h"
#include "screen/console.h"

namespace zorvi {

// The three forms a body line takes. The first entry line and every line of
// 20 or more characters are cut into the column runs 1-13, 14-22, 23-31 and
// 32-79, each in its colour; a long line then ends with the reset sequence,
// the first entry line without it. A shorter line is indented by 23 blanks.
enum class BodyForm { kFirstEntry, kLong, kShort };

BodyForm FormOf(std::string_view line);
// The plain list's text of a body line; line itself unless it is short.
void PlainBodyLine(std::string_view line, BodyForm form, std::string& out);
// The colour list's text of a body line.
void ColourBodyLine(std::string_view line, BodyForm form, std::string& out);

// Reads the backup list on its channel and appends its body to the two lists
// that WriteHeaderBlock opened, then closes the plain list, the backup list
// and the colour list in that order.
// Lines of an earlier header and every line before the first entry line are
// dropped. The marks are set to reading before the first read and to writing
// once the first line is written; they stand so to the end.
void RewriteBody(Channels& channels, Console& console, const ListOutputs& outputs,
                 const HeldInput& backup);
// The same for a backup list read by its name.
void RewriteBody(Channels& channels, Console& console, const ListOutputs& outputs,
                 std::string_view backup_path);

}  // namespace zorvi

#endif  // ZORVI_LISTS_BODY_H_
