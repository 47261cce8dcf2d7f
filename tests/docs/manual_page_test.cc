// The manual page: it renders without a warning under both man formatters
// that are installed, and it names every option that --help names.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "driver/command_line.h"
#include "testing/board_dir.h"
#include "testing/shell.h"

namespace zorvi {
namespace {

const std::string kManualPage = ZORVI_SOURCE_DIR "/docs/zorvi.1";

bool Installed(const std::string& tool) {
  return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0;
}

TEST(ManualPageTest, RendersWithoutWarnings) {
  struct Formatter {
    std::string tool;
    std::string command;
  };
  const std::vector<Formatter> formatters = {
      {"mandoc", "mandoc -T lint -W warning " + ShellQuote(kManualPage)},
      {"groff", "groff -ww -man -z " + ShellQuote(kManualPage)},
  };
  int checked = 0;
  for (const Formatter& formatter : formatters) {
    if (!Installed(formatter.tool)) continue;
    ++checked;
    const ShellResult run = RunShell(formatter.command);
    EXPECT_EQ(run.status, 0) << formatter.command << "\n" << run.output;
    EXPECT_EQ(run.output, "") << formatter.command;
  }
  if (checked == 0) {
    GTEST_SKIP() << "neither mandoc nor groff is installed (tools/install-deps installs mandoc), "
                    "so the manual page is not checked";
  }
}

// A new option that reaches --help but not the manual page is caught here.
TEST(ManualPageTest, NamesEveryOptionOfTheHelpText) {
  const std::string page = ReadFileBytes(kManualPage);
  ASSERT_FALSE(page.empty()) << kManualPage;
  const std::string help = HelpText();
  int options = 0;
  for (std::size_t at = help.find("\n  -"); at != std::string::npos;
       at = help.find("\n  -", at + 1)) {
    const std::size_t start = at + 3;
    std::size_t end = start;
    while (end < help.size() && help[end] != ' ' && help[end] != '\n' && help[end] != '=') ++end;
    std::string option = help.substr(start, end - start);
    // In roff source every hyphen of an option is written \-.
    std::string escaped;
    for (char c : option) escaped += c == '-' ? std::string("\\-") : std::string(1, c);
    EXPECT_NE(page.find(escaped), std::string::npos) << option << " is not in the manual page";
    ++options;
  }
  EXPECT_GE(options, 3) << "the options of the help text were not found:\n" << help;
}

}  // namespace
}  // namespace zorvi
