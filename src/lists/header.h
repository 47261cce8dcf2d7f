// The boxed header at the top of the plain list and the colour list: 13 lines
// of box, 79 characters wide, naming the site and the list, the date and time
// of the run, the totals per status and the column captions, then one line
// that ends the header. Box characters are code page 437 bytes.
#ifndef ZORVI_LISTS_HEADER_H_
#define ZORVI_LISTS_HEADER_H_

#include <array>
#include <string>
#include <string_view>

#include "dosfs/channel_plan.h"
#include "dosfs/channels.h"
#include "env/clock.h"
#include "lists/totals.h"

namespace zorvi {

inline constexpr int kHeaderLines = 14;
// Site names and descriptions longer than this are cut, so every box line
// stays 79 characters wide.
inline constexpr int kHeaderTextWidth = 77;

using HeaderBlock = std::array<std::string, kHeaderLines>;

// What the header shows besides its fixed texts.
struct HeaderFields {
  std::string_view site_name;
  std::string_view description;
  ListTotals totals;
  std::string_view date_text;  // "MM-DD-YYYY"
  std::string_view time_text;  // "HH:MM:SS"
};

// The plain list's top border (line 1) and bottom border (line 13); together
// they mark an earlier header at the top of a backup list.
const std::string& HeaderTopBorder();
const std::string& HeaderBottomBorder();

// The first bytes of every colour list: the frame colour and the top
// border's corner. A file at a colour list's name that holds bytes but does
// not begin with them is not a colour list.
std::string_view ColourListStart();

// The two fills of a text centred between the box sides: blanks or rule
// characters before and after it, together 77 minus its length (halves of
// the centre go to the even neighbour).
struct CentreFills {
  int before = 0;
  int after = 0;
};
CentreFills CentreFillsFor(std::string_view text);

// The lines of each header, without line ends.
HeaderBlock PlainHeaderLines(const HeaderFields& fields);
HeaderBlock ColourHeaderLines(const HeaderFields& fields, std::string_view caption_colour,
                              std::string_view rule_colour);

// The two new lists of a list being rebuilt, open from the header on: what
// WriteHeaderBlock hands to RewriteBody.
struct ListOutputs {
  int plain_channel = kPlainListChannel;
  int colour_channel = kColourListChannel;
};

// Opens the plain list (list path) and the colour list (list path + "G") on
// their channels and writes the 14 header lines to each; both stay open, for
// RewriteBody to write the body and close them. The clock is read once for
// each list.
ListOutputs WriteHeaderBlock(Channels& channels, Clock& clock, std::string_view site_name,
                             std::string_view description, std::string_view list_path,
                             const ListTotals& totals, std::string_view caption_colour,
                             std::string_view rule_colour);
// The same for a list whose name and colour list's name the caller resolved
// already (as Channels::OpenOutput takes them).
ListOutputs WriteHeaderBlock(Channels& channels, Clock& clock, std::string_view site_name,
                             std::string_view description, const ResolvedPath& list,
                             const ResolvedPath& colour, const ListTotals& totals,
                             std::string_view caption_colour, std::string_view rule_colour);

}  // namespace zorvi

#endif  // ZORVI_LISTS_HEADER_H_
