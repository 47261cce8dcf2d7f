// Which names are offered in more than one place, and which of them are only
// a file moving in from its area's uploads list.
#include "report/duplicates.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/board_bytes.h"

namespace zorvi {
namespace {

// Lists 0 and 1 are area 1's lists, 2 its uploads list; 3 is a list of area
// 2 and 4 its uploads list.
const std::vector<AuditedList> kLists = {
    {1, "C:\\UTILS\\DOS", false},    {1, "C:\\UTILS\\DISK", false},
    {1, "C:\\UTILS\\UPLOADS", true}, {2, "C:\\GAMES\\GAMES", false},
    {2, "C:\\GAMES\\UPLOADS", true},
};

NamePlace At(std::uint32_t list, std::int64_t size = 100) {
  NamePlace place;
  place.list = list;
  place.size = size;
  place.date = DateField(Entry("A.ZIP", size, "03-07-91"));
  return place;
}

TEST(DuplicatesTest, AFileMovingInIsToldApartFromRealDuplicates) {
  struct Case {
    std::vector<std::uint32_t> lists;  // where the name is online
    bool duplicate;
    bool also_in_uploads_list;
  };
  const Case cases[] = {
      {{0}, false, false},      {{0, 2}, true, true},  // a list and its area's uploads list
      {{2, 0}, true, true},                            // in either order
      {{0, 4}, true, false},                           // another area's uploads list
      {{0, 1}, true, false},                           // two lists of one area
      {{0, 3}, true, false},                           // two areas
      {{0, 0}, true, false},                           // twice in one list
      {{2, 2}, true, false},                           // twice in the uploads list
      {{0, 1, 2}, true, false},                        // moving in, and offered twice besides
      {{2, 4}, true, false},                           // two areas' uploads lists
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.lists));
    FileNameIndex online;
    for (std::uint32_t list : c.lists) online.Add(FileNameKey::Of("A.ZIP"), At(list));
    const std::vector<DuplicateReport> found = FindDuplicates(online, kLists);
    ASSERT_EQ(found.size(), c.duplicate ? 1u : 0u);
    if (!c.duplicate) continue;
    EXPECT_EQ(found[0].also_in_uploads_list, c.also_in_uploads_list);
    EXPECT_EQ(found[0].count, static_cast<std::int64_t>(c.lists.size()));
    ASSERT_EQ(found[0].places.size(), c.lists.size());
    for (std::size_t i = 0; i < c.lists.size(); ++i) {
      EXPECT_EQ(found[0].places[i].list, kLists[c.lists[i]].dos_path);
      EXPECT_EQ(found[0].places[i].area, kLists[c.lists[i]].area);
      EXPECT_EQ(found[0].places[i].uploads_list, kLists[c.lists[i]].uploads_list);
    }
  }
}

TEST(DuplicatesTest, NamesComeInByteOrderWithTheirSizesAndDates) {
  FileNameIndex online;
  online.Add(FileNameKey::Of("ZAP.ZIP"), At(0, 10));
  online.Add(FileNameKey::Of("zap.zip"), At(3, 10));
  online.Add(FileNameKey::Of("ALONE.ZIP"), At(0));
  online.Add(FileNameKey::Of("BIG.ARJ"), At(1, 1000));
  online.Add(FileNameKey::Of("Big.Arj"), At(3, 999));
  const std::vector<DuplicateReport> found = FindDuplicates(online, kLists);
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0].name, "BIG.ARJ");
  EXPECT_TRUE(found[0].sizes_differ);
  EXPECT_EQ(found[0].places[0].size, 1000);
  EXPECT_EQ(found[0].places[1].size, 999);
  EXPECT_EQ(found[0].places[1].date, "03-07-91");
  EXPECT_EQ(found[1].name, "ZAP.ZIP");
  EXPECT_FALSE(found[1].sizes_differ);
}

}  // namespace
}  // namespace zorvi
