// The boxed header at the top of the plain list and the colour list.
#ifndef ZORVI_LISTS_HEADER_H_
#define ZORVI_LISTS_HEADER_H_

#include <string_view>

#include "lists/totals.h"
#include "support/channels.h"
#include "support/clock.h"

namespace zorvi {

// Opens the plain list (list path) on channel 2 and the colour list (list
// path + "G") on channel 4 and writes the 14 header lines to each; both stay
// open for RewriteBody.
void WriteHeaderBlock(Channels& channels, Clock& clock, std::string_view site_name,
                      std::string_view description, std::string_view list_path,
                      const ListTotals& totals, std::string_view caption_colour,
                      std::string_view rule_colour);

}  // namespace zorvi

#endif  // ZORVI_LISTS_HEADER_H_
