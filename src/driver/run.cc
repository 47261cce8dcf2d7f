// The run's values and its checkpoint.
#include "driver/run.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace zorvi {
namespace {

// Where the standard-error line of a fatal stop shows while the key prompt
// waits.
constexpr int kErrorLineRow = 22;

}  // namespace

Run::Run(Host host_services, DriveMap drive_map, std::string config)
    : host(host_services),
      paths(host.fs, drive_map),
      channels(paths, this),
      drives(std::move(drive_map)),
      config_path(std::move(config)),
      picture(host.fs) {}

void Run::Check() {
  if (host.interrupt != nullptr && *host.interrupt != 0) throw BreakRequest();
  if (check != nullptr && !check->OwnFailure().empty()) throw CheckLimitReached();
  if (host.display != nullptr) host.display->Show(console.screen());
}

void Run::Warn(std::string_view line, WarnIn where) {
  if (report) {
    if (report->open_list) {
      report->open_list->warnings.emplace_back(line);
    } else if (report->area_open && !report->areas.empty()) {
      report->areas.back().warnings.Add(line);
    } else {
      report->warnings.Add(line);
    }
  }
  if (check == nullptr || where == WarnIn::kRunAndCheck) Tell(line);
}

void Run::Tell(std::string_view line) {
  // Board bytes reach these lines in names and paths.
  std::string text = "zorvi: " + VisibleText(line);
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
  if (host.console_text) {
    // Row 22, below the fatal-stop line and above the key prompt, in the
    // colour of console text; cut to the row, the cursor left where it was.
    output.show_error = [this](std::string_view line) {
      const std::uint8_t attribute = Attribute(console.foreground(), console.background());
      const std::size_t shown = std::min<std::size_t>(line.size(), kScreenColumns);
      for (std::size_t i = 0; i < shown; ++i) {
        console.Put(kErrorLineRow, static_cast<int>(i) + 1, static_cast<std::uint8_t>(line[i]),
                    attribute);
      }
    };
  }
  if (host.display != nullptr) output.flush = [this] { host.display->Flush(console.screen()); };
  // The report keeps the detail; a check shows it there and not on
  // standard error, and its line (in stop_text) with it.
  output.err = [this](std::string_view detail) {
    if (report) {
      if (!report->stop) report->stop.emplace();
      report->stop->detail = std::string(detail);
    }
    if (!check) Tell(detail);
  };
  if (check) {
    output.out = [](std::string_view) {};
    output.may_prompt = false;
  }
  return output;
}

std::string AreaLine(const Run& run, int line) {
  return AreaLine(run.site.area_file_path, run.area_number, run.area, line);
}

std::string AreaFileOrigin(const Run& run) {
  return "the area file path, counted item 3 of " + run.config_path;
}

}  // namespace zorvi
