// The entries of the new lists: the backup list from its first entry line on,
// unchanged in the plain list and cut into coloured column runs in the colour
// list.
#ifndef ZORVI_LISTS_BODY_H_
#define ZORVI_LISTS_BODY_H_

#include <string_view>

#include "screen/console.h"
#include "support/channels.h"

namespace zorvi {

// Reads the backup list on channel 3, appends to channels 2 and 4, and closes
// channels 2, 3 and 4 in that order.
void RewriteBody(Channels& channels, Console& console, std::string_view backup_path);

}  // namespace zorvi

#endif  // ZORVI_LISTS_BODY_H_
