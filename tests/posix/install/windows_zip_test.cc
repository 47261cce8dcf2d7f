// The zip for Windows that tools/make-windows-zip makes of an installed
// Windows build (`make windows-zip`): it holds what the README says, the
// manual page as HTML, and the Task Scheduler task in the UTF-16 that
// schtasks /XML reads. Made here from this build's installed files, with a
// stand-in for zorvi.exe.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "testing/board_dir.h"
#include "testing/shell.h"
#include "testing/temp_dir.h"

namespace zorvi {
namespace {

// The files the README's "The zip" names, in its order: the lines of its
// indented block that begin with zorvi/.
std::vector<std::string> ZipFilesOfTheReadme() {
  const std::string readme = ReadFileBytes(ZORVI_SOURCE_DIR "/README.md");
  const std::size_t section = readme.find("\n### The zip\n");
  if (section == std::string::npos) return {};
  std::istringstream lines(readme.substr(section + 1, readme.find("\n#", section + 1) - section));
  std::vector<std::string> files;
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("    zorvi/", 0) == 0) files.push_back(line.substr(4, line.find(' ', 4) - 4));
  }
  return files;
}

TEST(WindowsZipTest, HoldsWhatTheReadmeSaysWithTheTaskInUtf16) {
  for (const std::string tool : {"zip", "unzip", "mandoc", "iconv", "python3"}) {
    if (!CommandInstalled(tool)) {
      GTEST_SKIP() << tool << " is not installed (tools/install-deps package installs it), so "
                   << "no zip is made";
    }
  }
  TempDir scratch;
  const ShellResult install = InstallBuild(scratch.Path("root"), "/zorvi");
  ASSERT_EQ(install.status, 0) << install.output;
  const std::string stage = scratch.Path("root/zorvi");
  scratch.Write("root/zorvi/bin/zorvi.exe", "MZ a stand-in for zorvi.exe");
  const std::string zip = scratch.Path("out/zorvi-windows.zip");
  const ShellResult made = RunShell(ShellQuote(ZORVI_SOURCE_DIR "/tools/make-windows-zip") + " " +
                                    ShellQuote(stage) + " " + ShellQuote(zip));
  ASSERT_EQ(made.status, 0) << made.output;
  EXPECT_EQ(made.output, zip + "\n");

  const std::vector<std::string> readme = ZipFilesOfTheReadme();
  ASSERT_FALSE(readme.empty()) << "the README has no list under \"### The zip\"";
  std::vector<std::string> zipped;
  std::istringstream names(RunShell("unzip -Z1 " + ShellQuote(zip)).output);
  for (std::string name; std::getline(names, name);) zipped.push_back(name);
  EXPECT_EQ(zipped, readme);

  const auto unzipped = [&](const std::string& name) {
    return RunShell("unzip -p " + ShellQuote(zip) + " " + ShellQuote(name)).output;
  };
  EXPECT_EQ(unzipped("zorvi/zorvi.exe"), "MZ a stand-in for zorvi.exe");
  EXPECT_EQ(unzipped("zorvi/formats.md"), ReadFileBytes(ZORVI_SOURCE_DIR "/docs/formats.md"));
  const std::string html = unzipped("zorvi/zorvi.html");
  EXPECT_NE(html.find("<title>ZORVI(1)</title>"), std::string::npos) << html;
  EXPECT_NE(html.find("<b>--html-of</b>"), std::string::npos) << html;

  // The task: UTF-16 with its byte-order mark and CR LF, declared so, and
  // otherwise the example's text.
  const std::string task = unzipped("zorvi/zorvi-task.xml");
  ASSERT_GE(task.size(), 2u);
  EXPECT_EQ(task.substr(0, 2), "\xff\xfe");
  scratch.Write("task.xml", task);
  const std::string text =
      RunShell("iconv -f UTF-16 -t UTF-8 " + ShellQuote(scratch.Path("task.xml"))).output;
  const std::string example = ReadFileBytes(ZORVI_SOURCE_DIR "/examples/windows/zorvi-task.xml");
  EXPECT_EQ(text, ReplaceAll(ReplaceAll(example, "encoding=\"UTF-8\"", "encoding=\"UTF-16\""), "\n",
                             "\r\n"));
  const ShellResult parsed =
      RunShell("python3 -c 'import sys, xml.etree.ElementTree as tree; tree.parse(sys.argv[1])' " +
               ShellQuote(scratch.Path("task.xml")));
  EXPECT_EQ(parsed.status, 0) << parsed.output;
}

}  // namespace
}  // namespace zorvi
