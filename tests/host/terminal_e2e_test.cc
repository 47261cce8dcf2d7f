// The whole program under tmux in an 80 x 25 window: the screen it shows
// while the key prompt after a fatal stop waits, and what the restored
// terminal holds after the key.
//
// The board has one selected area whose two lists are regenerated; its area
// file ends inside the second record, so the run stops with "Input past end
// of file" after the first area. The expected screen is built with the same
// console operations and compared row by row with tmux's capture.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "env/cp437.h"
#include "screen/console.h"
#include "screen/screens.h"

namespace zorvi {
namespace {

namespace fs = std::filesystem;

std::string RunCapture(const std::string& command) {
  std::string output;
  if (std::FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
    pclose(pipe);
  }
  return output;
}

void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string Padded(std::string text, std::size_t width) {
  text.resize(width, ' ');
  return text;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string TrimRight(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

class TerminalEndToEndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::system("tmux -V >/dev/null 2>&1") != 0) GTEST_SKIP() << "tmux is not installed";
    const std::string version = RunCapture(std::string(ZORVI_BINARY) + " --version 2>/dev/null");
    if (version.find("2.1") == std::string::npos) {
      GTEST_SKIP() << "zorvi does not run a board yet (--version gave '" << version << "')";
    }
    char dir_template[] = "/tmp/zorvi-e2e-XXXXXX";
    ASSERT_NE(mkdtemp(dir_template), nullptr);
    dir_ = dir_template;
    socket_ = "zorvi-e2e-" + std::to_string(getpid());
  }

  void TearDown() override {
    if (!socket_.empty()) Tmux("kill-server >/dev/null 2>&1");
    if (!dir_.empty()) fs::remove_all(dir_);
  }

  std::string Tmux(const std::string& arguments) {
    return RunCapture("LC_ALL=C.UTF-8 tmux -u -f /dev/null -L " + socket_ + " " + arguments);
  }

  std::string Capture() { return Tmux("capture-pane -p -t zorvi 2>/dev/null"); }

  // Polls the pane until it shows `text`; gives the last capture.
  std::string WaitFor(const std::string& text) {
    std::string screen;
    for (int i = 0; i < 200; ++i) {
      screen = Capture();
      if (screen.find(text) != std::string::npos) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return screen;
  }

  void MakeBoard() {
    WriteFile(dir_ / "ZORVI.CFG", "Test Board BBS\r\nunused\r\nC:\\AREAS.DAT\r\nAREASX\r\n");
    std::string areas;
    for (int line = 1; line <= 33; ++line) {
      if (line == 1) {
        areas += "Utilities";
      } else if (line == 15) {
        areas += "C:\\UPLOADS";
      } else if (line == 31) {
        areas += "C:\\DIR.IDX";
      }
      areas += "\r\n";
    }
    areas += "Second area\r\n\r\n\r\n";  // ends inside the second record
    WriteFile(dir_ / "AREAS.DAT", areas);
    WriteFile(dir_ / "DIR.IDX",
              Padded("C:\\LIST1", 30) + std::string(30, ' ') + Padded("Games and more", 34) + "  ");
    const std::string list =
        "FILE1    ZIP    12345  01-01-95  A game\r\n"
        "FILE2    ZIP     2048  02-03-95  Another\r\n";
    WriteFile(dir_ / "LIST1", list);
    WriteFile(dir_ / "UPLOADS", list);
  }

  fs::path dir_;
  std::string socket_;
};

TEST_F(TerminalEndToEndTest, ShowsTheRunAndTheFatalStopWhileThePromptWaits) {
  MakeBoard();
  WriteFile(dir_ / "run.sh", "cd '" + dir_.string() + "' && '" + ZORVI_BINARY +
                                 "' --drive 'C:=" + dir_.string() +
                                 "' ZORVI.CFG 2>stderr.txt; echo \"exit=$?\"; sleep 60\n");
  Tmux("new-session -d -s zorvi -x 80 -y 25 'sh " + (dir_ / "run.sh").string() + "'");
  const std::string screen = WaitFor("Hit any key to return to system");
  const std::vector<std::string> rows = Lines(screen);
  ASSERT_GE(rows.size(), 23u) << screen;

  Console expected;
  expected.ClearScreen();
  ShowTitleScreen(expected);
  ProgressPanel(expected, "C:\\UPLOADS", "Utilities Recent Uploads", "Utilities");
  for (int row = 1; row <= 16; ++row) {
    EXPECT_EQ(rows[row - 1], TrimRight(Cp437ToUtf8(expected.RowText(row)))) << "row " << row << "\n"
                                                                            << screen;
  }
  // The marks show whichever state the last list ended in.
  Console reading = expected, writing = expected;
  ActivityMarks(reading, Activity::kReading);
  ActivityMarks(writing, Activity::kWriting);
  for (int row = 17; row <= 20; ++row) {
    const std::string got = rows[row - 1];
    EXPECT_TRUE(got == TrimRight(Cp437ToUtf8(reading.RowText(row))) ||
                got == TrimRight(Cp437ToUtf8(writing.RowText(row))))
        << "row " << row << "\n"
        << screen;
  }
  EXPECT_NE(rows[16] + rows[18], TrimRight(Cp437ToUtf8(expected.RowText(17))) +
                                     TrimRight(Cp437ToUtf8(expected.RowText(19))))
      << "no mark is set\n"
      << screen;
  // The fatal-stop line starts on the row after the marks' cursor, the key
  // prompt two rows below it.
  const std::regex fatal(
      "Input past end of file in module ZORVI21  at address [0-9A-F]{4}:[0-9A-F]{4}");
  EXPECT_TRUE(std::regex_match(rows[20], fatal)) << rows[20] << "\n" << screen;
  EXPECT_EQ(rows[21], "") << screen;
  EXPECT_EQ(rows[22], "Hit any key to return to system") << screen;

  // After the key the terminal is given back: the fatal-stop line is written
  // again there, and the run's standard error holds the detail line.
  Tmux("send-keys -t zorvi q");
  const std::string after = WaitFor("exit=");
  EXPECT_NE(after.find("Input past end of file in module ZORVI21  at address"), std::string::npos)
      << after;
  EXPECT_EQ(after.find("Hit any key"), std::string::npos) << after;
  EXPECT_EQ(after.find("╔"), std::string::npos) << after;
}

}  // namespace
}  // namespace zorvi
