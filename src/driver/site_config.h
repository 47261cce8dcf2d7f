// The configuration file: which site a run serves, where the board's area
// file lies and which areas to regenerate.
//
// It is read item by item. An item counts when its first field (the text
// before its first ";") has two or more characters; counted item 1 is the site
// name, 2 is not used, 3 the area file path, and characters 6 to 44 of item 4
// are the area selection flags. Empty lines, lines of one character and lines
// that begin with ";" are comments. The whole item is stored, ";" and all.
#ifndef ZORVI_DRIVER_SITE_CONFIG_H_
#define ZORVI_DRIVER_SITE_CONFIG_H_

#include <string>
#include <string_view>

#include "dosfs/channels.h"

namespace zorvi {

struct SiteConfig {
  std::string site_name;
  std::string area_file_path;
  // Character n selects record n of the area file when it is "X"; at most 39.
  std::string area_flags;
  // The whole of counted item 4, which holds the flags; empty when the file
  // has no item 4.
  std::string flags_item;
};

// Locates field n (from 1) of text, fields separated by the first character
// of delimiter: start (from 1) and length. An empty delimiter sets length to
// -1 and leaves start alone; a missing field gives start = length of text + 1
// and length 0.
void FindField(std::string_view text, std::string_view delimiter, int n, int& start, int& length);

// Reads the configuration file (a host path) on kConfigChannel and closes it.
SiteConfig ReadSiteConfig(Channels& channels, std::string_view config_path);

}  // namespace zorvi

#endif  // ZORVI_DRIVER_SITE_CONFIG_H_
