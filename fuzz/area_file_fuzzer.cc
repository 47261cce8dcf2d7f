// Walks an arbitrary area file with NextSelectedArea as the run does, until
// the file ends. The first input byte is the length of the area flags (at
// most 39) and that many bytes follow as the flags; the rest is the file.
#include "driver/area_file.h"
#include "env/error.h"
#include "fuzz_board.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zorvi::FuzzInput input(data, size);
  const std::string flags = input.Take(input.Byte() % 40);
  const std::string bytes = input.Rest();
  zorvi::FuzzBoard board;
  board.fs.AddFile("/board/AREAS.DAT", bytes);
  zorvi::Channels channels(board.paths, nullptr);
  try {
    channels.OpenInput(zorvi::kAreaFileChannel, "AREAS.DAT", "area file");
    int area_number = 0;
    zorvi::AreaRecord record;
    // Every call reads at least one line, and a line at least one byte.
    for (std::size_t calls = 0;; ++calls) {
      if (calls > bytes.size() + 1) zorvi::FuzzFinding("the area walk stopped making progress");
      const int before = area_number;
      zorvi::NextSelectedArea(channels, flags, area_number, record);
      if (!(area_number > before)) zorvi::FuzzFinding("the area number did not advance");
      if (zorvi::IsSelected(flags, area_number) && flags[area_number - 1] != 'X')
        zorvi::FuzzFinding("an area was selected without its flag");
      if (channels.AtEnd(zorvi::kAreaFileChannel)) break;
    }
    channels.CloseAll();
  } catch (const zorvi::RunError&) {
    // The system's own errors are normal outcomes.
  }
  return 0;
}
