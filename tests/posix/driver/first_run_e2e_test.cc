// A new operator's first runs on a copy of the sample board, with the usual
// mistakes of a first configuration; the messages name this host's paths.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "testing/board_dir.h"
#include "testing/sample_board.h"

namespace zorvi {
namespace {

// The ordinary mistakes of a first configuration, made on a copy of the
// sample board: each either works or says which item of the configuration
// was taken for what.
TEST(FirstRunEndToEndTest, FirstConfigurationMistakesOnTheSampleBoard) {
  const std::string sample = ReadFileBytes(ZORVI_SOURCE_DIR "/examples/board/ZORVI.CFG");
  ASSERT_NE(sample.find("The Night Owl BBS"), std::string::npos);
  auto replaced = [&](const std::string& from, const std::string& to) {
    std::string config = sample;
    config.replace(config.find(from), from.size(), to);
    return config;
  };
  struct Case {
    std::string name;
    std::string config;
    int status;
    std::string err;  // {root} stands for the board's directory
  };
  const Case cases[] = {
      {"byte-order mark", "\xEF\xBB\xBF" + sample, 0, SampleBoardFirstRunWarnings()},
      // Every item moves up by one: both lines show what was taken.
      {"comma in the site name", replaced("The Night Owl BBS", "The Night Owl, BBS"), 1,
       "zorvi: no area is selected: the area selection flags are characters 6 to 44 of counted "
       "item 4 of 'ZORVI.CFG', 'Config\\Areas.Dat', and only an upper-case X there selects an "
       "area\n"
       "zorvi: cannot open area file 'C:\\SYSOP AN.N W' ({root}/SYSOP AN.N W): no such file; read "
       "as the area file path, counted item 3 of ZORVI.CFG; C: is {root}\n"},
      {"lower-case flags", replaced("SCAN:X.XX.", "SCAN:x.xx."), 0,
       "zorvi: no area is selected: the area selection flags are characters 6 to 44 of counted "
       "item 4 of 'ZORVI.CFG', 'SCAN:x.xx.', and only an upper-case X there selects an area\n"},
  };
  for (const Case& c : cases) {
    BoardDir board;
    CopySampleBoard(board);
    board.Write("ZORVI.CFG", c.config);
    const ProcessResult result = board.Run({"ZORVI.CFG"});
    EXPECT_EQ(result.status, c.status) << c.name << "\n" << result.err;
    std::string err = c.err;
    for (std::size_t at; (at = err.find("{root}")) != std::string::npos;) {
      err.replace(at, 6, board.root().string());
    }
    EXPECT_EQ(result.err, err) << c.name;
    EXPECT_EQ(board.Exists("Files/Utils/UTILS.BAK"), c.status == 0 && c.name == "byte-order mark")
        << c.name;
  }
}

}  // namespace
}  // namespace zorvi
