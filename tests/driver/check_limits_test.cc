// A check on an in-memory board whose scratch directory and memory are small:
// where it can keep what the run reads back it gives the run's verdict, and
// where it cannot it says so as a limit of its own, never as the run's.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "driver/run.h"
#include "driver/run_driver.h"
#include "env/dry_file_system.h"
#include "report/check_text.h"
#include "report/report_json.h"
#include "testing/board_bytes.h"
#include "testing/captured_streams.h"
#include "testing/faulty_file_system.h"
#include "testing/fixed_clock.h"
#include "testing/memory_file_system.h"
#include "testing/small_board.h"

namespace zorvi {
namespace {

class CheckLimitsTest : public ::testing::Test {
 protected:
  CheckLimitsTest() {
    board_.AddDirectory("/board");
    board_.AddDirectory("/scratch");
    board_.SetCurrentDirectory("/board");
  }

  // One area whose uploads list is also its index's list: the second job
  // reads what the first wrote.
  void Board(int entries) {
    std::string list;
    for (int i = 0; i < entries; ++i) list += Entry("F" + std::to_string(i) + ".ZIP", 1000 + i);
    SmallBoard()
        .Site("Test Board", "unused")
        .Area("Utilities", "UTILS\\DOS", "UTILS\\DIR.IDX")
        .List("UTILS\\DOS", "DOS Tools", list)
        .WriteTo(board_);
  }

  // A check with scratch_bytes of scratch space and memory_bytes of memory.
  int Check(std::uint64_t scratch_bytes, std::uint64_t memory_bytes) {
    FaultyFileSystem host(board_);
    host.SetSpaceLimit(scratch_bytes);
    DryFileSystem::Limits limits;
    limits.read_back_file_bytes = 1024;
    limits.memory_bytes = memory_bytes;
    DryFileSystem dry(host, "/scratch", "", limits);
    zorvi::Run run(Host{dry, clock_, streams_, nullptr}, DriveMap{{'C', "/board"}}, "ZORVI.CFG");
    run.check = &dry;
    run.report = std::make_unique<RunReport>();
    const int status = RunDriver(run);
    scratch_written_ = dry.ScratchBytesWritten();
    report_ = std::move(*run.report);
    return status;
  }

  MemoryFileSystem board_;
  FixedClock clock_;
  CapturedStreams streams_;
  RunReport report_;
  std::uint64_t scratch_written_ = 0;
};

TEST_F(CheckLimitsTest, WhatTheRunReadsBackFitsAndTheCheckAgrees) {
  Board(3000);
  EXPECT_EQ(Check(1 << 20, 1 << 20), 0) << streams_.ErrText();
  EXPECT_EQ(streams_.ErrText(), "");
  EXPECT_TRUE(report_.check_failure.empty());
  EXPECT_EQ(report_.lists.Count(ListOutcome::kRegenerated), 2);
  // The list, which the second job reads, and nothing of what no job reads.
  const std::uint64_t list = board_.Contents("/board/UTILS/DOS").size();
  EXPECT_GT(scratch_written_, list);
  EXPECT_LT(scratch_written_, list + list / 2);
  // The first of the two lists' totals, as the run counts them.
  const std::string text = CheckText(report_);
  EXPECT_NE(text.find("online        3000 files"), std::string::npos) << text;
}

TEST_F(CheckLimitsTest, WithoutRoomForWhatTheRunReadsBackTheCheckNamesItsOwnLimit) {
  Board(3000);
  EXPECT_EQ(Check(10000, 64 << 10), 1);
  EXPECT_TRUE(report_.check_failure.starts_with("a run reads back '/board/UTILS/DOS' ("))
      << report_.check_failure;
  EXPECT_TRUE(report_.check_failure.ends_with(
      "which the check did not keep: no room was left for it in memory, and the scratch "
      "directory /scratch took no more: no space left on the disk"))
      << report_.check_failure;
  EXPECT_FALSE(report_.stop.has_value());  // no fatal stop of a run
  EXPECT_EQ(streams_.ErrText(), "zorvi: the check could not go on: " + report_.check_failure +
                                    "; this is a limit of the check, not something a run would "
                                    "meet\n");
  const std::string text = CheckText(report_);
  EXPECT_NE(text.find("The check could not go on, at a limit of its own (not one a run meets):\n"),
            std::string::npos)
      << text;
  EXPECT_EQ(text.find("A run would stop here"), std::string::npos) << text;
  EXPECT_NE(text.find("leave it untouched: the check stopped here, at a limit of its\n"
                      "                 own\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("exit status  1\n"), std::string::npos) << text;
  EXPECT_NE(ReportJson(report_).find("\"check_failure\": \"a run reads back"), std::string::npos);
  EXPECT_EQ(board_.Files().size(), 4u);  // nothing on the board, nothing left in the scratch
}

}  // namespace
}  // namespace zorvi
