// The ledger of first sightings, ".zorvi-seen" in the pages' directory: for
// every entry of every list that a run regenerated, when a run first saw it.
// A list's own dates are often the archive's, not the upload's, so the ledger
// is what tells a new file from an old one.
//
// A text file of LF-ended lines, fields separated by tabs:
//
//   zorvi-seen 1                           the format and its version
//   started    TIME                        the run that began the ledger
//   list       TIME AREA LIST              a list, first seen at TIME
//   old|new    TIME AREA LIST NAME SIZE    an entry of the list above
//   end        ENTRIES                     the number of old and new lines
//
// TIME is RFC 3339 with the host's offset, AREA the area's number in the area
// file, LIST the list's completed DOS name, NAME columns 1 to 13 of the entry
// line without the blanks after it and SIZE its size: an entry is its area,
// list, name and size, so a size that changes is a new upload. "old" is an
// entry that was in its list when the ledger first saw the list (the first
// run sees the whole board so), "new" one that came later. Board texts keep
// their code page 437 bytes; a control byte, DEL and "%" are written %XX.
//
// The ledger is read by sections, one list at a time, and never held whole:
// a run looks up a list's sightings while it reads the list back, holding
// at most a fixed number of them at a time.
#ifndef ZORVI_WEB_SEEN_LEDGER_H_
#define ZORVI_WEB_SEEN_LEDGER_H_

#include <compare>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "dosfs/checkpoint.h"
#include "env/file_system.h"
#include "support/instant.h"

namespace zorvi {

inline constexpr std::string_view kLedgerName = ".zorvi-seen";
inline constexpr std::string_view kLedgerMagic = "zorvi-seen";
inline constexpr int kLedgerVersion = 1;
// An entry's name is columns 1 to 13 of its line.
inline constexpr std::size_t kEntryNameWidth = 13;

// A list as the ledger knows it: the same list in two areas (an uploads list
// that two areas share) is two lists.
struct LedgerList {
  int area = 0;
  std::string dos;
  auto operator<=>(const LedgerList&) const = default;
};

struct Sighting {
  Instant seen;
  // First seen by a run after its list was first seen.
  bool is_new = false;
};

// The lines of the ledger, with their LF.
std::string LedgerHeadLines(const Instant& started);
std::string LedgerListLine(const Instant& since, const LedgerList& list);
std::string LedgerEntryLine(const Sighting& sighting, const LedgerList& list, std::string_view name,
                            std::int64_t size);
std::string LedgerEndLine(std::int64_t entries);

// One line read back, without its LF.
struct LedgerLine {
  enum class Kind { kList, kEntry, kEnd };
  Kind kind = Kind::kEnd;
  Instant time;
  bool is_new = false;
  LedgerList list;
  std::string name;
  std::int64_t size = 0;
  std::int64_t entries = 0;  // of the end line
};
// False for a line that is none of these.
bool ParseLedgerLine(std::string_view line, LedgerLine* parsed);

// A sighting held while a list is looked up: 40 bytes, whatever the name.
struct HeldSighting {
  std::int64_t size = 0;
  Instant seen;
  bool is_new = false;
  std::uint8_t name_length = 0;
  char name[kEntryNameWidth] = {};
  std::string_view Name() const { return {name, name_length}; }
};
// Ordered by name, then size.
bool HeldBefore(const HeldSighting& a, const HeldSighting& b);
// Which of passes parts of a list an entry falls in, the same in every run.
int PassOf(std::string_view name, std::int64_t size, int passes);

// An earlier ledger, open from the run's start to its end.
class OldLedger {
 public:
  enum class State {
    kNone,         // no ledger yet, or an empty file: the ledger starts now
    kRead,         // a ledger of this version, read whole
    kForeign,      // some other file: it is kept, and not used
    kDamaged,      // begins as a ledger but does not read as one: kept
    kLaterFormat,  // of another version: kept
  };

  struct Section {
    LedgerList list;
    Instant since;
    std::uint64_t offset = 0;  // of the list line
    std::uint64_t bytes = 0;   // the list line and its entry lines
    std::int64_t entries = 0;
  };

  // Reads the ledger at path to know its sections; checkpoint may be null.
  // An error of opening (other than a missing file) or reading is given back.
  std::error_code Open(FileSystem& fs, const std::string& path, Checkpoint* checkpoint);

  State state() const { return state_; }
  // For a kDamaged ledger: the line that does not read, from 1.
  std::int64_t bad_line() const { return bad_line_; }
  const Instant& started() const { return started_; }
  const std::vector<Section>& sections() const { return sections_; }
  const Section* Find(const LedgerList& list) const;

  // The entries of a section that fall in pass of passes, sorted by
  // HeldBefore.
  std::error_code Load(const Section& section, int pass, int passes,
                       std::vector<HeldSighting>* held) const;
  // The section's lines as they are written, handed on in large pieces.
  template <typename Sink>
  std::error_code Copy(const Section& section, Sink&& sink) const;

 private:
  std::error_code ReadRange(std::uint64_t offset, std::uint64_t bytes, std::string* buffer,
                            std::uint64_t* done) const;

  std::unique_ptr<ReadableFile> file_;
  State state_ = State::kNone;
  std::int64_t bad_line_ = 0;
  Instant started_;
  std::vector<Section> sections_;
  std::map<LedgerList, std::size_t> by_list_;
};

template <typename Sink>
std::error_code OldLedger::Copy(const Section& section, Sink&& sink) const {
  std::string buffer;
  for (std::uint64_t done = 0; done < section.bytes;) {
    if (std::error_code error =
            ReadRange(section.offset + done, section.bytes - done, &buffer, &done)) {
      return error;
    }
    if (std::error_code error = sink(std::string_view(buffer))) return error;
  }
  return {};
}

}  // namespace zorvi

#endif  // ZORVI_WEB_SEEN_LEDGER_H_
