// The run's values and its checkpoint.
#include "driver/run.h"

#include <utility>

namespace zorvi {

Run::Run(Host host_services, DriveMap drives, std::string config)
    : host(host_services),
      paths(host.fs, std::move(drives)),
      channels(paths, this),
      config_path(std::move(config)) {}

void Run::Check() {
  if (host.interrupt != nullptr && *host.interrupt != 0) throw BreakRequest();
  if (host.display != nullptr) host.display->Show(console.screen());
}

void Run::Warn(std::string_view line) {
  std::string text = "zorvi: ";
  text += line;
  host.streams.Err(text);
}

StopOutput Run::Output() {
  StopOutput output{host.streams, nullptr, nullptr, nullptr};
  output.out = [this](std::string_view text) {
    if (host.console_text) {
      // As DOS writes it: at the cursor, on the screen.
      console.WriteDeviceText(text);
    } else {
      host.streams.Out(text);
    }
  };
  if (host.display != nullptr) output.flush = [this] { host.display->Flush(console.screen()); };
  return output;
}

}  // namespace zorvi
