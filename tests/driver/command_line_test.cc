// The command line and the checks before a run: what starts a run, what ends
// the process at once with its status, and what goes to which stream.
#include "driver/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/memory_file_system.h"

namespace zorvi {
namespace {

// Feeds argument lists to PrepareRun over an in-memory board and checks the Startup that comes
// back: whether a run starts, the exit status, the lines for each stream and the parsed command
// line. The fixture sets up the directories and the current directory that the paths in the cases
// are resolved against. Many of the tests are tables walked by one loop, so covering another
// spelling usually means adding a row. Web addresses are also checked directly through
// IsWebAddress, and the Windows help spellings through ParseCommandLine, beneath PrepareRun. No
// run is carried out here.
class PrepareRunTest : public ::testing::Test {
 protected:
  PrepareRunTest() {
    // The cases rely on these two directories being there and also on /srv/none, /srv/www,
    // /srv/import and /srv/bbs/logs being absent. Adding one of those here would turn an expected
    // refusal into a start.
    fs_.AddDirectory("/srv/bbs/files");
    fs_.AddDirectory("/srv/cdrom");
    // The content is empty and runs still start, so PrepareRun does not judge it. The same file
    // serves the refusals as a path that exists but is not a directory.
    fs_.AddFile("/srv/bbs/ZORVI.CFG", "");
    // Relative arguments are joined to this directory, so "files" becomes /srv/bbs/files. It must
    // also lie on a mapped drive when C: is mapped, which one refusal below depends on.
    fs_.SetCurrentDirectory("/srv/bbs");
  }

  // Shared by the PrepareRun calls of one test, so a directory added in a test's body is there for
  // the calls after it. GoogleTest builds a new fixture for each test, so nothing carries over.
  MemoryFileSystem fs_;
};

TEST_F(PrepareRunTest, RunsWithAConfigAndWellFormedDrives) {
  struct Case {
    std::vector<std::string> arguments;
    std::string config;
    DriveMap drives;  // made absolute
  };
  // In "--drive=c:=." the first equals sign ends the option name and the value is "c:=.", whose
  // directory is joined to the current one without being tidied: /srv/bbs/. and not /srv/bbs. The
  // file x.cfg is nowhere on the board, so a missing configuration is not a reason to refuse a
  // start at this stage.
  const Case cases[] = {
      {{"ZORVI.CFG"}, "ZORVI.CFG", {}},
      {{"--drive", "C:=/srv/bbs", "ZORVI.CFG"}, "ZORVI.CFG", {{'C', "/srv/bbs"}}},
      // A lower-case letter, the = form, and a directory relative to the
      // current one.
      {{"--drive=c:=.", "--drive", "d:=../cdrom", "x.cfg"},
       "x.cfg",
       {{'C', "/srv/bbs/."}, {'D', "/srv/bbs/../cdrom"}}},
      // After "--" a name that starts with "-" is the configuration.
      {{"--", "--help"}, "--help", {}},
      {{"-"}, "-", {}},
  };
  for (const Case& c : cases) {
    const Startup startup = PrepareRun(fs_, c.arguments);
    SCOPED_TRACE(c.arguments.front());
    EXPECT_TRUE(startup.run);
    // The streamed message is evaluated only when the expectation fails, which is exactly when err
    // has a first line to show.
    EXPECT_TRUE(startup.err.empty()) << startup.err.front();
    EXPECT_EQ(startup.line.config_path, c.config);
    EXPECT_EQ(startup.line.drives, c.drives);
  }
}

// --no-screen is an option like the others: anywhere before "--".
TEST_F(PrepareRunTest, NoScreenIsAnOption) {
  struct Case {
    std::vector<std::string> arguments;
    bool no_screen;
    std::string config;
  };
  // The last row has the same text as an option row, but after "--" it is taken as the
  // configuration's name and the flag stays false.
  const Case cases[] = {
      {{"ZORVI.CFG"}, false, "ZORVI.CFG"},
      {{"--no-screen", "ZORVI.CFG"}, true, "ZORVI.CFG"},
      {{"ZORVI.CFG", "--no-screen"}, true, "ZORVI.CFG"},
      {{"--", "--no-screen"}, false, "--no-screen"},
  };
  for (const Case& c : cases) {
    const Startup startup = PrepareRun(fs_, c.arguments);
    SCOPED_TRACE(c.arguments.back());
    EXPECT_TRUE(startup.run);
    EXPECT_EQ(startup.line.no_screen, c.no_screen);
    EXPECT_EQ(startup.line.config_path, c.config);
  }
}

// A mistake in how the arguments are written gets its reason followed by two usage lines. Paths
// that the file system refuses are tested further down and get one line alone.
TEST_F(PrepareRunTest, AMistakeEndsWithTheUsageLineAndStatusTwo) {
  struct Case {
    std::vector<std::string> arguments;
    std::string reason;  // the first standard-error line
  };
  // The values 0 and 3651 sit just outside the accepted 1 to 3650 days, and "1e3" shows that a
  // number must be written in plain digits. An option that ends the line and one with nothing
  // after its equals sign are both missing their value. Giving --html does not satisfy
  // --export-all, which depends on --export itself.
  const Case cases[] = {
      {{}, "zorvi: no configuration file given"},
      {{"--drive", "C:=/srv/bbs"}, "zorvi: no configuration file given"},
      {{"--frobnicate", "ZORVI.CFG"}, "zorvi: unknown option '--frobnicate'"},
      {{"ZORVI.CFG", "OTHER.CFG"}, "zorvi: more than one configuration file given"},
      {{"ZORVI.CFG", "--drive"}, "zorvi: --drive needs a value, for example --drive C:=/srv/bbs"},
      {{"--drive", "C=/srv/bbs", "ZORVI.CFG"},
       "zorvi: --drive takes L:=DIR, for example --drive C:=/srv/bbs"},
      {{"--drive", "C:=", "ZORVI.CFG"},
       "zorvi: --drive takes L:=DIR, for example --drive C:=/srv/bbs"},
      {{"--drive=1:=/srv", "ZORVI.CFG"}, "zorvi: --drive needs a drive letter A to Z, not '1'"},
      {{"--drive", "C:=/srv/bbs", "--drive", "c:=/srv/cdrom", "ZORVI.CFG"},
       "zorvi: drive C: is given more than once"},
      {{"--report", "-", "ZORVI.CFG"},
       "zorvi: --report - (standard output) needs --check; give a run a file"},
      {{"ZORVI.CFG", "--report"}, "zorvi: --report needs a file, for example --report run.json"},
      {{"--report=", "--check", "ZORVI.CFG"},
       "zorvi: --report needs a file, for example --report=run.json"},
      {{"--check"}, "zorvi: no configuration file given"},
      {{"ZORVI.CFG", "--html"},
       "zorvi: --html needs a directory for the web pages, for example --html /srv/www/files"},
      {{"--html=", "ZORVI.CFG"},
       "zorvi: --html needs a directory for the web pages, for example --html /srv/www/files"},
      {{"--html-of"}, "zorvi: --html-of needs a colour list, for example --html-of UTILSG"},
      {{"--html-of", "UTILSG", "ZORVI.CFG"},
       "zorvi: --html-of converts one list without a run; give no configuration file with it"},
      {{"--html", "files", "--html-of", "UTILSG"},
       "zorvi: --html-of converts one list without a run; give no configuration file with it"},
      // What is new is told by the ledger beside the pages.
      {{"--new-days", "7", "ZORVI.CFG"},
       "zorvi: --new-days goes with the web pages, whose ledger tells what is new; give --html DIR "
       "with it"},
      {{"--new-list=C:\\NEW", "ZORVI.CFG"},
       "zorvi: --new-list goes with the web pages, whose ledger tells what is new; give --html DIR "
       "with it"},
      {{"--html", "files", "--new-days", "0", "ZORVI.CFG"},
       "zorvi: --new-days needs a number of days from 1 to 3650, for example --new-days 14"},
      {{"--html", "files", "--new-days=3651", "ZORVI.CFG"},
       "zorvi: --new-days needs a number of days from 1 to 3650, for example --new-days 14"},
      {{"--html", "files", "--new-days", "1e3", "ZORVI.CFG"},
       "zorvi: --new-days needs a number of days from 1 to 3650, for example --new-days 14"},
      {{"--html", "files", "ZORVI.CFG", "--new-days"},
       "zorvi: --new-days needs a number of days from 1 to 3650, for example --new-days 14"},
      {{"--html", "files", "--new-list", "", "ZORVI.CFG"},
       "zorvi: --new-list needs the DOS path of a list, for example --new-list "
       "C:\\FILES\\NEWFILES"},
      {{"ZORVI.CFG", "--export"},
       "zorvi: --export needs a directory for the exports, for example --export /srv/import"},
      {{"--export=", "ZORVI.CFG"},
       "zorvi: --export needs a directory for the exports, for example --export /srv/import"},
      {{"--export-utf8", "ZORVI.CFG"},
       "zorvi: --export-utf8 changes the exports; give --export DIR with it"},
      {{"--html", "files", "--export-all", "ZORVI.CFG"},
       "zorvi: --export-all changes the exports; give --export DIR with it"},
      {{"--export", "files", "--html-of", "UTILSG"},
       "zorvi: --html-of converts one list without a run; give no configuration file with it"},
      {{"--files", "1=/srv/bbs/files", "ZORVI.CFG"},
       "zorvi: --files needs --check or --report, which show what it finds"},
      {{"--check", "ZORVI.CFG", "--files"},
       "zorvi: --files needs a value, for example --files 1=/srv/bbs/files/utils"},
  };
  for (const Case& c : cases) {
    const Startup startup = PrepareRun(fs_, c.arguments);
    SCOPED_TRACE(c.reason);
    EXPECT_FALSE(startup.run);
    EXPECT_EQ(startup.status, 2);
    EXPECT_EQ(startup.out, "");
    // The whole vector is compared, so an extra line, a missing one or a changed order fails as
    // well as a wrong reason.
    EXPECT_EQ(startup.err, (std::vector<std::string>{c.reason, UsageLines()[0], UsageLines()[1]}));
  }
}

TEST_F(PrepareRunTest, CheckAndReportAreTakenInAnyOrder) {
  struct Case {
    std::vector<std::string> arguments;
    bool check;
    std::string report;
  };
  // In the last row "-" comes before --check and is still accepted, so the rule that ties the two
  // together can only be judged once every argument has been read.
  const Case cases[] = {
      {{"ZORVI.CFG"}, false, ""},
      {{"--check", "ZORVI.CFG"}, true, ""},
      {{"ZORVI.CFG", "--report", "run.json"}, false, "run.json"},
      {{"--report=/var/log/zorvi.json", "ZORVI.CFG"}, false, "/var/log/zorvi.json"},
      {{"--report", "-", "--check", "ZORVI.CFG"}, true, "-"},
  };
  // The fourth row writes its report to /var/log. A report's directory is looked for before the
  // run starts, so without this line that row would end with status 2.
  fs_.AddDirectory("/var/log");
  for (const Case& c : cases) {
    const Startup startup = PrepareRun(fs_, c.arguments);
    SCOPED_TRACE(c.arguments.front());
    ASSERT_TRUE(startup.run) << startup.err.front();
    EXPECT_EQ(startup.line.check, c.check);
    EXPECT_EQ(startup.line.report_path, c.report);
    EXPECT_EQ(startup.line.config_path, "ZORVI.CFG");
  }
}

// The report's directory is found before the run, as a pages directory is;
// a wrong one is status 2, and no report goes there.
TEST_F(PrepareRunTest, AReportInADirectoryThatIsNotThereIsAMistake) {
  struct Case {
    std::string report;
    std::string problem;  // empty when the run starts
  } cases[] = {
      {"-", ""},
      {"run.json", ""},
      {"files/run.json", ""},
      {"/srv/bbs/run.json", ""},
      {"logs/run.json",
       "--report cannot use 'logs/run.json': its directory '/srv/bbs/logs' is not "
       "there"},
      {"ZORVI.CFG/run.json",
       "--report cannot use 'ZORVI.CFG/run.json': its directory '/srv/bbs/ZORVI.CFG' is not a "
       "directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.report);
    const Startup startup = PrepareRun(fs_, {"--check", "--report", c.report, "ZORVI.CFG"});
    EXPECT_EQ(startup.run, c.problem.empty());
    // The fields below describe a refusal, so the rows that start a run have nothing more to
    // compare.
    if (c.problem.empty()) continue;
    EXPECT_EQ(startup.status, 2);
    // This refusal has no usage lines after it, and usage_error holds the same sentence without
    // the "zorvi: " prefix.
    EXPECT_EQ(startup.err, std::vector<std::string>{"zorvi: " + c.problem});
    EXPECT_EQ(startup.usage_error, c.problem);
    EXPECT_EQ(startup.usage_report_path, "");
  }
  // Any other mistake leaves the report path to say so.
  const Startup wrong = PrepareRun(fs_, {"--frobnicate", "--report=run.json", "ZORVI.CFG"});
  EXPECT_EQ(wrong.status, 2);
  EXPECT_EQ(wrong.usage_error, "unknown option '--frobnicate'");
  // The path is kept even though the unknown option stands before --report, so reading goes on
  // past the first mistake far enough to find where the report belongs.
  EXPECT_EQ(wrong.usage_report_path, "run.json");
}

// Each area once, its directory taken as given: whether it is there is the
// check's to say, as for every path a run meets.
TEST_F(PrepareRunTest, FilesGiveAnAreaItsDirectory) {
  // In "--files=12=C:\FILES" the first equals sign ends the option name and the second parts the
  // number from the directory. Unlike the pages' directory, these stay exactly as written: neither
  // a DOS path nor one that does not exist is changed or refused.
  const Startup given =
      PrepareRun(fs_, {"--check", "--files", "2=/srv/bbs/files", "--files=12=C:\\FILES", "--files",
                       "3=/gone", "ZORVI.CFG"});
  ASSERT_TRUE(given.run) << given.err.front();
  EXPECT_EQ(given.line.file_directories,
            (FileDirectories{{2, "/srv/bbs/files"}, {3, "/gone"}, {12, "C:\\FILES"}}));
  // --files is accepted with --report alone, without --check, and a relative directory such as "x"
  // is not looked up.
  EXPECT_TRUE(PrepareRun(fs_, {"--report", "r.json", "--files", "1=x", "ZORVI.CFG"}).run);

  const std::string form =
      "zorvi: --files takes N=DIR, an area number and its directory, for example --files "
      "1=/srv/bbs/files/utils";
  // Each text breaks the N=DIR form in its own way: no equals sign, no number, no directory, a
  // number below or above the range (0 and 1000), or something that is not a plain number (x and
  // -1). All of them get the same answer.
  for (const char* wrong : {"1", "=/srv", "1=", "0=/srv", "x=/srv", "-1=/srv", "1000=/srv"}) {
    SCOPED_TRACE(wrong);
    const Startup startup = PrepareRun(fs_, {"--check", "--files", wrong, "ZORVI.CFG"});
    EXPECT_EQ(startup.status, 2);
    EXPECT_EQ(startup.err, (std::vector<std::string>{form, UsageLines()[0], UsageLines()[1]}));
  }
  // Areas are compared as numbers and not as text: "01" reads as 1, so it repeats the area that
  // "1" has already given.
  const Startup twice =
      PrepareRun(fs_, {"--check", "--files", "1=/a", "--files", "01=/b", "ZORVI.CFG"});
  EXPECT_EQ(twice.err.front(), "zorvi: --files gives area 1 more than once");
}

TEST_F(PrepareRunTest, ADriveThatCannotBeUsedEndsWithStatusTwo) {
  struct Case {
    std::vector<std::string> arguments;
    std::string line;
  };
  // The messages name the absolute path even when the argument was relative: "D:=ZORVI.CFG" is
  // reported as /srv/bbs/ZORVI.CFG. In the third row C: is taken by /srv/cdrom, so the current
  // directory /srv/bbs has no drive letter left to stand on. With no --drive at all the same start
  // is accepted. The last row shows that --check does not excuse a missing export directory.
  const Case cases[] = {
      {{"--drive", "D:=/srv/none", "ZORVI.CFG"},
       "zorvi: drive D: cannot be '/srv/none': no such file"},
      {{"--drive", "D:=ZORVI.CFG", "ZORVI.CFG"},
       "zorvi: drive D: cannot be '/srv/bbs/ZORVI.CFG': a part of the path is not a directory"},
      // C: mapped away from the directory the run starts in.
      {{"--drive", "C:=/srv/cdrom", "ZORVI.CFG"},
       "zorvi: the current directory /srv/bbs lies on no drive, and drive C: is mapped "
       "elsewhere; run from inside a drive's directory or map one with --drive X:=DIR"},
      // The pages' directory must be there: a mistyped one is not made.
      {{"--html", "/srv/www", "ZORVI.CFG"}, "zorvi: --html cannot use '/srv/www': no such file"},
      {{"--html", "ZORVI.CFG", "ZORVI.CFG"},
       "zorvi: --html cannot use '/srv/bbs/ZORVI.CFG': a part of the path is not a directory"},
      {{"--export", "/srv/import", "--check", "ZORVI.CFG"},
       "zorvi: --export cannot use '/srv/import': no such file"},
  };
  for (const Case& c : cases) {
    const Startup startup = PrepareRun(fs_, c.arguments);
    EXPECT_FALSE(startup.run);
    EXPECT_EQ(startup.status, 2);
    // One line and no usage text, because the arguments are well formed and only the directories
    // are at fault.
    EXPECT_EQ(startup.err, std::vector<std::string>{c.line});
  }
}

TEST_F(PrepareRunTest, WebPagesWithARunOrOnePageWithout) {
  Startup startup = PrepareRun(fs_, {"--html", "files", "ZORVI.CFG"});
  EXPECT_TRUE(startup.run);
  // The relative name is stored as an absolute path, while the next case, already absolute, is
  // stored unchanged.
  EXPECT_EQ(startup.line.html_directory, "/srv/bbs/files");
  startup = PrepareRun(fs_, {"--html=/srv/cdrom", "ZORVI.CFG"});
  EXPECT_TRUE(startup.run);
  EXPECT_EQ(startup.line.html_directory, "/srv/cdrom");
  // One page needs no configuration and no drive; the list is opened later.
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"--html-of", "NONE/UTILSG"},
        {"--html-of=NONE/UTILSG"},
        {"--drive", "D:=/srv/none", "--html-of", "NONE/UTILSG"}}) {
    startup = PrepareRun(fs_, arguments);
    // A false run is not a failure here: page_of is set and err is empty. A caller has to look at
    // page_of before it takes a false run as the end of the process.
    EXPECT_FALSE(startup.run);
    EXPECT_TRUE(startup.page_of);
    // The list's path is kept as typed, not joined to the current directory. NONE does not exist
    // on this board, and the same goes for the drive directory /srv/none in the last case, which a
    // run would have refused.
    EXPECT_EQ(startup.line.html_of, "NONE/UTILSG");
    EXPECT_TRUE(startup.err.empty());
  }
}

TEST_F(PrepareRunTest, WhatIsNewGoesWithThePages) {
  Startup startup = PrepareRun(
      fs_, {"--html", "files", "--new-days=30", "--base-url", "https://bbs.example.org/files/",
            "--new-list", "C:\\FILES\\NEWFILES", "ZORVI.CFG"});
  ASSERT_TRUE(startup.run) << startup.err.front();
  EXPECT_EQ(startup.line.new_days, 30);
  EXPECT_EQ(startup.line.base_url, "https://bbs.example.org/files/");
  EXPECT_EQ(startup.line.new_list, "C:\\FILES\\NEWFILES");
  // Without the options the window is 14 days, and the address and the list path are empty.
  startup = PrepareRun(fs_, {"--html", "files", "ZORVI.CFG"});
  EXPECT_EQ(startup.line.new_days, 14);
  EXPECT_EQ(startup.line.base_url, "");
  EXPECT_EQ(startup.line.new_list, "");
}

// The address goes into the feed's links as it is given: only an http or
// https address of characters that need no quoting may, so that no address
// can leave its attribute or run as a script in a feed reader.
TEST(WebAddressTest, OnlyPlainHttpAddresses) {
  struct Case {
    const char* url;
    bool taken;
  };
  const Case cases[] = {
      {"https://bbs.example.org/files", true},
      {"http://10.0.0.2:8080/~sysop/files/", true},
      {"HTTPS://BBS.EXAMPLE.ORG", true},
      {"https://bbs.example.org/a%20b?x=1&y=2#top", true},
      {"", false},
      {"bbs.example.org/files", false},
      {"ftp://bbs.example.org/files", false},
      {"javascript:alert(1)", false},
      {"https://", false},
      {"https:///files", false},
      {"https:/bbs.example.org", false},
      {"https://bbs.example.org/\"><script>", false},
      {"https://bbs.example.org/a b", false},
      {"https://bbs.example.org/<x>", false},
      {"https://bbs.example.org/'x'", false},
      {"https://bbs.example.org/\x7F"
       "x",
       false},
      {"https://b\xC3\xBC"
       "cher.example/",
       false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsWebAddress(c.url), c.taken) << c.url;
  // And the command line says so.
  MemoryFileSystem fs;
  // The fixture is not used by this plain TEST, so the pages' directory is made here. With it in
  // place the address is the only thing wrong with the command line.
  fs.AddDirectory("/srv/bbs/files");
  fs.SetCurrentDirectory("/srv/bbs");
  const Startup startup =
      PrepareRun(fs, {"--html", "files", "--base-url", "javascript:alert(1)", "ZORVI.CFG"});
  EXPECT_EQ(startup.status, 2);
  EXPECT_EQ(startup.err.front(),
            "zorvi: --base-url needs the http or https address of the pages, for example "
            "--base-url https://bbs.example.org/files");
}

TEST_F(PrepareRunTest, ExportsWithARunOrACheck) {
  struct Case {
    std::vector<std::string> arguments;
    std::string directory;  // made absolute
    bool utf8;
    bool all;
  };
  // The third row gives --export-all ahead of --export, so what depends on --export is checked
  // after the whole line has been read and not as each option is met.
  const Case cases[] = {
      {{"--export", "files", "ZORVI.CFG"}, "/srv/bbs/files", false, false},
      {{"--check", "--export=/srv/cdrom", "--export-utf8", "ZORVI.CFG"}, "/srv/cdrom", true, false},
      {{"--export-all", "ZORVI.CFG", "--export", "files", "--export-utf8"},
       "/srv/bbs/files",
       true,
       true},
  };
  for (const Case& c : cases) {
    const Startup startup = PrepareRun(fs_, c.arguments);
    SCOPED_TRACE(c.arguments.front());
    ASSERT_TRUE(startup.run) << startup.err.front();
    EXPECT_EQ(startup.line.export_directory, c.directory);
    EXPECT_EQ(startup.line.export_utf8, c.utf8);
    EXPECT_EQ(startup.line.export_all, c.all);
  }
}

TEST_F(PrepareRunTest, HelpAndVersionGoToStandardOutputWithStatusZero) {
  // The last list shows that --help wins over a configuration given with it: no run starts and the
  // help is still what comes out.
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"--help"}, {"-h"}, {"--version"}, {"--help", "ZORVI.CFG"}}) {
    const Startup startup = PrepareRun(fs_, arguments);
    EXPECT_FALSE(startup.run);
    EXPECT_EQ(startup.status, 0);
    EXPECT_TRUE(startup.err.empty());
    // The expected text is picked by the first argument, so a new case here must put its deciding
    // option first.
    EXPECT_EQ(startup.out, arguments.front() == "--version" ? VersionText() : HelpText());
  }
  // A mistake beside --help still counts.
  EXPECT_EQ(PrepareRun(fs_, {"--help", "--frobnicate"}).status, 2);
}

// Windows tools give their help for "/?"; elsewhere it is a path like any.
TEST(ParseCommandLineTest, SlashQuestionMarkIsTheHelpOnWindowsOnly) {
  for (const char* asking : {"/?", "/help"}) {
    EXPECT_TRUE(ParseCommandLine({asking}, true).help) << asking;
    // The second argument says whether Windows rules apply, so both behaviours are tested on
    // whichever platform the test is built for.
    const CommandLine posix = ParseCommandLine({asking}, false);
    EXPECT_FALSE(posix.help) << asking;
    EXPECT_EQ(posix.config_path, asking);
  }
  // After "--" it is the configuration on Windows too.
  EXPECT_EQ(ParseCommandLine({"--", "/?"}, true).config_path, "/?");
  // The two help texts must differ, and the line below pins one sentence that belongs to the
  // Windows text.
  EXPECT_NE(HelpText(true), HelpText(false));
  EXPECT_NE(HelpText(true).find("the Windows drive of that letter"), std::string::npos);
}

}  // namespace
}  // namespace zorvi
