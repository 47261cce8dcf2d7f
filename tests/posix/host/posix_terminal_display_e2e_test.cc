// The whole program under tmux in an 80 x 25 window: the screen it shows
// while the key prompt after a fatal stop waits, and what the restored
// terminal holds after the key.
//
// The board has two selected areas: the first one's two lists are
// regenerated, and the second one's index is in a directory that is not
// there, so the run stops with "Path not found" after the first area. The expected screen is built
// with the same console operations and compared row by row with tmux's capture.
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
#include "testing/board_bytes.h"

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

  std::string Capture() { return Tmux("capture-pane -p -t " + session_ + " 2>/dev/null"); }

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
    WriteFile(dir_ / "ZORVI.CFG", "Test Board BBS\r\nunused\r\nC:\\AREAS.DAT\r\nAREASXX\r\n");
    WriteFile(dir_ / "AREAS.DAT",
              AreaRecordBytes("Utilities", "C:\\UPLOADS", "C:\\DIR.IDX") +
                  AreaRecordBytes("Second area", "C:\\UPLOADS", "C:\\NODIR\\DIR.IDX"));
    WriteFile(dir_ / "DIR.IDX",
              Padded("C:\\LIST1", 30) + std::string(30, ' ') + Padded("Games and more", 34) + "  ");
    const std::string list =
        "FILE1    ZIP    12345  01-01-95  A game\r\n"
        "FILE2    ZIP     2048  02-03-95  Another\r\n";
    WriteFile(dir_ / "LIST1", list);
    WriteFile(dir_ / "UPLOADS", list);
  }

  // Starts zorvi in the board's directory in an 80 x 25 tmux window:
  // environment in front of the command, arguments after it; standard error
  // goes to stderr.txt unless keep_stderr, and the window stays after the run.
  void Start(const std::string& environment, const std::string& arguments, bool keep_stderr = false,
             const std::string& size = "-x 80 -y 25") {
    // Each run gets a window and a script of its own, so a later run never
    // meets an earlier one's.
    session_ = "zorvi" + std::to_string(++runs_);
    const fs::path script = dir_ / ("run" + std::to_string(runs_) + ".sh");
    WriteFile(script, "cd '" + dir_.string() + "' && " + environment + " '" + ZORVI_BINARY + "' " +
                          arguments + (keep_stderr ? "" : " 2>stderr.txt") +
                          "; echo \"exit=$?\"; sleep 60\n");
    Tmux("new-session -d -s " + session_ + " " + size + " 'sh " + script.string() + "'");
  }

  void SendKey() { Tmux("send-keys -t " + session_ + " q"); }

  std::string StandardError() {
    std::ifstream in(dir_ / "stderr.txt", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

  fs::path dir_;
  std::string socket_;
  std::string session_ = "zorvi";
  int runs_ = 0;
};

bool HasBoxCharacters(const std::string& screen) {
  for (const char* glyph : {"╓", "╔", "─", "═", "║", "╖", "╗"}) {
    if (screen.find(glyph) != std::string::npos) return true;
  }
  return false;
}

// The rows of a capture that hold anything, in order.
std::vector<std::string> NonEmptyRows(const std::string& screen) {
  std::vector<std::string> rows;
  for (const std::string& row : Lines(screen)) {
    if (!TrimRight(row).empty()) rows.push_back(TrimRight(row));
  }
  return rows;
}

TEST_F(TerminalEndToEndTest, ShowsTheRunAndTheFatalStopWhileThePromptWaits) {
  MakeBoard();
  Start("", "--drive 'C:=" + dir_.string() + "' ZORVI.CFG");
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
  const std::regex fatal("Path not found in module ZORVI21  at address [0-9A-F]{4}:[0-9A-F]{4}");
  EXPECT_TRUE(std::regex_match(rows[20], fatal)) << rows[20] << "\n" << screen;
  // Between them, the line for standard error, cut to the row.
  const std::string error_line = StandardError().substr(0, StandardError().find('\n'));
  EXPECT_TRUE(error_line.starts_with("zorvi: cannot open directory index 'C:\\NODIR\\DIR.IDX'"))
      << error_line;
  EXPECT_GT(error_line.size(), 80u) << error_line;
  EXPECT_EQ(rows[21], error_line.substr(0, 80)) << screen;
  EXPECT_EQ(rows[22], "Hit any key to return to system") << screen;

  // After the key the terminal is given back: the fatal-stop line is written
  // again there, and the run's standard error holds the detail line.
  SendKey();
  const std::string after = WaitFor("exit=");
  EXPECT_NE(after.find("Path not found in module ZORVI21  at address"), std::string::npos) << after;
  EXPECT_EQ(after.find("Hit any key"), std::string::npos) << after;
  EXPECT_EQ(after.find("╔"), std::string::npos) << after;
}

// The mistake an operator makes first: the reason is on the screen while the
// prompt waits, and whole on the terminal after the key.
TEST_F(TerminalEndToEndTest, AMistypedConfigurationSaysWhyBeforeTheKey) {
  Start("", "nothere.cfg", /*keep_stderr=*/true);
  const std::string screen = WaitFor("Hit any key to return to system");
  const std::vector<std::string> rows = Lines(screen);
  ASSERT_GE(rows.size(), 23u) << screen;
  EXPECT_NE(rows[1].find("Z.O.R.V.I. v: 2.1"), std::string::npos) << screen;
  EXPECT_TRUE(rows[20].starts_with("File not found in module ZORVI21  at address")) << screen;
  const std::string reason =
      "zorvi: cannot open configuration file 'nothere.cfg' (" + dir_.string() + "/nothere.cfg)";
  EXPECT_EQ(rows[21], reason.substr(0, 80)) << screen;
  EXPECT_EQ(rows[22], "Hit any key to return to system") << screen;

  SendKey();
  const std::string after = WaitFor("exit=1");
  std::string joined;  // the terminal wraps the long line at column 80
  for (const std::string& row : Lines(after)) joined += row.size() == 80 ? row : row + "\n";
  EXPECT_NE(joined.find(reason + ": no such file\n"), std::string::npos) << after;
}

// A terminal that cannot place the cells (TERM=dumb), or --no-screen, gets no
// screen: the fatal-stop line, its reason and the key prompt are plain text.
TEST_F(TerminalEndToEndTest, WithoutAScreenEverythingIsPlainText) {
  MakeBoard();
  const std::string drive = "--drive 'C:=" + dir_.string() + "' ";
  struct Case {
    std::string environment;
    std::string options;
  } cases[] = {{"TERM=dumb", ""}, {"", "--no-screen "}};
  for (const Case& c : cases) {
    const std::string name = c.environment + c.options;
    // The board's second index is not there: a fatal stop.
    Start(c.environment, drive + c.options + "ZORVI.CFG", /*keep_stderr=*/true);
    const std::string waiting = WaitFor("Hit any key to return to system");
    const std::vector<std::string> rows = NonEmptyRows(waiting);
    ASSERT_GE(rows.size(), 3u) << name << "\n" << waiting;
    EXPECT_TRUE(rows[0].starts_with("Path not found in module ZORVI21  at address")) << name << "\n"
                                                                                     << waiting;
    EXPECT_TRUE(rows[1].starts_with("zorvi: cannot open directory index")) << name << "\n"
                                                                           << waiting;
    EXPECT_EQ(rows.back(), "Hit any key to return to system") << name << "\n" << waiting;
    EXPECT_FALSE(HasBoxCharacters(waiting)) << name << "\n" << waiting;
    SendKey();
    EXPECT_NE(WaitFor("exit=1").find("exit=1"), std::string::npos) << name;

    // A run that goes through leaves nothing but the shell's line.
    WriteFile(dir_ / "AREAS.DAT", AreaRecordBytes("Utilities", "C:\\UPLOADS", "C:\\DIR.IDX"));
    Start(c.environment, drive + c.options + "ZORVI.CFG");
    const std::string done = WaitFor("exit=");
    EXPECT_EQ(NonEmptyRows(done), std::vector<std::string>{"exit=0"}) << name << "\n" << done;
    MakeBoard();
  }
}

// A terminal smaller than the screen would hide the rows that matter (the
// fatal-stop line and the key prompt stand on rows 21 to 23): it gets no
// screen, and the run says so once; a terminal of the screen's size or
// larger gets the screen.
TEST_F(TerminalEndToEndTest, ATerminalSmallerThanTheScreenGetsPlainTextAndSaysSo) {
  MakeBoard();
  struct Case {
    std::string size;
    bool screen;
  } cases[] = {{"-x 60 -y 20", false},
               {"-x 80 -y 24", false},
               {"-x 80 -y 25", true},
               {"-x 100 -y 30", true}};
  for (const Case& c : cases) {
    Start("", "--drive 'C:=" + dir_.string() + "' ZORVI.CFG", /*keep_stderr=*/true, c.size);
    const std::string waiting = WaitFor("Hit any key to return to system");
    EXPECT_NE(waiting.find("Hit any key to return to system"), std::string::npos) << c.size << "\n"
                                                                                  << waiting;
    EXPECT_EQ(HasBoxCharacters(waiting), c.screen) << c.size << "\n" << waiting;
    // The terminal wraps a long line at its width.
    const std::string columns = c.size.substr(3, c.size.find(' ', 3) - 3);
    const std::string lines = c.size.substr(c.size.rfind(' ') + 1);
    const auto unwrapped = [&](const std::string& screen) {
      std::string joined;
      for (const std::string& row : Lines(screen)) {
        joined += row.size() == std::stoul(columns) ? row : row + "\n";
      }
      return joined;
    };
    const std::vector<std::string> rows = NonEmptyRows(unwrapped(waiting));
    if (!c.screen) {
      ASSERT_GE(rows.size(), 4u) << c.size << "\n" << waiting;
      EXPECT_EQ(rows[0], "zorvi: the terminal is " + columns + " x " + lines +
                             ", smaller than the 80 x 25 screen, so no screen is drawn")
          << waiting;
      EXPECT_TRUE(rows[1].starts_with("Path not found in module ZORVI21  at address")) << waiting;
      EXPECT_EQ(rows.back(), "Hit any key to return to system") << waiting;
    }
    SendKey();
    const std::string after = unwrapped(WaitFor("exit=1"));
    EXPECT_NE(after.find("exit=1"), std::string::npos) << c.size << "\n" << after;
    std::size_t said = 0;
    for (std::size_t at = after.find("smaller than the 80 x 25 screen"); at != std::string::npos;
         at = after.find("smaller than the 80 x 25 screen", at + 1)) {
      ++said;
    }
    EXPECT_EQ(said, c.screen ? 0u : 1u) << c.size << "\n" << after;
  }
}

// With NO_COLOR set and not empty the screen carries no colour at all; an
// empty NO_COLOR is not set, by the convention.
TEST_F(TerminalEndToEndTest, NoColorDrawsTheScreenWithoutColour) {
  MakeBoard();
  struct Case {
    std::string environment;
    bool colour;
  } cases[] = {{"env -u NO_COLOR", true}, {"NO_COLOR=1", false}, {"NO_COLOR=", true}};
  for (const Case& c : cases) {
    Start(c.environment, "--drive 'C:=" + dir_.string() + "' ZORVI.CFG");
    ASSERT_NE(WaitFor("Hit any key to return to system").find("Hit any key"), std::string::npos)
        << c.environment;
    const std::string escapes = Tmux("capture-pane -e -p -t " + session_ + " 2>/dev/null");
    // A colour is an SGR parameter 30-37, 40-47, 90-97, 100-107 or 38/48.
    bool coloured = false;
    const std::regex sgr("\x1b\\[([0-9;]*)m");
    for (auto it = std::sregex_iterator(escapes.begin(), escapes.end(), sgr);
         it != std::sregex_iterator(); ++it) {
      std::istringstream parameters((*it)[1].str());
      for (std::string p; std::getline(parameters, p, ';');) {
        if (p.empty()) continue;
        const int n = std::stoi(p);
        if ((n >= 30 && n <= 38) || (n >= 40 && n <= 48) || (n >= 90 && n <= 97) ||
            (n >= 100 && n <= 107)) {
          coloured = true;
        }
      }
    }
    EXPECT_EQ(coloured, c.colour) << "'" << c.environment << "'\n" << escapes;
    // The run holds the board until its key; the next one would be refused.
    SendKey();
    ASSERT_NE(WaitFor("exit=1").find("exit=1"), std::string::npos) << c.environment;
  }
}

}  // namespace
}  // namespace zorvi
