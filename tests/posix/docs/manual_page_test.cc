// The manual page: it renders without a warning under both man formatters
// that are installed, within 80 columns, it names every option that --help
// names and the documentation that is installed beside it, and its crontab
// example runs as cron runs it.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "driver/command_line.h"
#include "testing/board_dir.h"
#include "testing/shell.h"
#include "testing/temp_dir.h"

namespace zorvi {
namespace {

const std::string kManualPage = ZORVI_SOURCE_DIR "/docs/zorvi.1";

// The page's text from its first line to the next one that begins with end
// (or to the end of the page).
std::string Section(const std::string& page, const std::string& start, const std::string& end) {
  const std::size_t from = page.find(start);
  if (from == std::string::npos) return "";
  const std::size_t to = page.find("\n" + end, from + start.size());
  return page.substr(from, to == std::string::npos ? std::string::npos : to - from);
}

// What each man formatter that is installed, mandoc or groff, makes of the
// page with the given options, its output piped on through then when given;
// empty when neither is installed.
struct Rendered {
  std::string command;
  ShellResult result;
};
std::vector<Rendered> WithEachFormatter(const std::string& mandoc_options,
                                        const std::string& groff_options,
                                        const std::string& then = "") {
  std::vector<Rendered> rendered;
  for (const auto& [tool, options] :
       {std::pair<std::string, std::string>{"mandoc", mandoc_options}, {"groff", groff_options}}) {
    if (!CommandInstalled(tool)) continue;
    const std::string command =
        tool + " " + options + " " + ShellQuote(kManualPage) + (then.empty() ? "" : " | " + then);
    rendered.push_back({command, RunShell(command)});
  }
  return rendered;
}

const char kNoFormatter[] =
    "neither mandoc nor groff is installed (tools/install-deps installs mandoc), so the manual "
    "page is not rendered";

TEST(ManualPageTest, RendersWithoutWarnings) {
  const std::vector<Rendered> rendered = WithEachFormatter("-T lint -W warning", "-ww -man -z");
  if (rendered.empty()) GTEST_SKIP() << kNoFormatter;
  for (const Rendered& run : rendered) {
    EXPECT_EQ(run.result.status, 0) << run.command << "\n" << run.result.output;
    EXPECT_EQ(run.result.output, "") << run.command;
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

// Read with man on a terminal of 80 columns, no line runs past the edge: the
// crontab example ran to 81 columns.
TEST(ManualPageTest, RendersWithinEightyColumns) {
  // col -bx: the overstrikes of bold and underline out, tabs as blanks.
  const std::vector<Rendered> rendered = WithEachFormatter("-T ascii", "-man -T ascii", "col -bx");
  if (rendered.empty()) GTEST_SKIP() << kNoFormatter;
  for (const Rendered& run : rendered) {
    ASSERT_EQ(run.result.status, 0) << run.command << "\n" << run.result.output;
    std::istringstream lines(run.result.output);
    int number = 0;
    for (std::string line; std::getline(lines, line);) {
      ++number;
      EXPECT_LE(line.size(), 80u) << run.command << ", line " << number << ": " << line;
    }
    EXPECT_GT(number, 100) << run.command << " rendered too little:\n" << run.result.output;
  }
}

// SEE ALSO names the documentation that `make install` and the package put
// beside the page.
TEST(ManualPageTest, SeeAlsoNamesTheInstalledDocumentation) {
  const std::string see_also = Section(ReadFileBytes(kManualPage), ".SH SEE ALSO", ".SH");
  ASSERT_FALSE(see_also.empty()) << "no SEE ALSO";
  for (const std::string name : {"formats.md", "report.md", "export.md", "share/doc/zorvi"}) {
    EXPECT_NE(see_also.find(name), std::string::npos) << name << " is not in SEE ALSO";
  }
}

// The crontab line of EXAMPLES, run as cron runs it (PATH=/usr/bin:/bin) on
// a copy of the sample board as its /srv/bbs, with the program installed by
// `make install` under the default prefix /usr/local: it names the program by
// its full path, so it runs (a bare "zorvi" is "not found", exit status 127).
TEST(ManualPageTest, TheCrontabExampleRunsUnderCronsPath) {
  const std::string examples = Section(ReadFileBytes(kManualPage), ".SH EXAMPLES", ".SH");
  std::smatch found;
  ASSERT_TRUE(
      std::regex_search(examples, found, std::regex("\n([0-9]+ [0-9]+ \\* \\* \\* )(.*)\n")))
      << "no crontab line in EXAMPLES:\n"
      << examples;
  std::string command = ReplaceAll(found[2].str(), "\\-", "-");

  TempDir scratch;
  const std::string destdir = scratch.Path("root");
  const ShellResult install = InstallBuild(destdir, "/usr/local");
  ASSERT_EQ(install.status, 0) << install.output;
  const std::string board = scratch.Path("bbs");
  std::filesystem::copy(ZORVI_SOURCE_DIR "/examples/board", board,
                        std::filesystem::copy_options::recursive);
  command = ReplaceAll(command, "/srv/bbs", board);
  command = ReplaceAll(command, "/usr/local/bin/zorvi", destdir + "/usr/local/bin/zorvi");
  const ShellResult run = RunShellAsCron(command);
  EXPECT_EQ(run.status, 0) << command << "\n" << run.output;
  EXPECT_TRUE(std::filesystem::exists(board + "/Files/Utils/UTILS.BAK")) << command;
}

}  // namespace
}  // namespace zorvi
