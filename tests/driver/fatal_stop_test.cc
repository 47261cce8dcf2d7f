// The fatal stop and the break: their lines, where they go, and the channels thrown away.
#include "driver/fatal_stop.h"

#include <gtest/gtest.h>

#include "testing/captured_streams.h"
#include "testing/memory_file_system.h"

namespace zorvi {
namespace {

// Calls FatalStop and BreakStop directly and checks the exit status, the text on each stream, the
// waits for a key and what becomes of a half-written list. The fixture provides the channels that
// a stop throws away, built on DOS paths over an in-memory file system. Each test makes its own
// CapturedStreams, either as terminals or as a log, because that choice decides the line ends and
// whether there is a prompt. A StopOutput carries the streams into the call together with the
// optional settings.
class FatalStopTest : public ::testing::Test {
 protected:
  FatalStopTest() : paths_(fs_, {{'C', "/board"}}), channels_(paths_, nullptr) {
    fs_.AddDirectory("/board");
    fs_.SetCurrentDirectory("/board");
  }

  // Members are initialised in the order they are declared, and each of these is built on the one
  // before it: paths_ on fs_, and channels_ on paths_. Keep this order.
  MemoryFileSystem fs_;
  DosPaths paths_;
  Channels channels_;
};

TEST_F(FatalStopTest, LineHasTheFixedFormWithTheAddressInUpperCaseHex) {
  struct Case {
    int number;
    ErrorSite site;
    std::string line;
  } cases[] = {
      {53,
       {Operation::kOpenInput, 5},
       "\r\nFile not found in module ZORVI21  at address 0101:0005\r\n"},
      {61, {Operation::kWriteLine, 4}, "\r\nDisk full in module ZORVI21  at address 010A:0004\r\n"},
      {99,
       {Operation::kNone, 0},
       "\r\nUnprintable error in module ZORVI21  at address 0000:0000\r\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(FatalStopLine(c.number, c.site), c.line) << c.number;
}

TEST_F(FatalStopTest, DiscardsOpenOutputAndKeepsTheTarget) {
  fs_.AddFile("/board/LIST", "old list\r\n");
  // The new list is opened over an existing one and never closed, so the stop finds it half
  // written.
  channels_.OpenOutput(2, "LIST", "plain list");
  channels_.WriteLine(2, "half of a new list");
  CapturedStreams streams;
  int status = FatalStop(
      RunError(ErrorCode::kDiskFull, {Operation::kWriteLine, 2}, "cannot write plain list"),
      channels_, StopOutput{streams, nullptr, nullptr, nullptr});
  EXPECT_EQ(status, kExitFatal);
  EXPECT_EQ(fs_.Contents("/board/LIST"), "old list\r\n");
  // Only the old list is left: whatever held the unfinished output has been removed as well.
  EXPECT_EQ(fs_.Files(), std::vector<std::string>{"/board/LIST"});
  // Standard output is not a terminal here (a cron log): LF line ends.
  EXPECT_EQ(streams.out(), "\nDisk full in module ZORVI21  at address 010A:0002\n");
  EXPECT_EQ(streams.err(), std::vector<std::string>{"zorvi: cannot write plain list"});
  EXPECT_EQ(streams.key_waits(), 0);
}

TEST_F(FatalStopTest, AnErrorWithoutDetailStillSaysWhatFailed) {
  CapturedStreams streams;
  // With an empty detail the line is put together from the error's name and the operation:
  // "Overflow", then "while", then what was being done.
  FatalStop(RunError(ErrorCode::kOverflow, {Operation::kRoundToInt32, 0}, ""), channels_,
            StopOutput{streams, nullptr, nullptr, nullptr});
  EXPECT_EQ(streams.err(),
            std::vector<std::string>{"zorvi: Overflow while rounding a number to 32 bits"});
}

TEST_F(FatalStopTest, PromptsOnlyWhenBothStreamsAreTerminals) {
  CapturedStreams terminal(true);
  FatalStop(RunError(ErrorCode::kFileNotFound, {}, "x"), channels_,
            StopOutput{terminal, nullptr, nullptr, nullptr});
  EXPECT_EQ(terminal.key_waits(), 1);
  // The fatal line ends with its own CR LF and the prompt begins with another, which leaves a
  // blank line between them.
  EXPECT_TRUE(terminal.out().ends_with("\r\n\r\nHit any key to return to system\r\n"))
      << terminal.out();
}

// On a terminal "*Break*" is written at the cursor with no line end of its
// own (the prompt's CR LF follows); a log gets it as a line.
TEST_F(FatalStopTest, BreakIsAMarkAtTheCursorOnATerminalAndALineInALog) {
  struct Case {
    bool terminals;
    std::string out;
  } cases[] = {
      {false, "*Break*\n"},
      {true, "*Break*\r\nHit any key to return to system\r\n"},
  };
  for (const Case& c : cases) {
    CapturedStreams streams(c.terminals);
    EXPECT_EQ(BreakStop(channels_, StopOutput{streams, nullptr, nullptr, nullptr}),
              kExitInterrupted);
    EXPECT_EQ(streams.out(), c.out) << "terminals " << c.terminals;
  }
}

// The operator reads why before pressing the key: the standard-error line is
// shown while the prompt waits, and only on a terminal.
TEST_F(FatalStopTest, ShowsTheErrorLineWhileThePromptWaits) {
  for (bool terminals : {false, true}) {
    CapturedStreams streams(terminals);
    std::vector<std::string> events;
    StopOutput output{streams, nullptr, nullptr, nullptr};
    output.show_error = [&](std::string_view line) {
      // The number of waits is read at the moment the line is shown, so "after 0 waits" proves
      // that it came before the wait for a key. Checking the count after the call could not tell
      // the order.
      events.push_back("shown " + std::string(line) + " after " +
                       std::to_string(streams.key_waits()) + " waits");
    };
    FatalStop(RunError(ErrorCode::kFileNotFound, {}, "cannot open area file 'C:\\AREAS'"),
              channels_, output);
    const std::vector<std::string> expected =
        terminals ? std::vector<std::string>{"shown zorvi: cannot open area file 'C:\\AREAS' "
                                             "after 0 waits"}
                  : std::vector<std::string>{};
    // In a log the callback is not called at all, so the list of events stays empty.
    EXPECT_EQ(events, expected) << "terminals " << terminals;
  }
}

TEST_F(FatalStopTest, ACheckNeverWaitsForAKey) {
  CapturedStreams terminal(true);
  StopOutput output{terminal, nullptr, nullptr, nullptr};
  // This setting overrides the terminals, which would otherwise bring up the prompt.
  output.may_prompt = false;
  FatalStop(RunError(ErrorCode::kFileNotFound, {}, "x"), channels_, output);
  BreakStop(channels_, output);
  // Both stops wrote to the same streams, so one count and one search cover the fatal stop and the
  // break.
  EXPECT_EQ(terminal.key_waits(), 0);
  EXPECT_EQ(terminal.out().find("Hit any key"), std::string::npos) << terminal.out();
}

}  // namespace
}  // namespace zorvi
