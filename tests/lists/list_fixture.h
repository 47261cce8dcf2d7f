// A small board in memory for the regeneration phases: drive C: is /board,
// the current directory C:\BBS, and the verbs run the phases of one list the
// way the run does.
#ifndef ZORVI_TESTS_LISTS_LIST_FIXTURE_H_
#define ZORVI_TESTS_LISTS_LIST_FIXTURE_H_

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "dosfs/channels.h"
#include "dosfs/dos_paths.h"
#include "lists/backup.h"
#include "lists/body.h"
#include "lists/header.h"
#include "lists/totals.h"
#include "screen/console.h"
#include "support/clock_text.h"
#include "testing/board_bytes.h"
#include "testing/faulty_file_system.h"
#include "testing/fixed_clock.h"
#include "testing/memory_file_system.h"

namespace zorvi {

inline constexpr char kCaptionColour[] = "\x1B[37;40m";
inline constexpr char kRuleColour[] = "\x1B[32;40m";

// What one regeneration did.
struct Regenerated {
  Backup backup;
  BackupVerdict verdict;
  ListTotals totals;
  std::string plain;   // the list's bytes afterwards
  std::string colour;  // the colour list's bytes, "<missing>" when there is none
};

// Lines ended by CR LF.
inline std::string CrLf(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += line + "\r\n";
  return out;
}

class ListFixture : public ::testing::Test {
 protected:
  ListFixture() {
    fs_.AddDirectory("/board/BBS");
    fs_.SetCurrentDirectory("/board/BBS");
    paths_ = std::make_unique<DosPaths>(faulty_, DriveMap{{'C', "/board"}});
    channels_ = std::make_unique<Channels>(*paths_, nullptr);
  }

  // Puts bytes at C:\BBS\<name>.
  void AddList(const std::string& bytes, const std::string& name = "LIST") {
    fs_.AddFile("/board/BBS/" + name, bytes, FileTime{683000000, 0});
  }
  std::string Contents(const std::string& name) {
    return fs_.Exists("/board/BBS/" + name) ? fs_.Contents("/board/BBS/" + name) : "<missing>";
  }

  // The four phases for C:\BBS\<name>, as the run drives them: a failed
  // backup or a refusing verdict leaves the list alone.
  Regenerated RegenerateExisting(const std::string& name = "LIST") {
    Regenerated result;
    const std::string list_path = "C:\\BBS\\" + name;
    result.backup = BackupList(*paths_, console_, list_path);
    if (result.backup.made()) {
      result.verdict = CountTotals(*channels_, console_, result.backup.path, result.totals);
      if (result.verdict.rewrite()) {
        const ListOutputs outputs =
            WriteHeaderBlock(*channels_, clock_, site_name_, description_, list_path, result.totals,
                             kCaptionColour, kRuleColour);
        RewriteBody(*channels_, console_, outputs, result.backup.path);
      }
    }
    result.plain = Contents(name);
    result.colour = Contents(name + "G");
    return result;
  }
  Regenerated Regenerate(const std::string& bytes, const std::string& name = "LIST") {
    AddList(bytes, name);
    return RegenerateExisting(name);
  }

  // The header the plain list must start with for these totals.
  std::string PlainHeader(const ListTotals& totals) {
    const LocalTime now = clock_.Now();
    const std::string date = DateText(now);
    const std::string time = TimeText(now);
    const HeaderBlock lines = PlainHeaderLines({site_name_, description_, totals, date, time});
    return CrLf(std::vector<std::string>(lines.begin(), lines.end()));
  }
  std::string ColourHeader(const ListTotals& totals) {
    const LocalTime now = clock_.Now();
    const std::string date = DateText(now);
    const std::string time = TimeText(now);
    const HeaderBlock lines = ColourHeaderLines({site_name_, description_, totals, date, time},
                                                kCaptionColour, kRuleColour);
    return CrLf(std::vector<std::string>(lines.begin(), lines.end()));
  }

  MemoryFileSystem fs_;
  // Where a test breaks calls (no space left).
  FaultyFileSystem faulty_{fs_};
  std::unique_ptr<DosPaths> paths_;
  std::unique_ptr<Channels> channels_;
  Console console_;
  FixedClock clock_;
  std::string site_name_ = "Example Board";
  std::string description_ = "Utilities";
};

}  // namespace zorvi

#endif  // ZORVI_TESTS_LISTS_LIST_FIXTURE_H_
