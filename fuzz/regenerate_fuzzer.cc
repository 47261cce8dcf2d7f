// Regenerates one list made of arbitrary bytes with RegenerateList, on a run
// built over the in-memory board, a fixed clock and captured streams. The
// first input byte chooses whether it is an uploads list, whether an old
// backup and an old colour list lie beside it, and whether the new list is
// regenerated once more. Whatever the bytes, the list keeps its content or
// gets a complete new one, and no other file is left behind.
#include <set>

#include "driver/list_regeneration.h"
#include "driver/run.h"
#include "env/error.h"
#include "fuzz_board.h"
#include "testing/captured_streams.h"
#include "testing/fixed_clock.h"

namespace zorvi {
namespace {

const std::set<std::string> kListFiles = {"/board/LIST", "/board/LIST.BAK", "/board/LISTG"};

struct FuzzRun {
  FuzzRun() {
    run.site.site_name = "Fuzz Board";
    run.area.area_name = "Utilities";
    run.caption_colour = "\x1B[37;40m";
    run.rule_colour = "\x1B[32;40m";
  }

  // False when the run raised its own error; the open output is thrown away
  // then, as the fatal stop does.
  bool Regenerate(bool uploads_list) {
    try {
      RegenerateList(run, ListJob{"LIST", "Utilities", "list 1 of the directory index DIR.IDX"},
                     uploads_list);
      run.channels.CloseAll();
      return true;
    } catch (const RunError&) {
      run.channels.DiscardAll();
      return false;
    }
  }

  FuzzBoard board;
  FixedClock clock;
  CapturedStreams streams;
  Run run{Host{board.fs, clock, streams, nullptr}, DriveMap{{'C', "/board"}}, "ZORVI.CFG"};
};

void CheckFiles(MemoryFileSystem& fs) {
  for (const std::string& file : fs.Files()) {
    if (!kListFiles.contains(file)) FuzzFinding("a file other than the list's was left behind");
  }
  if (fs.OpenHandles() != 0) FuzzFinding("a file handle stayed open");
}

}  // namespace
}  // namespace zorvi

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zorvi::FuzzInput input(data, size);
  const std::uint8_t choice = input.Byte();
  const std::string list = input.Rest();
  zorvi::FuzzRun fuzz;
  zorvi::MemoryFileSystem& fs = fuzz.board.fs;
  fs.AddFile("/board/LIST", list, zorvi::FileTime{683000000, 0});
  if (choice & 2) fs.AddFile("/board/LIST.BAK", "an old backup\r\n");
  if (choice & 4) fs.AddFile("/board/LISTG", "an old colour list\r\n");
  const bool uploads_list = choice & 1;

  const bool finished = fuzz.Regenerate(uploads_list);
  zorvi::CheckFiles(fs);
  const std::string plain = fs.Contents("/board/LIST");
  if (!finished || fuzz.run.untouched_lists > 0) {
    if (plain != list) zorvi::FuzzFinding("a list that was not rewritten changed");
    return 0;
  }
  if (fs.Contents("/board/LIST.BAK") != list) zorvi::FuzzFinding("the backup is not the old list");
  if (!fs.Exists("/board/LISTG")) zorvi::FuzzFinding("a rewritten list has no colour list");

  if (choice & 8) {
    // A regenerated plain list regenerates to itself: its header is
    // recognised and replaced, and its short lines are already indented. (The
    // colour list may change: an indented line is long the second time.)
    if (!fuzz.Regenerate(uploads_list) || fuzz.run.untouched_lists > 0)
      zorvi::FuzzFinding("a regenerated list could not be regenerated again");
    zorvi::CheckFiles(fs);
    if (fs.Contents("/board/LIST") != plain) zorvi::FuzzFinding("a second run changed the list");
  }
  return 0;
}
