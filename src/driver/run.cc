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
}

void Run::Warn(std::string_view line) {
  std::string text = "zorvi: ";
  text += line;
  host.streams.Err(text);
}

StopOutput Run::Output() { return StopOutput{host.streams, nullptr, nullptr}; }

}  // namespace zorvi
