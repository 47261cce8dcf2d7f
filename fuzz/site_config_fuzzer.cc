// Reads an arbitrary configuration file with ReadSiteConfig: it either raises
// the system's error or gives a configuration of at most 39 area flags and
// closes its channel.
#include "driver/site_config.h"
#include "env/error.h"
#include "fuzz_board.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zorvi::FuzzInput input(data, size);
  zorvi::FuzzBoard board;
  board.fs.AddFile("/board/ZORVI.CFG", input.Rest());
  zorvi::Channels channels(board.paths, nullptr);
  try {
    const zorvi::SiteConfig config = zorvi::ReadSiteConfig(channels, "/board/ZORVI.CFG");
    if (config.area_flags.size() > 39) zorvi::FuzzFinding("more than 39 area flags");
    if (channels.IsOpen(1)) zorvi::FuzzFinding("the configuration file stayed open");
  } catch (const zorvi::RunError&) {
    // The system's own errors are normal outcomes.
  }
  return 0;
}
