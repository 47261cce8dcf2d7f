// Reading the configuration file.
#include "driver/site_config.h"

#include "dosfs/channel_plan.h"
#include "support/values.h"

namespace zorvi {
namespace {

// The flags are characters 6 to 44 of counted item 4: a five-character prefix
// that is not looked at, then one character per area.
constexpr int kFlagsStart = 6;
// Characters 6 to 44 are 44 - 6 + 1 = 39 flags, so the flag of area n becomes character n of the
// stored text.
constexpr int kMaxFlags = 39;

}  // namespace

void FindField(std::string_view text, std::string_view delimiter, int n, int& start, int& length) {
  if (delimiter.empty()) {
    length = -1;
    return;
  }
  // For empty text every n gets the missing-field answer: length of text + 1 is 1, with length 0.
  if (text.empty()) {
    start = 1;
    length = 0;
    return;
  }
  const char mark = delimiter.front();
  const int size = static_cast<int>(text.size());
  int field = 1;
  int field_start = 1;  // position of the current field's first character
  for (int position = 1; position <= size; ++position) {
    if (text[position - 1] != mark) continue;
    if (field == n) {
      start = field_start;
      length = position - field_start;
      return;
    }
    ++field;
    field_start = position + 1;
  }
  // The last field has no closing mark, so it ends with the text. For "ab;c" and n = 2, the mark
  // at 3 sets field_start to 4, and the length is 4 + 1 - 4 = 1.
  if (field == n) {
    start = field_start;
    length = size + 1 - field_start;
    return;
  }
  start = size + 1;
  length = 0;
}

SiteConfig ReadSiteConfig(Channels& channels, std::string_view config_path) {
  SiteConfig config;
  float item_number = 1;
  channels.OpenInput(kConfigChannel, config_path, "configuration file", PathKind::kHost);
  channels.SkipByteOrderMark(kConfigChannel);
  do {
    std::string item = channels.ReadItem(kConfigChannel);
    int start = 0;
    int length = 0;
    FindField(item, ";", 1, start, length);
    std::string_view first_field = TextPart(item, start, length);
    if (first_field.size() > 1) {
      if (item_number == 1) {
        config.site_name = item;
      } else if (item_number == 3) {
        config.area_file_path = item;
      } else if (item_number == 4) {
        config.area_flags = std::string(TextPart(item, kFlagsStart, kMaxFlags));
        // A counted item has at least two characters, so this is empty only when there was no item
        // 4. An item too short to reach the flags still leaves its text here for the warning that
        // no area is selected.
        config.flags_item = item;
      }
      // Item 2 matches no branch above but still moves the number on.
      item_number += 1;
    }
  } while (!channels.AtEnd(kConfigChannel));
  channels.CloseChannel(kConfigChannel);
  return config;
}

}  // namespace zorvi
