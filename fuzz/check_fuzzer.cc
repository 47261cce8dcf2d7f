// A check against the run, on one list of arbitrary bytes under a site name
// of arbitrary bytes: the check changes no file, and says what the run then
// does (the same outcome, reason, totals, sizes, anomalies and names
// offered twice in the list); the report
// is valid JSON and the check's printout holds no control byte. The first
// input byte chooses an uploads list and the length of the site name.
#include <nlohmann/json.hpp>

#include "dosfs/error.h"
#include "driver/run.h"
#include "driver/run_driver.h"
#include "driver/run_record.h"
#include "env/dry_file_system.h"
#include "fuzz_board.h"
#include "report/check_text.h"
#include "report/report_json.h"
#include "testing/captured_streams.h"
#include "testing/fixed_clock.h"

namespace zorvi {
namespace {

// Every file with its bytes and its modification time.
std::string Snapshot(MemoryFileSystem& fs) {
  std::string all;
  for (const std::string& file : fs.Files()) {
    all += file + "\n" + fs.Contents(file) + "\n" + std::to_string(fs.Info(file).modified.seconds) +
           "\n";
  }
  return all;
}

// The report of one regeneration, on the host's file system or a check's.
RunReport Regenerate(FileSystem& fs, bool check, const std::string& site, bool uploads_list) {
  FixedClock clock;
  CapturedStreams streams;
  Run run{Host{fs, clock, streams, nullptr}, DriveMap{{'C', "/board"}}, "ZORVI.CFG"};
  run.check = check;
  run.site.site_name = site;
  run.area.area_name = "Utilities";
  run.caption_colour = "\x1B[37;40m";
  run.rule_colour = "\x1B[32;40m";
  run.report = std::make_unique<RunReport>();
  run.report->check = check;
  run.report->site_name = site;
  run.report->areas.emplace_back();
  run.audit = std::make_unique<BoardAudit>(FileDirectories{});
  try {
    RegenerateList(run, ListJob{"LIST", "Utilities", "list 1 of the directory index DIR.IDX"},
                   uploads_list);
    run.channels.CloseAll();
  } catch (const RunError& error) {
    run.channels.DiscardAll();
    run.stop_text = FatalStopLine(error.number(), error.site());
  }
  FinishAudit(run);
  RecordEnd(run, 0);
  return *run.report;
}

}  // namespace
}  // namespace zorvi

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zorvi::FuzzInput input(data, size);
  const std::uint8_t choice = input.Byte();
  const std::string site = input.Take(choice >> 1);
  const std::string list = input.Rest();

  zorvi::FuzzBoard checked;
  checked.fs.AddFile("/board/LIST", list, zorvi::FileTime{683000000, 0});
  const std::string before = zorvi::Snapshot(checked.fs);
  zorvi::RunReport check;
  {
    zorvi::DryFileSystem dry(checked.fs);
    check = zorvi::Regenerate(dry, true, site, choice & 1);
  }
  if (zorvi::Snapshot(checked.fs) != before) zorvi::FuzzFinding("a check changed a file");

  zorvi::FuzzBoard ran;
  ran.fs.AddFile("/board/LIST", list, zorvi::FileTime{683000000, 0});
  const zorvi::RunReport run = zorvi::Regenerate(ran.fs, false, site, choice & 1);

  const nlohmann::json check_json = nlohmann::json::parse(zorvi::ReportJson(check), nullptr, false);
  const nlohmann::json run_json = nlohmann::json::parse(zorvi::ReportJson(run), nullptr, false);
  if (check_json.is_discarded() || run_json.is_discarded()) {
    zorvi::FuzzFinding("a report is not valid JSON");
  }
  const nlohmann::json& c = check_json["areas"][0]["lists"][0];
  const nlohmann::json& r = run_json["areas"][0]["lists"][0];
  for (const char* field : {"outcome", "reason", "totals", "bytes_before", "bytes_after",
                            "colour_bytes_after", "lines_read", "anomalies"}) {
    if (c[field] != r[field]) zorvi::FuzzFinding("the check and the run differ");
  }
  if (check_json["duplicates"] != run_json["duplicates"]) {
    zorvi::FuzzFinding("the check and the run find other duplicates");
  }
  for (unsigned char byte : zorvi::CheckText(check)) {
    if (byte < 0x20 && byte != '\n') zorvi::FuzzFinding("a control byte in the check's printout");
  }
  return 0;
}
