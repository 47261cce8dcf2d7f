// The Debian package that tools/make-deb makes of the build (`make deb` does
// the same from a build with Debian's hardening flags): exactly the intended
// files, the fields a package needs, a program that runs once unpacked, and
// no complaint from lintian.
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

// Makes the package in scratch and gives its path; empty when it failed.
std::string MakePackage(const TempDir& scratch) {
  const ShellResult made = RunShell(ShellQuote(ZORVI_SOURCE_DIR "/tools/make-deb") + " " +
                                    ShellQuote(ZORVI_BUILD_DIR) + " " + ShellQuote(scratch.path()));
  // EXPECT and not ASSERT: gtest's ASSERT macros return without a value, so they do not compile in
  // a function that returns a string. A failure is recorded here, and the caller stops on the
  // empty path.
  EXPECT_EQ(made.status, 0) << made.output;
  const std::string arch = RunShell("dpkg --print-architecture").output;
  // dpkg ends its answer with a line end, which has to go before the name is built: "amd64\n"
  // gives zorvi_2.1_amd64.deb. The version is written out here and again in the checks of
  // --version and of the Version field, so a new version changes them together.
  const std::string deb = scratch.Path("zorvi_2.1_" + arch.substr(0, arch.find('\n')) + ".deb");
  // The output must be the path and its line end and nothing more, so an extra message fails the
  // test too.
  EXPECT_EQ(made.output, deb + "\n");
  // The exit status alone decides: a wrong name in the output is a recorded failure, but the path
  // is still returned and the test goes on with it.
  return made.status == 0 ? deb : "";
}

bool DpkgToolsMissing() {
  return !CommandInstalled("dpkg-deb") || !CommandInstalled("dpkg-shlibdeps") ||
         !CommandInstalled("dpkg-parsechangelog");
}

const char kNoDpkgTools[] =
    "dpkg-deb, dpkg-shlibdeps or dpkg-parsechangelog is missing (tools/install-deps package "
    "installs dpkg-dev), so no package is made";

TEST(DebianPackageTest, HoldsExactlyTheIntendedFilesAndItsProgramRuns) {
  // GTEST_SKIP returns from the test body, so it has to stand in the test itself and not in a
  // helper.
  if (DpkgToolsMissing()) GTEST_SKIP() << kNoDpkgTools;
  TempDir scratch;
  const std::string deb = MakePackage(scratch);
  ASSERT_FALSE(deb.empty());

  // dpkg-deb -c: every file with its mode and owner.
  const ShellResult listed = RunShell("dpkg-deb -c " + ShellQuote(deb));
  ASSERT_EQ(listed.status, 0) << listed.output;
  std::vector<std::string> files;
  std::istringstream lines(listed.output);
  for (std::string line; std::getline(lines, line);) {
    // The mode column begins with the type, as in drwxr-xr-x. Directories are left out, so the
    // list below names just what lies in them.
    if (line[0] == 'd') continue;
    std::istringstream fields(line);
    std::string mode, owner, size, date, time, path;
    // Size, date and time are read to get past them to the path, and are not compared, since they
    // may change with each build.
    fields >> mode >> owner >> size >> date >> time >> path;
    files.push_back(mode + " " + owner + " " + path);
  }
  const std::string doc = "-rw-r--r-- root/root ./usr/share/doc/zorvi/";
  // Vectors compare in order, so the archive's own order counts as well as its names: README.md
  // stands before changelog.gz because capitals sort first in byte order. A file added to the
  // package needs its line at the right place here.
  EXPECT_EQ(files, (std::vector<std::string>{
                       "-rw-r--r-- root/root ./lib/systemd/system/zorvi@.service",
                       "-rw-r--r-- root/root ./lib/systemd/system/zorvi@.timer",
                       "-rwxr-xr-x root/root ./usr/bin/zorvi",
                       doc + "README.md",
                       doc + "changelog.gz",
                       doc + "copyright",
                       doc + "examples/board.conf",
                       doc + "examples/cron.d/zorvi",
                       doc + "export.md",
                       doc + "formats.md",
                       doc + "report.md",
                       "-rw-r--r-- root/root ./usr/share/man/man1/zorvi.1.gz",
                   }))
      << listed.output;

  // Unpacked, as dpkg would install it: the files are the clone's.
  const std::string root = scratch.Path("root");
  // -x unpacks the files without installing the package, so it needs no root and leaves dpkg's
  // database alone.
  ASSERT_EQ(RunShell("dpkg-deb -x " + ShellQuote(deb) + " " + ShellQuote(root)).status, 0);
  struct Same {
    std::string installed;
    std::string source;
  };
  // The installed paths begin with a slash because they are appended to root; the sources are
  // relative to the source directory. The program and the two .gz files are not in this table and
  // are checked after it.
  const std::vector<Same> same = {
      {"/lib/systemd/system/zorvi@.service", "packaging/systemd/zorvi@.service"},
      {"/lib/systemd/system/zorvi@.timer", "packaging/systemd/zorvi@.timer"},
      {"/usr/share/doc/zorvi/README.md", "README.md"},
      {"/usr/share/doc/zorvi/copyright", "packaging/debian/copyright"},
      {"/usr/share/doc/zorvi/examples/board.conf", "examples/etc/zorvi/board.conf"},
      {"/usr/share/doc/zorvi/examples/cron.d/zorvi", "examples/etc/cron.d/zorvi"},
      {"/usr/share/doc/zorvi/formats.md", "docs/formats.md"},
      {"/usr/share/doc/zorvi/report.md", "docs/report.md"},
      {"/usr/share/doc/zorvi/export.md", "docs/export.md"},
  };
  for (const Same& file : same) {
    EXPECT_EQ(ReadFileBytes(root + file.installed),
              ReadFileBytes(ZORVI_SOURCE_DIR "/" + file.source))
        << file.installed;
  }
  // The unpacked text is compared, as the bytes of a .gz also depend on how it was compressed.
  EXPECT_EQ(RunShell("gzip -dc " + ShellQuote(root + "/usr/share/man/man1/zorvi.1.gz")).output,
            ReadFileBytes(ZORVI_SOURCE_DIR "/docs/zorvi.1"));
  EXPECT_EQ(RunShell("gzip -dc " + ShellQuote(root + "/usr/share/doc/zorvi/changelog.gz")).output,
            ReadFileBytes(ZORVI_SOURCE_DIR "/packaging/debian/changelog"));

  const std::string program = root + "/usr/bin/zorvi";
  EXPECT_EQ(RunShell(ShellQuote(program) + " --version").output, "zorvi 2.1\n");
  EXPECT_TRUE(IsStripped(program));
  BoardDir board;
  // The run writes into the board's directory, so it gets a copy and the source tree stays as it
  // is.
  std::filesystem::copy(ZORVI_SOURCE_DIR "/examples/board", board.root(),
                        std::filesystem::copy_options::recursive);
  // With /dev/null as input, a read meets the end of file at once and cannot wait for a key.
  const ShellResult run = RunShell("cd " + ShellQuote(board.root().string()) + " && " +
                                   ShellQuote(program) + " ZORVI.CFG </dev/null");
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_TRUE(board.Exists("Files/Utils/UTILS.BAK"));
}

// The fields a package manager and a sysop read: the version of the
// program, the libraries it links as dependencies, the section.
TEST(DebianPackageTest, NamesItsVersionSectionAndTheLibrariesItLinks) {
  if (DpkgToolsMissing()) GTEST_SKIP() << kNoDpkgTools;
  TempDir scratch;
  const std::string deb = MakePackage(scratch);
  ASSERT_FALSE(deb.empty());
  // Cutting at the first line end also reduces a Description of several lines to its first, the
  // short summary, so the search for "bulletin-board" below does not see the long text.
  const auto field = [&](const std::string& name) {
    const std::string value = RunShell("dpkg-deb -f " + ShellQuote(deb) + " " + name).output;
    return value.substr(0, value.find('\n'));
  };
  EXPECT_EQ(field("Package"), "zorvi");
  EXPECT_EQ(field("Version"), "2.1");
  EXPECT_EQ(field("Section"), "utils");
  EXPECT_EQ(field("Priority"), "optional");
  const std::string depends = field("Depends");
  // For libc6 the text runs into the version bound, so a dependency without a minimum version
  // fails; the other three are looked for by name alone.
  for (const std::string package : {"libc6 (>= ", "libncursesw6", "libtinfo6", "libstdc++6"}) {
    EXPECT_NE(depends.find(package), std::string::npos) << package << " missing in " << depends;
  }
  EXPECT_NE(field("Description").find("bulletin-board"), std::string::npos);
}

TEST(DebianPackageTest, LintianFindsNoErrorAndNoWarning) {
  if (DpkgToolsMissing()) GTEST_SKIP() << kNoDpkgTools;
  // Asked apart from the dpkg tools, so that a machine without lintian still runs the other two
  // tests.
  if (!CommandInstalled("lintian")) {
    GTEST_SKIP() << "lintian is not installed (tools/install-deps package installs it), so the "
                    "package is not checked";
  }
  TempDir scratch;
  const std::string deb = MakePackage(scratch);
  ASSERT_FALSE(deb.empty());
  // --fail-on makes a warning, too, end lintian with a nonzero status.
  const ShellResult lintian = RunShell("lintian --fail-on error,warning " + ShellQuote(deb));
  EXPECT_EQ(lintian.status, 0) << lintian.output;
  // Lintian begins a finding's line with its severity letter, E for an error and W for a warning.
  // Lesser ones, such as I, pass.
  EXPECT_EQ(lintian.output.find("E: "), std::string::npos) << lintian.output;
  EXPECT_EQ(lintian.output.find("W: "), std::string::npos) << lintian.output;
}

}  // namespace
}  // namespace zorvi
