// Reads arbitrary bytes as a ledger of first sightings. Whatever it holds,
// opening it must not fail but for a reason of its own; when it reads as a
// ledger, its sections must lie in the file one after the other, loading
// each in any number of passes must hold each of its entries once, copying
// it must give its entry lines as they stand, and every entry line must be
// taken for its own name and size, as the run's reading in order takes it,
// and for no other size.
#include <string>
#include <vector>

#include "fuzz_board.h"
#include "web/seen_ledger.h"

namespace zorvi {
namespace {

void CheckLedger(MemoryFileSystem& fs, const std::string& bytes) {
  OldLedger ledger;
  if (ledger.Open(fs, "/board/SEEN", nullptr)) FuzzFinding("the ledger cannot be opened");
  if (ledger.state() != OldLedger::State::kRead) return;
  std::uint64_t end = 0;
  for (const OldLedger::Section& section : ledger.sections()) {
    if (section.offset < end || section.offset + section.bytes > bytes.size()) {
      FuzzFinding("a section lies outside the file or over another");
    }
    end = section.offset + section.bytes;
    const std::string written = bytes.substr(section.offset, section.bytes);
    std::string copied;
    const std::error_code copy = ledger.Copy(section, [&](std::string_view piece) {
      copied += piece;
      return std::error_code();
    });
    if (copy && copy != make_error_code(kLedgerLineUnread)) FuzzFinding("a copy failed");
    if (!copy && copied.substr(copied.find('\n')) != written.substr(written.find('\n'))) {
      FuzzFinding("a copy changed the entry lines");
    }
    std::size_t held = 0;
    for (int pass = 0; pass < 3; ++pass) {
      SightingTable table;
      const std::error_code load = ledger.Load(section, pass, 3, &table);
      if (load != copy) FuzzFinding("loading and copying disagree on a section");
      held += table.size();
    }
    if (!copy && static_cast<std::int64_t>(held) != section.entries) {
      FuzzFinding("the passes do not hold each entry once");
    }
    OldLedger::Reader reader(ledger, section);
    std::string_view line;
    HeldSighting entry;
    std::error_code error;
    while (reader.Next(&line, &entry, &error)) {
      const std::string kept(line);
      const std::string name(entry.Name());
      HeldSighting matched;
      std::error_code match_error;
      if (!reader.Matches(kept, name, entry.size, &matched, &match_error) ||
          matched.is_new != entry.is_new || (entry.is_new && !(matched.seen == entry.seen))) {
        FuzzFinding("an entry line is not taken for its own name and size");
      }
      if (reader.Matches(kept, name, entry.size + 1, &matched, &match_error)) {
        FuzzFinding("an entry line is taken for another size");
      }
      // Nor for the name as it is written, when that is another.
      const std::string written_name =
          kept.substr(kept.find('\t', 4) + 1, kept.rfind('\t') - kept.find('\t', 4) - 1);
      if (written_name != name &&
          reader.Matches(kept, written_name, entry.size, &matched, &match_error)) {
        FuzzFinding("an entry line is taken for the escaped form of its name");
      }
    }
  }
}

}  // namespace
}  // namespace zorvi

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zorvi::FuzzInput input(data, size);
  const std::string bytes = input.Rest();
  zorvi::FuzzBoard board;
  board.fs.AddFile("/board/SEEN", bytes);
  zorvi::CheckLedger(board.fs, bytes);
  return 0;
}
