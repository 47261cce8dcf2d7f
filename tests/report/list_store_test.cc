// The report's list store: what goes in comes back, in order, whether the
// records stayed in memory or went to the scratch file, and each list's
// collisions are those of the whole run.
#include "report/list_store.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/faulty_file_system.h"
#include "testing/memory_file_system.h"

namespace zorvi {
namespace {

// A list of area index area at host path /b/<name>, with every field set.
ListReport Sample(const std::string& name, ListOutcome outcome, int seed) {
  ListReport list;
  list.dos_path = "C:\\" + name;
  list.host_path = "/b/" + name;
  list.backup_host_path = "/b/" + name + ".BAK";
  list.colour_host_path = "/b/" + name + "G";
  list.description = std::string("\0\xC9 desc ", 8) + std::to_string(seed);
  list.uploads_list = seed % 2 == 1;
  list.outcome = outcome;
  list.reason = seed % 3 == 0 ? "" : "a reason " + std::to_string(seed);
  list.totals.online_files = static_cast<float>(seed);
  list.totals.online_bytes = 5'000'000'000LL + seed;
  list.totals.deleted_files = 1.5f;
  list.totals.offline_bytes = -seed;
  if (seed % 2 == 0) list.bytes_before = seed * 10;
  list.bytes_after = seed * 11;
  list.lines_read = seed * 3;
  list.elapsed_milliseconds = seed;
  if (seed % 4 != 1) {
    BodyAnomalies& found = list.anomalies.emplace();
    found.lines_read = seed * 3;
    found.header = HeaderState::kStale;
    found.short_lines.Add(seed);
    found.short_lines.Add(seed + 4);
    found.uncounted_count = 2;
    found.uncounted.push_back({7, UncountedReason::kNoStatus, true});
  }
  return list;
}

void ExpectSame(const ListReport& got, const ListReport& want) {
  EXPECT_EQ(got.dos_path, want.dos_path);
  EXPECT_EQ(got.host_path, want.host_path);
  EXPECT_EQ(got.backup_host_path, want.backup_host_path);
  EXPECT_EQ(got.colour_host_path, want.colour_host_path);
  EXPECT_EQ(got.description, want.description);
  EXPECT_EQ(got.uploads_list, want.uploads_list);
  EXPECT_EQ(got.outcome, want.outcome);
  EXPECT_EQ(got.reason, want.reason);
  EXPECT_EQ(got.totals.online_files, want.totals.online_files);
  EXPECT_EQ(got.totals.online_bytes, want.totals.online_bytes);
  EXPECT_EQ(got.totals.deleted_files, want.totals.deleted_files);
  EXPECT_EQ(got.totals.offline_bytes, want.totals.offline_bytes);
  EXPECT_EQ(got.bytes_before, want.bytes_before);
  EXPECT_EQ(got.bytes_after, want.bytes_after);
  EXPECT_EQ(got.colour_bytes_after, want.colour_bytes_after);
  EXPECT_EQ(got.lines_read, want.lines_read);
  EXPECT_EQ(got.elapsed_milliseconds, want.elapsed_milliseconds);
  ASSERT_EQ(got.anomalies.has_value(), want.anomalies.has_value());
  if (!got.anomalies) return;
  EXPECT_EQ(got.anomalies->header, want.anomalies->header);
  EXPECT_EQ(got.anomalies->short_lines.first, want.anomalies->short_lines.first);
  EXPECT_EQ(got.anomalies->uncounted_count, want.anomalies->uncounted_count);
  ASSERT_EQ(got.anomalies->uncounted.size(), 1u);
  EXPECT_EQ(got.anomalies->uncounted[0].dropped, true);
}

// Enough lists that the records outgrow memory, in three areas; list 6
// comes again at the end of the last area, and list 8's colour list is list
// 9 of the second area.
std::vector<ListReport> Fill(ListStore& store) {
  std::vector<ListReport> lists;
  for (int i = 0; i < 12000; ++i) {
    ListReport list = Sample("L" + std::to_string(i),
                             i % 5 == 0 ? ListOutcome::kMissing : ListOutcome::kRegenerated, i);
    if (i == 9) list.host_path = "/b/L8G";
    lists.push_back(list);
    store.Add(i < 8 ? 0 : i < 6000 ? 1 : 2, list);
  }
  lists.push_back(Sample("L6", ListOutcome::kUntouched, 6));
  store.Add(2, lists.back());
  return lists;
}

TEST(ListStoreTest, ListsComeBackInOrderWithTheirCollisionsFromMemoryOrTheScratchFile) {
  MemoryFileSystem host;
  host.AddDirectory("/scratch");
  FaultyFileSystem full(host);
  full.SetSpaceLimit(ListStore::kMemoryBytes + 1000);  // the first records, then no more
  struct Case {
    const char* what;
    FileSystem* fs;
    bool spills;
  } cases[] = {{"memory", nullptr, false}, {"scratch", &host, true}, {"full", &full, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ListStore store;
    if (c.fs != nullptr) store.SpillInto(*c.fs, [] { return std::string("/scratch"); });
    const std::vector<ListReport> lists = Fill(store);
    EXPECT_EQ(host.Exists("/scratch/report-lists"), c.spills);
    EXPECT_EQ(store.size(), lists.size());
    EXPECT_EQ(store.Count(ListOutcome::kMissing), 2400);
    EXPECT_EQ(store.Count(ListOutcome::kUntouched), 1);
    std::size_t index = 0;
    const std::error_code error =
        store.ForEach({1, 2, 7}, [&](std::size_t area, const ListReport& list) {
          const std::size_t i = index++;
          EXPECT_EQ(area, i < 8 ? 0u : i < 6000 ? 1u : 2u);
          ExpectSame(list, lists[i]);
          std::vector<std::string> collisions;
          if (i == 6) {
            collisions = {"the same file as the list C:\\L6 of area 7: the run takes it twice"};
          }
          if (i == lists.size() - 1) {
            collisions = {"the same file as the list C:\\L6 of area 1: the run takes it twice"};
          }
          if (i == 8) collisions = {"its colour list is the list C:\\L9 of area 2"};
          EXPECT_EQ(list.collisions, collisions) << i;
          return std::error_code();
        });
    EXPECT_FALSE(error);
    EXPECT_EQ(index, lists.size());
  }
  EXPECT_FALSE(host.Exists("/scratch/report-lists"));  // each store removed its file
}

}  // namespace
}  // namespace zorvi
