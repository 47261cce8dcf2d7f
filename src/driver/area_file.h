// The board's area file: one block of 33 lines per file area, in the board's
// area order. Line 1 is the area name, line 15 the uploads list path, line 31
// the directory index path; line 30 is kept and not used; the rest is passed
// over unread.
#ifndef ZORVI_DRIVER_AREA_FILE_H_
#define ZORVI_DRIVER_AREA_FILE_H_

#include <string>
#include <string_view>

#include "dosfs/channel_plan.h"
#include "dosfs/channels.h"

namespace zorvi {

inline constexpr int kAreaRecordLines = 33;

struct AreaRecord {
  std::string area_name;
  std::string uploads_path;
  std::string line30;
  std::string index_path;
};

// The area number counts the records read, from 1; it is only ever a position.

// Whether the record at position area_number (from 1) is selected: an upper
// case "X" at that position of the flags.
bool IsSelected(std::string_view flags, int area_number);

// Reads records from kAreaFileChannel until one is selected or the area file ends,
// advancing area_number by one per record. The record left in `record` is
// selected only when IsSelected says so.
void NextSelectedArea(Channels& channels, std::string_view flags, int& area_number,
                      AreaRecord& record);

// "area 2 (Main Files, line 31 of its record in AREAS.DAT)": where a path of
// an area's record was read. The area name is any line of the area file:
// its control bytes (ESC and the like) are shown as \xNN, as in every
// message, so that a line for standard error cannot drive the terminal.
std::string AreaLine(std::string_view area_file_path, int number, const AreaRecord& area, int line);

}  // namespace zorvi

#endif  // ZORVI_DRIVER_AREA_FILE_H_
