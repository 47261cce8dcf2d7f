// Walking the area file record by record.
#include "driver/area_file.h"

#include "support/values.h"

namespace zorvi {
namespace {

// Walks the area file strictly forwards through one channel, whose position and the caller's area
// number must advance together. Each pass of NextSelectedArea asks for 1 + 13 + 1 + 14 + 1 + 1 + 2
// = 33 lines, one whole record, so a changed skip count would shift every later record. IsSelected
// then decides from the flags whether to stop there.
void SkipLines(Channels& channels, int count, std::string& scratch) {
  for (int i = 0; i < count; ++i) channels.ReadLine(kAreaFileChannel, scratch);
}

}  // namespace

bool IsSelected(std::string_view flags, int area_number) {
  // Positions start at 1.
  if (area_number < 1) return false;
  return TextPart(flags, area_number, 1) == "X";
}

void NextSelectedArea(Channels& channels, std::string_view flags, int& area_number,
                      AreaRecord& record) {
  std::string scratch;
  do {
    // Counts on from the caller's value: starting at 0 with flags "--X", a long enough file stops
    // the loop at 3.
    area_number += 1;
    channels.ReadLine(kAreaFileChannel, record.area_name);     // line 1
    SkipLines(channels, 13, scratch);                          // lines 2 to 14
    channels.ReadLine(kAreaFileChannel, record.uploads_path);  // line 15
    SkipLines(channels, 14, scratch);                          // lines 16 to 29
    channels.ReadLine(kAreaFileChannel, record.line30);        // line 30
    channels.ReadLine(kAreaFileChannel, record.index_path);    // line 31
    SkipLines(channels, 2, scratch);                           // lines 32 and 33
  } while (!channels.AtEnd(kAreaFileChannel) && !IsSelected(flags, area_number));
}

std::string AreaLine(std::string_view area_file_path, int number, const AreaRecord& area,
                     int line) {
  const std::string name = VisibleText(TrimRight(area.area_name));
  return "area " + std::to_string(number) + " (" + name + ", line " + std::to_string(line) +
         " of its record in " + std::string(area_file_path) + ")";
}

}  // namespace zorvi
