// What a regeneration changes in a list's body, found line by line as the
// body scanner decides the lines.
#include "lists/body_anomalies.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lists/body_scanner.h"
#include "lists/header.h"
#include "testing/board_bytes.h"

namespace zorvi {
namespace {

BodyAnomalies Scan(const std::vector<std::string>& lines, const ListTotals& totals = {}) {
  BodyScanner scanner;
  BodyAnomalyScanner anomalies;
  auto sink = [&](std::string_view line, LineRole role) { anomalies.Add(line, role); };
  for (const std::string& line : lines) scanner.Add(line, sink);
  scanner.Finish(sink);
  return anomalies.Finish(totals);
}

std::string Line(std::string_view bytes) {
  std::string line(bytes);
  if (line.ends_with("\r\n")) line.resize(line.size() - 2);
  return line;
}

TEST(WhyNotCountedTest, EntryLikeLinesAndTheirReasons) {
  struct Case {
    std::string line;
    std::optional<UncountedReason> why;
  } cases[] = {
      {Line(Entry("A.ZIP", 1234)), std::nullopt},
      {Line(Entry("A.ZIP", 1234, "DELETED")), std::nullopt},
      {Line(Entry("A.ZIP", 1234, "        ")), UncountedReason::kNoStatus},
      {"A.ZIP            1234", UncountedReason::kNoStatus},  // ends in column 21
      // The size ends in column 20.
      {"A.ZIP           1234   03-01-94  Text", UncountedReason::kSizeNotEndingInColumn21},
      // Letters after a digit in column 18.
      {"A.ZIP           12A4   03-01-94  Text", UncountedReason::kSizeNotEndingInColumn21},
      {"A.ZIP           1234", UncountedReason::kSizeNotEndingInColumn21},  // 20 characters
      // A nine-digit size runs into column 22.
      {"A.ZIP        123456789 03-01-94  Text", UncountedReason::kDigitInColumn22},
      // Not entry-like at all: no digit in column 18, too short, or indented
      // (a continuation line whose text holds a number).
      {"                       continued text here", std::nullopt},
      {" | utilities and 22 pages of documentation", std::nullopt},
      {"A.ZIP           1", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WhyNotCounted(c.line), c.why) << "line '" << c.line << "'";
  }
}

TEST(BodyAnomaliesTest, FindsEachKindWithItsLineNumber) {
  const std::vector<std::string> lines = {
      "   The Utilities Area",                                    // 1 dropped
      "",                                                         // 2 dropped
      "A.ZIP           1234   03-01-94  before the first entry",  // 3 dropped, not counted
      Line(Entry("B.ZIP", 1234)),                                 // 4 first entry line
      "  continued",                                              // 5 short
      "C.ZIP        123456789 03-01-94  Text",                    // 6 digit in column 22
      "                       continued, not entry-like",         // 7 body
      Line(Entry("E.ZIP", 5)) + std::string(60, '.'),             // 8 over 79 columns
      "",                                                         // 9 short
  };
  const BodyAnomalies found = Scan(lines);
  EXPECT_EQ(found.lines_read, 9);
  EXPECT_EQ(found.header, HeaderState::kNone);
  EXPECT_EQ(found.dropped.count, 3);
  EXPECT_EQ(found.dropped.first, (std::vector<std::int64_t>{1, 2, 3}));
  EXPECT_EQ(found.short_lines.first, (std::vector<std::int64_t>{5, 9}));
  EXPECT_EQ(found.long_lines.first, (std::vector<std::int64_t>{8}));
  ASSERT_EQ(found.uncounted_count, 2);
  EXPECT_EQ(found.uncounted[0].line_number, 3);
  EXPECT_EQ(found.uncounted[0].reason, UncountedReason::kSizeNotEndingInColumn21);
  EXPECT_TRUE(found.uncounted[0].dropped);
  EXPECT_EQ(found.uncounted[1].line_number, 6);
  EXPECT_EQ(found.uncounted[1].reason, UncountedReason::kDigitInColumn22);
  EXPECT_FALSE(found.uncounted[1].dropped);
}

TEST(BodyAnomaliesTest, KeepsTheFirstLineNumbersAndCountsOn) {
  std::vector<std::string> lines = {Line(Entry("A.ZIP", 1))};
  for (int i = 0; i < 25; ++i) lines.push_back("short");
  const BodyAnomalies found = Scan(lines);
  EXPECT_EQ(found.short_lines.count, 25);
  ASSERT_EQ(found.short_lines.first.size(), kMarkedLinesKept);
  EXPECT_EQ(found.short_lines.first.front(), 2);
  EXPECT_EQ(found.short_lines.first.back(), 11);
}

// An earlier header of ours on top of the entries, with the totals it shows.
std::vector<std::string> WithHeader(const ListTotals& shown, const std::vector<std::string>& body) {
  const HeaderBlock header =
      PlainHeaderLines({"Example Board", "Utilities", shown, "03-07-1991", "21:04:55"});
  std::vector<std::string> lines(header.begin(), header.end());
  lines.insert(lines.end(), body.begin(), body.end());
  return lines;
}

TEST(BodyAnomaliesTest, HeaderIsCurrentOnlyWhenItShowsTheNewTotals) {
  const std::vector<std::string> body = {Line(Entry("A.ZIP", 1234)),
                                         Line(Entry("B.ZIP", 10, "OFF-LINE"))};
  ListTotals totals;
  totals.online_files = 1;
  totals.online_bytes = 1234;
  totals.offline_files = 1;
  totals.offline_bytes = 10;
  ListTotals other_bytes = totals;
  other_bytes.online_bytes = 1235;
  ListTotals other_files = totals;
  other_files.deleted_files = 1;

  const BodyAnomalies current = Scan(WithHeader(totals, body), totals);
  EXPECT_EQ(current.header, HeaderState::kCurrent);
  EXPECT_EQ(current.earlier_header_lines, 14);
  EXPECT_EQ(current.dropped.count, 0);  // an earlier header is not "dropped text"
  EXPECT_EQ(Scan(WithHeader(other_bytes, body), totals).header, HeaderState::kStale);
  EXPECT_EQ(Scan(WithHeader(other_files, body), totals).header, HeaderState::kStale);
  EXPECT_EQ(Scan(body, totals).header, HeaderState::kNone);
}

}  // namespace
}  // namespace zorvi
