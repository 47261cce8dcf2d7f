// The layering check on small source trees: what it lets through and what it
// refuses.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "testing/temp_dir.h"

namespace zorvi {
namespace {

// Runs tools/check-layering on a tree of files (path below src/ -> text) and
// gives its exit status.
int CheckLayering(const std::map<std::string, std::string>& files) {
  // Each call builds its tree in a directory of its own, so files of one case do not show up in
  // the next.
  TempDir dir;
  for (const auto& [path, text] : files) {
    const std::filesystem::path full = std::filesystem::path(dir.path()) / "src" / path;
    std::filesystem::create_directories(full.parent_path());
    // The temporary stream is closed at the end of this statement, so the text is in the file
    // before the script starts.
    std::ofstream(full) << text;
  }
  const std::string command =
      std::string(ZORVI_SOURCE_DIR) + "/tools/check-layering '" + dir.path() + "' 2>/dev/null";
  const int status = std::system(command.c_str());
  // A shell that did not exit normally gives -1, which matches neither the 0 nor the 1 the test
  // expects.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(CheckLayeringTest, PassesTheLayersAndRefusesEachBreach) {
  const std::map<std::string, std::string> layered = {
      {"main.cc", "#include \"driver/run.h\"\n#include \"host/host.h\"\n"},
      {"host/host.h", "#include \"env/file_system.h\"\n"},
      {"driver/run.h", "#include \"dosfs/channels.h\"\n#include <string>\n"},
      {"dosfs/channels.h", "#include \"env/file_system.h\"\n"},
      {"env/file_system.h", "#include <system_error>\n"},
      {"support/values.h", "#include \"env/error.h\"\n"},
      {"screen/console.h", "#include \"env/display.h\"\n#include \"support/values.h\"\n"},
      {"host/posix_file_system.h",
       "#include \"env/file_system.h\"\n#include \"host/posix_util.h\"\n"},
      {"host/posix_util.h", ""},
  };
  // The untouched tree has to pass first; otherwise a 1 further down could come from the base and
  // not from the breach.
  EXPECT_EQ(CheckLayering(layered), 0);

  struct Case {
    const char* name;
    std::string file;
    std::string text;
  };
  // Each case changes one file of the layered tree. The first closes a loop through files that
  // stay as they are: env/file_system.h includes driver/run.h, which includes dosfs/channels.h,
  // which includes env/file_system.h again.
  const Case breaches[] = {
      {"a folder loop", "env/file_system.h", "#include \"driver/run.h\"\n"},
      {"a loop below env", "dosfs/channels.h",
       "#include \"env/file_system.h\"\n#include \"driver/run.h\"\n"},
      {"host/ outside main.cc", "dosfs/channels.h", "#include \"host/host.h\"\n"},
      {"main.cc past the host's one header", "main.cc",
       "#include \"host/host.h\"\n#include \"host/posix_file_system.h\"\n"},
      {"a host file of no platform's name", "host/signals.cc", ""},
      {"host/ including the board's code", "host/posix_util.h", "#include \"dosfs/channels.h\"\n"},
      {"env/ including another folder", "env/file_system.h", "#include \"screen/console.h\"\n"},
      {"support/ on the board's files", "support/values.h", "#include \"dosfs/channels.h\"\n"},
      {"screen/ on the board's files", "screen/console.h", "#include \"dosfs/channels.h\"\n"},
  };
  for (const Case& c : breaches) {
    std::map<std::string, std::string> files = layered;
    // Assignment replaces the file's whole text, so the old includes are gone unless the case
    // repeats them. host/signals.cc is the one path that the base tree lacks and that is added
    // here.
    files[c.file] = c.text;
    // Exactly 1 is asked for, not just a failure: a script the shell cannot find ends with 127 and
    // must not pass as a refusal.
    EXPECT_EQ(CheckLayering(files), 1) << c.name;
  }
}

}  // namespace
}  // namespace zorvi
