// The names of the lists as DOS compares them, and the index that keeps one
// record per distinct name.
#include "report/file_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/board_bytes.h"

namespace zorvi {
namespace {

TEST(FileNameKeyTest, ComparesAsDosComparesNames) {
  struct Case {
    std::string a;
    std::string b;
    bool same;
  };
  const Case cases[] = {
      {"GAME.ZIP", "game.zip", true},
      {"GAME.ZIP", "Game.Zip     ", true},  // the blanks of the name column
      {"GAME.ZIP", " GAME.ZIP", false},     // a blank in front is part of it
      {"GAME.ZIP", "GAME.ZI", false},
      {"M\x9A"
       "SIK.ZIP",
       "M\x9A"
       "SIK.ZIP",
       true},
      {"M\x9A"
       "SIK.ZIP",
       "M\x81"
       "SIK.ZIP",
       false},  // only a to z are folded
      // Column 13 is the last of the name: the size column never joins it.
      {"ABCDEFGHIJKLM", "abcdefghijklm   1234", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.a + " / " + c.b);
    EXPECT_EQ(FileNameKey::Of(c.a) == FileNameKey::Of(c.b), c.same);
  }
  EXPECT_EQ(FileNameKey::Of("game.zip  ").view(), "GAME.ZIP");
  EXPECT_TRUE(FileNameKey::Of("             12345").empty());
}

// Every byte in every column, given as a whole entry line and as a name
// alone: only a to z change.
TEST(FileNameKeyTest, OnlySmallLettersAToZChangeInAnyColumn) {
  for (int c = 1; c < 256; ++c) {
    for (std::size_t column = 0; column < kNameColumns; ++column) {
      std::string name(kNameColumns, 'x');
      name[column] = static_cast<char>(c);
      std::string expected(kNameColumns, 'X');
      expected[column] = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
      // A blank at the end is no part of the name.
      const auto trimmed = [](std::string text) {
        while (!text.empty() && text.back() == ' ') text.pop_back();
        return text;
      };
      SCOPED_TRACE(std::to_string(c) + " in column " + std::to_string(column + 1));
      EXPECT_EQ(FileNameKey::Of(name + "   1234  03-07-91").view(), trimmed(expected));
      EXPECT_EQ(FileNameKey::Of(name.substr(0, column + 1)).view(),
                trimmed(expected.substr(0, column + 1)));
    }
  }
}

NamePlace At(std::uint32_t list, std::int64_t size) {
  NamePlace place;
  place.list = list;
  place.size = size;
  return place;
}

std::vector<std::uint32_t> ListsOf(const FileNameIndex& index, const FileNameKey& key) {
  std::vector<std::uint32_t> lists;
  for (const NamePlace& place : index.Places(*index.Find(key))) lists.push_back(place.list);
  return lists;
}

TEST(FileNameIndexTest, KeepsTheFirstPlacesAndCountsOn) {
  FileNameIndex index;
  const FileNameKey key = FileNameKey::Of("A.ZIP");
  for (std::uint32_t list = 0; list < 25; ++list) index.Add(key, At(list, 100));
  index.Add(FileNameKey::Of("B.ZIP"), At(3, 1));
  ASSERT_EQ(index.size(), 2u);
  const NameRecord& a = *index.Find(key);
  EXPECT_EQ(a.count(), 25u);
  EXPECT_EQ(index.Places(a).size(), kPlacesKept);
  EXPECT_EQ(ListsOf(index, key).front(), 0u);
  EXPECT_EQ(ListsOf(index, key).back(), kPlacesKept - 1);
  EXPECT_FALSE(a.sizes_differ());
  EXPECT_EQ(index.Places(*index.Find(FileNameKey::Of("B.ZIP"))).size(), 1u);

  // A size that differs past the kept places still counts.
  index.Add(key, At(26, 101));
  EXPECT_TRUE(index.Find(key)->sizes_differ());
  // In the byte order of the names, those met often enough.
  const auto twice = index.Sorted(2);
  ASSERT_EQ(twice.size(), 1u);
  EXPECT_EQ(twice[0]->key().view(), "A.ZIP");
  ASSERT_EQ(index.Sorted().size(), 2u);
  EXPECT_EQ(index.Sorted()[1]->key().view(), "B.ZIP");
}

// A list read again from its start takes back all that its first reading
// added, and nothing of the lists before.
TEST(FileNameIndexTest, ForgettingTheLastListLeavesTheIndexAsBeforeIt) {
  FileNameIndex index;
  const FileNameKey earlier = FileNameKey::Of("OLD.ZIP");
  const FileNameKey both = FileNameKey::Of("BOTH.ZIP");
  const FileNameKey only_last = FileNameKey::Of("NEW.ZIP");
  const FileNameKey twice_in_last = FileNameKey::Of("TWICE.ZIP");
  index.Add(earlier, At(0, 10));
  index.Add(both, At(0, 10));
  index.Add(both, At(1, 10));
  index.Add(twice_in_last, At(1, 10));
  // List 2, read twice: the second reading forgets the first.
  for (int reading = 0; reading < 2; ++reading) {
    if (reading == 1) index.ForgetLastList(2);
    index.Add(both, At(2, 99));
    index.Add(only_last, At(2, 5));
    index.Add(twice_in_last, At(2, 10));
    index.Add(twice_in_last, At(2, 10));
  }
  EXPECT_EQ(index.size(), 4u);
  EXPECT_EQ(index.Find(both)->count(), 3u);
  EXPECT_EQ(ListsOf(index, both), (std::vector<std::uint32_t>{0, 1, 2}));
  EXPECT_TRUE(index.Find(both)->sizes_differ());
  EXPECT_EQ(index.Find(only_last)->count(), 1u);
  EXPECT_EQ(index.Find(twice_in_last)->count(), 3u);
  EXPECT_EQ(index.Find(earlier)->count(), 1u);

  index.ForgetLastList(2);
  EXPECT_EQ(index.size(), 3u);
  EXPECT_EQ(index.Find(only_last), nullptr);
  EXPECT_EQ(ListsOf(index, both), (std::vector<std::uint32_t>{0, 1}));
  EXPECT_FALSE(index.Find(both)->sizes_differ());
  EXPECT_EQ(index.Find(twice_in_last)->count(), 1u);
  EXPECT_EQ(index.Find(earlier)->count(), 1u);
}

// Past the first table and the first chunk of records, and back.
TEST(FileNameIndexTest, EveryNameIsFoundAsTheIndexGrowsAndShrinks) {
  FileNameIndex index;
  const auto name = [](int i) { return FileNameKey::Of("F" + std::to_string(i) + ".ZIP"); };
  for (int i = 0; i < 6000; ++i) index.Add(name(i), At(0, i));
  for (int i = 6000; i < 12000; ++i) index.Add(name(i), At(1, i));
  for (int i = 0; i < 6000; i += 1000) index.Add(name(i), At(1, i));
  ASSERT_EQ(index.size(), 12000u);
  EXPECT_EQ(index.Sorted(2).size(), 6u);  // 0, 1000, ... 5000
  for (int i = 0; i < 12000; ++i) {
    const NameRecord* record = index.Find(name(i));
    ASSERT_NE(record, nullptr) << i;
    EXPECT_EQ(record->first().size, i);
  }
  index.ForgetLastList(1);
  ASSERT_EQ(index.size(), 6000u);
  EXPECT_EQ(index.Sorted(2).size(), 0u);
  for (int i = 0; i < 12000; ++i) {
    EXPECT_EQ(index.Find(name(i)) != nullptr, i < 6000) << i;
  }
  index.Add(name(7), At(2, 7));
  EXPECT_EQ(index.Find(name(7))->count(), 2u);
}

TEST(FileNameIndexTest, DateIsTheStatusColumnsAsWritten) {
  struct Case {
    std::string line;
    std::string date;
  };
  const Case cases[] = {
      {Entry("A.ZIP", 1234), "03-01-94"},
      {Entry("A.ZIP", 1234, "DELETED"), "DELETED"},
      {Entry("A.ZIP", 1234, "3/1/94"), "3/1/94"},
      {Pad("A.ZIP", 13) + "    1234", ""},  // the line ends before column 24
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    NamePlace place;
    place.date = DateField(c.line);
    EXPECT_EQ(place.date_text(), c.date);
  }
}

}  // namespace
}  // namespace zorvi
