// A check of zorvi.exe and its report tell what Windows does: the drives the
// run uses, and the sizes of lists whose folders Windows finds in another
// letter case.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "testing/board_bytes.h"
#include "testing/board_dir.h"

namespace zorvi {
namespace {

using nlohmann::json;

class WindowsCheckTest : public testing::Test {
 protected:
  // One area whose index lies in folder "sub", which the board names SUB.
  void WriteBoard() {
    board_.Write("ZORVI.CFG", "Owl BBS\r\nx1\r\nAREAS.DAT\r\nSCAN:X\r\n");
    board_.Write("AREAS.DAT", AreaFile({{"Utils", "SUB\\UPLOADS", "SUB\\DIR.IDX"}}));
    board_.Write("sub/DIR.IDX", IndexRecord("SUB\\LIST1", "Tools"));
    board_.Write("sub/LIST1", Entry("A.ZIP", 1000));
  }

  BoardDir board_;
};

// Without --drive the board's letters are Windows' own drives: the report
// names the drive the run stands on at its root, never the current folder
// as C:.
TEST_F(WindowsCheckTest, TheReportNamesTheDrivesTheRunUses) {
  WriteBoard();
  const ProcessResult checked = board_.Run({"--check", "--report", "-", "ZORVI.CFG"});
  ASSERT_EQ(checked.status, 0) << checked.err;
  const json report = json::parse(checked.out);
  const std::string root = board_.root().generic_string();
  const std::string own = root.substr(0, 2);
  ASSERT_EQ(report["drives"].size(), 1u) << report["drives"];
  EXPECT_EQ(report["drives"][0]["drive"], own);
  EXPECT_EQ(report["drives"][0]["directory"], own + "/");
  const std::string dos = report["areas"][0]["lists"][0]["dos_path"];
  EXPECT_TRUE(dos.starts_with(own + "\\")) << dos;

  const ProcessResult text = board_.Run({"--check", "ZORVI.CFG"});
  EXPECT_NE(text.out.find("drives       " + own + " " + own + "/\r\n"), std::string::npos)
      << text.out;
  // With --drive, the mapping given.
  const ProcessResult mapped =
      board_.Run({"--check", "--report", "-", "--drive", "C:=" + root, "ZORVI.CFG"});
  ASSERT_EQ(mapped.status, 0) << mapped.err;
  EXPECT_EQ(json::parse(mapped.out)["drives"][0]["directory"], root);
}

// The folder is "sub" and the board says SUB: the colour list a check keeps
// in memory is found again, so its size is in the report as the run's is.
TEST_F(WindowsCheckTest, AColourListInAFolderOfAnotherCaseHasItsSize) {
  WriteBoard();
  const ProcessResult checked = board_.Run({"--check", "--report", "-", "ZORVI.CFG"});
  ASSERT_EQ(checked.status, 0) << checked.err;
  const json check_list = json::parse(checked.out)["areas"][0]["lists"][0];
  const ProcessResult ran = board_.Run({"--report", "RUN.JSON", "ZORVI.CFG"});
  ASSERT_EQ(ran.status, 0) << ran.err;
  const json run_list = json::parse(board_.Read("RUN.JSON"))["areas"][0]["lists"][0];
  ASSERT_TRUE(check_list["colour_bytes_after"].is_number()) << check_list;
  EXPECT_EQ(check_list["colour_bytes_after"], run_list["colour_bytes_after"]);
  EXPECT_EQ(check_list["bytes_after"], run_list["bytes_after"]);
}

}  // namespace
}  // namespace zorvi
