// A board in memory whose runs keep web pages in /web: the fixture of the
// tests of a run's pages and search index. Its area file holds "Games" (its
// index GAMES\DIR.IDX) and "Utilities" (UTILS\DIR.IDX), each with its
// uploads list in its folder; the tests write the indexes and lists.
#ifndef ZORVI_TESTING_PAGES_BOARD_H_
#define ZORVI_TESTING_PAGES_BOARD_H_

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <string_view>

#include "driver/run.h"
#include "driver/run_driver.h"
#include "testing/board_bytes.h"
#include "testing/captured_streams.h"
#include "testing/fixed_clock.h"
#include "testing/memory_file_system.h"
#include "testing/small_board.h"

namespace zorvi {

class PagesBoardTest : public ::testing::Test {
 protected:
  // selection: the area selection flags of the configuration, after "SCAN:".
  explicit PagesBoardTest(std::string_view selection) {
    fs_.AddDirectory("/board");
    fs_.AddDirectory("/web");
    fs_.SetCurrentDirectory("/board");
    SmallBoard()
        .Site("Owl BBS", "unused")
        .Scan(std::string(selection))
        .Area("Games", "GAMES\\UPLOADS", "GAMES\\DIR.IDX")
        .Area("Utilities", "UTILS\\UPLOADS", "UTILS\\DIR.IDX")
        .WriteTo(fs_);
  }

  // A run with its pages in /web; streams_ then holds what this run said.
  int RunZorvi(FileSystem& fs) {
    streams_ = CapturedStreams();
    zorvi::Run run(Host{fs, clock_, streams_, &interrupt_}, DriveMap{{'C', "/board"}}, "ZORVI.CFG");
    SitePages pages(run.paths, "/web");
    run.pages = &pages;
    return RunDriver(run);
  }
  int RunZorvi() { return RunZorvi(fs_); }

  MemoryFileSystem fs_;
  FixedClock clock_;
  CapturedStreams streams_;
  volatile std::sig_atomic_t interrupt_ = 0;
};

}  // namespace zorvi

#endif  // ZORVI_TESTING_PAGES_BOARD_H_
