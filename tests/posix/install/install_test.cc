// Installing: `cmake --install --strip` and `make install` put the stripped
// program, its manual page and its documentation under the prefix (by
// default /usr/local), below DESTDIR; `make demo` builds the program alone;
// `make dist` makes the source tarball of the last commit.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "testing/board_dir.h"
#include "testing/shell.h"
#include "testing/temp_dir.h"

namespace zorvi {
namespace {

bool IsExecutable(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & S_IXUSR) != 0;
}

// A make started by the tests must not join the jobserver of a make above.
const std::string kMake =
    "env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL make -s -C " + ShellQuote(ZORVI_SOURCE_DIR);

TEST(InstallTest, PutsTheProgramItsManualPageAndItsDocsUnderThePrefixBelowDestdir) {
  TempDir scratch;
  const std::string build = ShellQuote(ZORVI_BUILD_DIR);
  // Nor build again (-o all): other tests run the binary meanwhile.
  const std::string make = kMake + " -o all install BUILD=" + build;
  struct Case {
    std::string name;
    std::string command;  // run with DESTDIR in its environment
    std::string prefix;
  };
  const std::vector<Case> cases = {
      {"cmake", "cmake --install " + build + " --prefix /usr/local --strip", "/usr/local"},
      {"make", make, "/usr/local"},
      {"make-prefix", make + " PREFIX=/opt/zorvi", "/opt/zorvi"},
  };
  for (const Case& c : cases) {
    const std::string destdir = scratch.Path(c.name);
    const ShellResult run = RunShell("DESTDIR=" + ShellQuote(destdir) + " " + c.command);
    ASSERT_EQ(run.status, 0) << c.command << "\n" << run.output;
    const std::string root = destdir + c.prefix;
    const std::string program = root + "/bin/zorvi";
    EXPECT_TRUE(IsExecutable(program)) << c.name << ": no " << program << "\n" << run.output;
    EXPECT_EQ(RunShell(ShellQuote(program) + " --version").output, "zorvi 2.1\n") << c.name;
    // Installed without its debug information (17 MB with it, under 1 MB
    // without).
    EXPECT_TRUE(IsStripped(program)) << c.name << ": " << program << " is not stripped";
    EXPECT_EQ(ReadFileBytes(root + "/share/man/man1/zorvi.1"),
              ReadFileBytes(ZORVI_SOURCE_DIR "/docs/zorvi.1"))
        << c.name;
    for (const std::string doc :
         {"README.md", "docs/formats.md", "docs/report.md", "docs/export.md"}) {
      const std::string name = std::filesystem::path(doc).filename().string();
      EXPECT_EQ(ReadFileBytes(root + "/share/doc/zorvi/" + name),
                ReadFileBytes(ZORVI_SOURCE_DIR "/" + doc))
          << c.name << ": " << doc;
    }
    // Nothing else is installed, and nothing outside the prefix.
    EXPECT_EQ(FilesBelow(destdir), (std::vector<std::string>{
                                       c.prefix + "/bin/zorvi",
                                       c.prefix + "/share/doc/zorvi/README.md",
                                       c.prefix + "/share/doc/zorvi/export.md",
                                       c.prefix + "/share/doc/zorvi/formats.md",
                                       c.prefix + "/share/doc/zorvi/report.md",
                                       c.prefix + "/share/man/man1/zorvi.1",
                                   }))
        << c.name;
  }
}

// `make demo` builds the program, not the whole test suite: run with a
// cmake on the PATH that only notes what it is asked, in a build folder whose
// zorvi is the real one, the demo runs and nothing but zorvi is built.
TEST(InstallTest, MakeDemoBuildsOnlyTheProgram) {
  TempDir scratch;
  scratch.MakeDir("bin");
  scratch.Write("bin/cmake", "#!/bin/sh\necho \"$*\" >>\"$(dirname \"$0\")/../cmake.log\"\n");
  std::filesystem::permissions(scratch.Path("bin/cmake"), std::filesystem::perms::owner_exec,
                               std::filesystem::perm_options::add);
  scratch.MakeDir("build");
  scratch.Write("build/CMakeCache.txt", "");
  std::filesystem::create_symlink(ZORVI_BINARY, scratch.Path("build/zorvi"));
  const ShellResult demo =
      RunShell("PATH=" + ShellQuote(scratch.Path("bin")) + ":\"$PATH\" " + kMake +
               " demo JOBS=2 BUILD=" + ShellQuote(scratch.Path("build")));
  EXPECT_EQ(demo.status, 0) << demo.output;
  EXPECT_NE(demo.output.find("zorvi ended with exit status 0"), std::string::npos) << demo.output;
  EXPECT_EQ(ReadFileBytes(scratch.Path("cmake.log")),
            "--build " + scratch.Path("build") + " --target zorvi -j 2\n");
}

// `make dist`: a tarball named with the version, holding every file of the
// last commit under one folder zorvi-VERSION (CI unpacks it elsewhere and
// runs `make test` there).
TEST(InstallTest, MakeDistPacksTheLastCommitUnderTheVersionedFolder) {
  if (!std::filesystem::exists(ZORVI_SOURCE_DIR "/.git")) {
    GTEST_SKIP() << "the source is not a git clone (an unpacked tarball), so there is no commit "
                    "to pack";
  }
  TempDir scratch;
  const ShellResult dist = RunShell(kMake + " dist BUILD=" + ShellQuote(scratch.path()));
  ASSERT_EQ(dist.status, 0) << dist.output;
  const std::string tarball = scratch.Path("zorvi-2.1.tar.gz");
  EXPECT_NE(dist.output.find(tarball), std::string::npos) << dist.output;
  const std::string sorted = " | grep -v '/$' | LC_ALL=C sort";
  const ShellResult packed = RunShell("tar -tzf " + ShellQuote(tarball) + sorted);
  const ShellResult committed =
      RunShell("git -C " + ShellQuote(ZORVI_SOURCE_DIR) +
               " ls-tree -r --name-only HEAD | sed 's|^|zorvi-2.1/|'" + sorted);
  ASSERT_EQ(committed.status, 0) << committed.output;
  EXPECT_NE(committed.output.find("zorvi-2.1/CMakeLists.txt\n"), std::string::npos);
  EXPECT_EQ(packed.output, committed.output);
}

}  // namespace
}  // namespace zorvi
