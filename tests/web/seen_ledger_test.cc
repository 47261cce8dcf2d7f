// The ledger of first sightings: its lines written and read back, and an
// earlier ledger read by sections, told from other files and from a damaged
// one.
#include "web/seen_ledger.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "testing/memory_file_system.h"

namespace zorvi {
namespace {

const Instant kStarted = InstantOf({2026, 12, 23, 18, 32, 3, 0}, 60);
const Instant kLater = InstantOf({2026, 12, 24, 3, 0, 0, 0}, 60);

TEST(LedgerLineTest, BoardBytesGoThroughWhole) {
  struct Case {
    const char* what;
    std::string dos;
    std::string name;
  };
  const Case cases[] = {
      {"plain", "C:\\FILES\\UTILS\\UTILS", "PKZ204G.EXE"},
      // A tab or a line end in a name must not split the line; "%" is the
      // escape itself.
      {"tab and line ends", "C:\\A\tB", std::string("X\tY\r\nZ", 7)},
      {"percent", "C:\\100%", "%41"},
      {"control bytes and NUL", std::string("C:\\\x1B[1m", 7), std::string("\x00\x7F\x01", 3)},
      {"code page 437", "C:\\M\x9ASIK", "\x81\xE1.ZIP"},
      {"empty name", "C:\\L", ""},
  };
  for (const Case& c : cases) {
    const LedgerList list{7, c.dos};
    for (const std::string& line :
         {LedgerListLine(kStarted, list), LedgerEntryLine({kLater, true}, c.name, 123456789)}) {
      ASSERT_TRUE(line.ends_with("\n")) << c.what;
      const std::string_view text(line.data(), line.size() - 1);
      EXPECT_EQ(text.find('\n'), std::string_view::npos) << c.what;
      EXPECT_EQ(text.find('\r'), std::string_view::npos) << c.what;
      LedgerLine read;
      ASSERT_TRUE(ParseLedgerLine(text, &read)) << c.what << ": " << text;
      if (read.kind == LedgerLine::Kind::kList) {
        EXPECT_EQ(read.time, kStarted) << c.what;
        EXPECT_EQ(read.list, list) << c.what;
        continue;
      }
      EXPECT_EQ(read.kind, LedgerLine::Kind::kEntry) << c.what;
      EXPECT_TRUE(read.is_new) << c.what;
      EXPECT_EQ(read.time, kLater) << c.what;
      EXPECT_EQ(read.name, c.name) << c.what;
      EXPECT_EQ(read.size, 123456789) << c.what;
    }
  }
  EXPECT_EQ(LedgerEntryLine({kStarted, false}, "A.ZIP", 10),
            "old\t2026-12-23T18:32:03+01:00\tA.ZIP\t10\n");
  EXPECT_EQ(LedgerListLine(kStarted, {12, "C:\\U"}),
            "list\t2026-12-23T18:32:03+01:00\t12\tC:\\U\n");
}

TEST(LedgerLineTest, RefusesLinesThatAreNoneOfItsOwn) {
  for (const char* line :
       {"", "new", "new\t2026-12-24T03:00:00+01:00\tA.ZIP",
        "new\t2026-12-24T03:00:00+01:00\tA.ZIP\t10\textra", "new\t2026-12-24\tA.ZIP\t10",
        "new\t2026-12-24T03:00:00+01:00\tA.ZIP\t-10", "new\t2026-12-24T03:00:00+01:00\tA%4.ZIP\t10",
        "new\t2026-12-24T03:00:00+01:00\tFOURTEEN.BYTES\t10",
        "seen\t2026-12-24T03:00:00+01:00\tA.ZIP\t10", "list\t2026-12-24T03:00:00+01:00\t1",
        "list\t2026-12-24T03:00:00+01:00\tone\tC:\\U", "end\tmany"}) {
    LedgerLine read;
    EXPECT_FALSE(ParseLedgerLine(line, &read)) << line;
  }
}

class OldLedgerTest : public ::testing::Test {
 protected:
  OldLedger::State Open(const std::string& bytes) {
    fs_.AddDirectory("/web");
    fs_.AddFile("/web/.zorvi-seen", bytes);
    EXPECT_FALSE(ledger_.Open(fs_, "/web/.zorvi-seen", nullptr));
    return ledger_.state();
  }

  static std::string Ledger(int entries_in_first) {
    std::string bytes = LedgerHeadLines(kStarted) + LedgerListLine(kStarted, {1, "C:\\U\\A"});
    for (int i = 0; i < entries_in_first; ++i) {
      bytes += LedgerEntryLine({kStarted, false}, "F" + std::to_string(i), i);
    }
    bytes += LedgerListLine(kLater, {2, "C:\\U\\A"});  // the same list in another area
    bytes += LedgerEntryLine({kLater, true}, "N.ZIP", 5);
    return bytes + LedgerEndLine(entries_in_first + 1);
  }

  MemoryFileSystem fs_;
  OldLedger ledger_;
};

TEST_F(OldLedgerTest, KnowsEachListsSection) {
  const std::string bytes = Ledger(3);
  ASSERT_EQ(Open(bytes), OldLedger::State::kRead);
  EXPECT_EQ(ledger_.started(), kStarted);
  ASSERT_EQ(ledger_.sections().size(), 2u);
  const OldLedger::Section* first = ledger_.Find({1, "C:\\U\\A"});
  const OldLedger::Section* second = ledger_.Find({2, "C:\\U\\A"});
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(ledger_.Find({3, "C:\\U\\A"}), nullptr);
  EXPECT_EQ(first->entries, 3);
  EXPECT_EQ(second->since, kLater);
  // A section's bytes are its list line and its entries, as written.
  std::string copied;
  EXPECT_FALSE(ledger_.Copy(*second, [&](std::string_view piece) {
    copied += piece;
    return std::error_code();
  }));
  EXPECT_EQ(copied,
            LedgerListLine(kLater, {2, "C:\\U\\A"}) + LedgerEntryLine({kLater, true}, "N.ZIP", 5));
  EXPECT_EQ(bytes.substr(first->offset, first->bytes + second->bytes), [&] {
    std::string both;
    for (const auto* section : {first, second}) {
      EXPECT_FALSE(ledger_.Copy(*section, [&](std::string_view piece) {
        both += piece;
        return std::error_code();
      }));
    }
    return both;
  }());
}

TEST_F(OldLedgerTest, LoadsASectionInPassesThatTogetherHoldEachEntryOnce) {
  ASSERT_EQ(Open(Ledger(200)), OldLedger::State::kRead);
  const OldLedger::Section* section = ledger_.Find({1, "C:\\U\\A"});
  ASSERT_NE(section, nullptr);
  for (int passes : {1, 3, 7}) {
    std::size_t held_in_all = 0;
    for (int pass = 0; pass < passes; ++pass) {
      SightingTable held;
      ASSERT_FALSE(ledger_.Load(*section, pass, passes, &held));
      held_in_all += held.size();
      for (int i = 0; i < 200; ++i) {
        const std::string name = "F" + std::to_string(i);
        const std::uint64_t key = SightingKey(name, i);
        const HeldSighting* found = held.Find(key, name, i);
        EXPECT_EQ(found != nullptr, PassOf(key, passes) == pass) << name << " " << passes;
        if (found != nullptr) {
          EXPECT_EQ(found->seen, kStarted);
          EXPECT_FALSE(found->is_new);
        }
        // The same name with another size is another entry.
        EXPECT_EQ(held.Find(SightingKey(name, i + 1), name, i + 1), nullptr);
      }
      if (passes > 1) {
        EXPECT_LT(held.size(), 200u) << passes;
      }
    }
    EXPECT_EQ(held_in_all, 200u) << passes;
  }
}

TEST(SightingTableTest, FindsTheFirstOfAnEntryListedTwice) {
  SightingTable table;
  for (int i = 0; i < 3; ++i) {
    HeldSighting sighting;
    sighting.key = SightingKey("TWICE.ZIP", 7);
    sighting.size = 7;
    sighting.name_length = 9;
    std::copy_n("TWICE.ZIP", 9, sighting.name);
    sighting.seen = {i, 0};
    table.Add(sighting);
  }
  table.Index();
  const HeldSighting* found = table.Find(SightingKey("TWICE.ZIP", 7), "TWICE.ZIP", 7);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->seen.utc_seconds, 0);
  // A name of another key is never found, even when it falls on the same
  // slot.
  EXPECT_EQ(table.Find(SightingKey("TWICE.ZIP", 7), "OTHER.ZIP", 7), nullptr);
  EXPECT_EQ(SightingTable().Find(1, "A", 1), nullptr);
}

// An entry line's texts are read when its list is looked up or carried
// over: one that does not read stops both, and the ledger is kept.
TEST_F(OldLedgerTest, AnEntryLineThatDoesNotReadIsFoundWhenItsListIsTaken) {
  const std::string head = LedgerHeadLines(kStarted) + LedgerListLine(kStarted, {1, "C:\\U"});
  for (const char* entry : {"old\tyesterday\tA\t1\n", "old\t2026-12-23T18:32:03+01:00\tA\tmany\n",
                            "old\t2026-12-23T18:32:03+01:00\tFOURTEEN.BYTES\t1\n",
                            "old\t2026-12-23T18:32:03+01:00\t1\tC:\\U\tA\t1\n"}) {
    SCOPED_TRACE(entry);
    ASSERT_EQ(Open(head + entry + LedgerEndLine(1)), OldLedger::State::kRead);
    const OldLedger::Section* section = ledger_.Find({1, "C:\\U"});
    ASSERT_NE(section, nullptr);
    SightingTable held;
    EXPECT_EQ(ledger_.Load(*section, 0, 1, &held), make_error_code(kLedgerLineUnread));
    EXPECT_EQ(ledger_.Copy(*section, [](std::string_view) { return std::error_code(); }),
              make_error_code(kLedgerLineUnread));
  }
}

TEST_F(OldLedgerTest, TellsALedgerFromOtherFilesAndADamagedOne) {
  const std::string good = Ledger(2);
  const std::string head = LedgerHeadLines(kStarted);
  struct Case {
    const char* what;
    std::string bytes;
    OldLedger::State state;
    std::int64_t bad_line;
  };
  const Case cases[] = {
      {"empty", "", OldLedger::State::kNone, 0},
      {"a ledger", good, OldLedger::State::kRead, 0},
      {"no list yet", head + LedgerEndLine(0), OldLedger::State::kRead, 0},
      {"someone's notes", "my notes\nabout files\n", OldLedger::State::kForeign, 0},
      {"one line without its end", "zorvi-seen", OldLedger::State::kForeign, 0},
      {"a later version", "zorvi-seen\t2\nwhatever comes\n", OldLedger::State::kLaterFormat, 0},
      {"cut short", good.substr(0, good.size() - 8), OldLedger::State::kDamaged, 7},
      {"no end line", good.substr(0, good.rfind("end")), OldLedger::State::kDamaged, 8},
      {"a wrong count", good.substr(0, good.rfind("end")) + LedgerEndLine(9),
       OldLedger::State::kDamaged, 8},
      {"a line after the end", good + "list\t2026-12-23T18:32:03+01:00\t3\tC:\\X\n",
       OldLedger::State::kDamaged, 9},
      {"no start", "zorvi-seen\t1\n" + LedgerEndLine(0), OldLedger::State::kDamaged, 2},
      {"an entry before any list",
       head + LedgerEntryLine({kStarted, false}, "A", 1) + LedgerEndLine(1),
       OldLedger::State::kDamaged, 3},
      {"a list twice",
       head + LedgerListLine(kStarted, {1, "C:\\U"}) + LedgerListLine(kStarted, {1, "C:\\U"}) +
           LedgerEndLine(0),
       OldLedger::State::kDamaged, 4},
      {"a line of nonsense", head + "nonsense\n" + LedgerEndLine(0), OldLedger::State::kDamaged, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Open(c.bytes), c.state);
    if (c.state == OldLedger::State::kDamaged) {
      EXPECT_EQ(ledger_.bad_line(), c.bad_line);
    }
  }
  // No file at all: the ledger starts now.
  OldLedger none;
  EXPECT_FALSE(none.Open(fs_, "/web/missing", nullptr));
  EXPECT_EQ(none.state(), OldLedger::State::kNone);
}

}  // namespace
}  // namespace zorvi
