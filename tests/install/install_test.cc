// Installing: `cmake --install` and `make install` put the program and its
// manual page under the prefix (by default /usr/local), below DESTDIR.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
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

TEST(InstallTest, PutsTheProgramAndTheManualPageUnderThePrefixBelowDestdir) {
  TempDir scratch;
  const std::string source = ShellQuote(ZORVI_SOURCE_DIR);
  const std::string build = ShellQuote(ZORVI_BUILD_DIR);
  // A make started by the tests must not join the jobserver of a make above,
  // nor build again (-o all): other tests run the binary meanwhile.
  const std::string make = "env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL make -s -o all -C " + source +
                           " install BUILD=" + build;
  struct Case {
    std::string name;
    std::string command;  // run with DESTDIR in its environment
    std::string prefix;
  };
  const std::vector<Case> cases = {
      {"cmake", "cmake --install " + build + " --prefix /usr/local", "/usr/local"},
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
    EXPECT_EQ(ReadFileBytes(root + "/share/man/man1/zorvi.1"),
              ReadFileBytes(ZORVI_SOURCE_DIR "/docs/zorvi.1"))
        << c.name;
    // Nothing else is installed, and nothing outside the prefix.
    std::vector<std::string> installed;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(destdir)) {
      if (!entry.is_directory()) installed.push_back(entry.path().string().substr(destdir.size()));
    }
    std::sort(installed.begin(), installed.end());
    EXPECT_EQ(installed, (std::vector<std::string>{c.prefix + "/bin/zorvi",
                                                   c.prefix + "/share/man/man1/zorvi.1"}))
        << c.name;
  }
}

}  // namespace
}  // namespace zorvi
