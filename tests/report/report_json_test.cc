// The JSON document of a run: always valid, and every text survives.
#include "report/report_json.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

namespace zorvi {
namespace {

using nlohmann::json;
using std::string_literals::operator""s;

RunReport SampleReport(const std::string& first_description = "Utilities") {
  RunReport report;
  report.version = "2.1";
  report.started = {{1991, 3, 7, 21, 4, 55, 0}, 60};
  report.ended = {{1991, 3, 7, 21, 5, 1, 0}, 60};
  report.config_path = "ZORVI.CFG";
  report.site_name = "Example Board";
  report.drives = {{'C', "/srv/bbs"}};
  report.exit_status = 3;

  AreaReport area;
  area.number = 2;
  area.name = "Utilities";
  area.index_path = "C:\\FILES\\UTILS\\DIR.IDX";
  area.index_host_path = "/srv/bbs/Files/Utils/DIR.IDX";

  ListReport regenerated;
  regenerated.dos_path = "C:\\FILES\\UTILS\\UTILS";
  regenerated.host_path = "/srv/bbs/Files/Utils/UTILS";
  regenerated.description = first_description;
  regenerated.outcome = ListOutcome::kRegenerated;
  regenerated.totals.online_files = 12;
  regenerated.totals.online_bytes = 5'000'000'000;  // past 32 bits
  regenerated.totals.deleted_files = 1;
  regenerated.totals.deleted_bytes = 1024;
  regenerated.bytes_before = 2000;
  regenerated.bytes_after = 2300;
  regenerated.colour_bytes_after = 2900;
  regenerated.lines_read = 40;
  regenerated.elapsed_milliseconds = 7;
  BodyAnomalies found;
  found.header = HeaderState::kStale;
  found.earlier_header_lines = 14;
  found.dropped.Add(3);
  found.uncounted_count = 1;
  found.uncounted.push_back({30, UncountedReason::kDigitInColumn22, false});
  regenerated.anomalies = found;
  regenerated.new_entries = 3;
  report.areas.push_back(area);
  report.lists.Add(0, regenerated);

  ListReport missing;
  missing.dos_path = "C:\\FILES\\UTILS\\ARCHIVE";
  missing.host_path = "/srv/bbs/Files/Utils/ARCHIVE";
  missing.description = "Archive";
  missing.outcome = ListOutcome::kMissing;
  report.lists.Add(0, missing);

  ListReport untouched;
  untouched.dos_path = "C:\\UP\\UPLOADS";
  untouched.description = "Utilities Recent Uploads";
  untouched.uploads_list = true;
  untouched.outcome = ListOutcome::kUntouched;
  untouched.reason = "cannot open 'C:\\UP\\UPLOADS': permission denied";
  untouched.colour_host_path = "/srv/bbs/UP/UPLOADSG";
  report.lists.Add(0, untouched);

  // An area without lists, and one whose list is the colour list above.
  report.areas.push_back({4, "Empty", "C:\\EMPTY\\DIR.IDX", "", {}});
  report.areas.push_back({5, "Uploads", "C:\\UP\\DIR.IDX", "/srv/bbs/UP/DIR.IDX", {}});
  ListReport colour;
  colour.dos_path = "C:\\UP\\UPLOADSG";
  colour.host_path = "/srv/bbs/UP/UPLOADSG";
  colour.outcome = ListOutcome::kMissing;
  report.lists.Add(2, colour);
  return report;
}

TEST(ReportJsonTest, DocumentHoldsTheRunAreaAndListFields) {
  const std::string text = ReportJson(SampleReport());
  // Written a list at a time, it is laid out as the whole document would be.
  EXPECT_EQ(text, nlohmann::ordered_json::parse(text).dump(2) + "\n");
  const json doc = json::parse(text);
  EXPECT_EQ(doc["format"], 1);
  EXPECT_EQ(doc["program"], "zorvi");
  EXPECT_EQ(doc["version"], "2.1");
  EXPECT_EQ(doc["mode"], "run");
  EXPECT_EQ(doc["started"], "1991-03-07T21:04:55+01:00");
  EXPECT_EQ(doc["ended"], "1991-03-07T21:05:01+01:00");
  EXPECT_EQ(doc["config_path"], "ZORVI.CFG");
  EXPECT_EQ(doc["drives"], json::parse(R"([{"drive": "C:", "directory": "/srv/bbs"}])"));
  EXPECT_EQ(doc["exit_status"], 3);
  EXPECT_EQ(doc["interrupted"], false);
  EXPECT_TRUE(doc["stop"].is_null());

  const json& area = doc["areas"][0];
  EXPECT_EQ(area["number"], 2);
  EXPECT_EQ(area["index_path"], "C:\\FILES\\UTILS\\DIR.IDX");
  ASSERT_EQ(area["lists"].size(), 3u);

  const json& list = area["lists"][0];
  EXPECT_EQ(list["outcome"], "regenerated");
  EXPECT_TRUE(list["reason"].is_null());
  EXPECT_EQ(list["totals"], json::parse(R"({"online": {"files": 12, "bytes": 5000000000},
      "offline": {"files": 0, "bytes": 0}, "deleted": {"files": 1, "bytes": 1024}})"));
  EXPECT_EQ(list["bytes_before"], 2000);
  EXPECT_EQ(list["bytes_after"], 2300);
  EXPECT_EQ(list["colour_bytes_after"], 2900);
  EXPECT_EQ(list["lines_read"], 40);
  EXPECT_EQ(list["elapsed_ms"], 7);
  EXPECT_EQ(list["new_entries"], 3);
  const json& found = list["anomalies"];
  EXPECT_EQ(found["header"], "stale");
  EXPECT_EQ(found["dropped_lines"], json::parse(R"({"count": 1, "first": [3]})"));
  EXPECT_EQ(found["short_lines"], json::parse(R"({"count": 0, "first": []})"));
  EXPECT_EQ(found["uncounted_entries"], json::parse(R"({"count": 1, "first": [
      {"line": 30, "reason": "digit-in-column-22", "dropped": false}]})"));

  const json& missing = area["lists"][1];
  EXPECT_EQ(missing["outcome"], "missing");
  EXPECT_TRUE(missing["bytes_before"].is_null());
  EXPECT_TRUE(missing["anomalies"].is_null());
  EXPECT_TRUE(missing["new_entries"].is_null());  // no ledger tells of it

  const json& untouched = area["lists"][2];
  EXPECT_EQ(untouched["outcome"], "untouched");
  EXPECT_EQ(untouched["uploads_list"], true);
  EXPECT_TRUE(untouched["host_path"].is_null());
  EXPECT_EQ(untouched["reason"], "cannot open 'C:\\UP\\UPLOADS': permission denied");
  EXPECT_EQ(untouched["collisions"],
            json({"its colour list is the list C:\\UP\\UPLOADSG of area 5"}));

  EXPECT_EQ(doc["areas"][1]["lists"], json::array());
  ASSERT_EQ(doc["areas"][2]["lists"].size(), 1u);
  EXPECT_EQ(doc["areas"][2]["lists"][0]["dos_path"], "C:\\UP\\UPLOADSG");
}

TEST(ReportJsonTest, HostileBoardTextsStayValidAndSurvive) {
  RunReport report = SampleReport(std::string(1, '\0'));
  // Box characters, a double quote, a back-slash, control bytes, DEL, NUL.
  report.site_name = "\xC9\xCD\xBB \"Joe's\" C:\\BBS \x01\x1B[2J\x7F\x00 \xDB"s;
  report.areas[0].name = "\x1A\r\nArea";
  report.config_path = "/srv/\xC9.CFG";  // a host path that is not UTF-8
  report.stop = StopReport{
      "Input past end of file in module ZORVI21  at address 0106:0003", "reading 'C:\\A\"B'", {}};
  const std::string text = ReportJson(report);

  for (unsigned char c : text) {
    EXPECT_TRUE(c >= 0x20 || c == '\n') << "bare control byte " << int(c);
    EXPECT_NE(c, 0x7F) << "bare DEL";
  }
  const json doc = json::parse(text);  // throws on invalid JSON or UTF-8
  EXPECT_EQ(doc["site_name"], "╔═╗ \"Joe's\" C:\\BBS \x01\x1B[2J\x7F\x00 █"s);
  EXPECT_EQ(doc["areas"][0]["name"], "\x1A\r\nArea");
  EXPECT_EQ(doc["areas"][0]["lists"][0]["description"], std::string(1, '\0'));
  EXPECT_EQ(doc["config_path"], "/srv/╔.CFG");
  EXPECT_EQ(doc["stop"]["detail"], "reading 'C:\\A\"B'");
}

// Names from the lists are board texts, names from the host host texts;
// what is not there is null.
TEST(ReportJsonTest, DuplicatesAndDriftKeepTheirTextsAndNulls) {
  RunReport report = SampleReport();
  DuplicateReport duplicate;
  duplicate.name = "M\x9ASIK.ZIP";
  duplicate.sizes_differ = true;
  duplicate.count = 12;
  duplicate.places = {{2, "C:\\FILES\\M\x9ASIK", false, 100, "03-07-91"},
                      {3, "C:\\UP\\UPLOADS", true, 101, "12-24-94"}};
  report.duplicates.push_back(duplicate);
  DriftReport drift;
  drift.area = 2;
  drift.directory = "C:\\FILES";
  drift.host_path = "/srv/bbs/files";
  drift.files = 3;
  drift.passed_over = 1;
  drift.unread_lists = {"C:\\FILES\\LOCKED"};
  drift.entries.push_back(
      {DriftKind::kMissing, "GONE.ZIP", "", "C:\\FILES\\DOS", 4, {}, "03-07-91"});
  drift.entries.push_back(
      {DriftKind::kNotListed, "caf\xC3\xA9.txt", "caf\xC3\xA9.txt", "", {}, 9, ""});
  report.drift.push_back(drift);
  DriftReport unread;
  unread.area = 4;
  unread.directory = "/gone";
  unread.error = "no such directory";
  report.drift.push_back(unread);

  const std::string text = ReportJson(report);
  // Written an element at a time, laid out as the whole document would be.
  EXPECT_EQ(text, nlohmann::ordered_json::parse(text).dump(2) + "\n");
  const json doc = json::parse(text);
  EXPECT_EQ(doc["duplicates"], json::parse(R"([{"name": "MÜSIK.ZIP", "differs": true,
      "also_in_uploads_list": false, "count": 12, "places": [
      {"area": 2, "list": "C:\\FILES\\MÜSIK", "uploads_list": false, "size": 100, "date": "03-07-91"},
      {"area": 3, "list": "C:\\UP\\UPLOADS", "uploads_list": true, "size": 101, "date": "12-24-94"}]}])"));
  EXPECT_EQ(doc["drift"], json::parse(R"([
      {"area": 2, "directory": "C:\\FILES", "host_path": "/srv/bbs/files", "error": null,
       "files": 3, "passed_over": 1, "unread_lists": ["C:\\FILES\\LOCKED"], "entries": [
        {"kind": "missing", "name": "GONE.ZIP", "file": null, "list": "C:\\FILES\\DOS",
         "listed_size": 4, "file_size": null, "date": "03-07-91"},
        {"kind": "not-listed", "name": "café.txt", "file": "café.txt", "list": null,
         "listed_size": null, "file_size": 9, "date": null}]},
      {"area": 4, "directory": "/gone", "host_path": null, "error": "no such directory",
       "files": 0, "passed_over": 0, "unread_lists": [], "entries": []}])"));
  EXPECT_EQ(json::parse(ReportJson(SampleReport()))["duplicates"], json::array());
}

}  // namespace
}  // namespace zorvi
