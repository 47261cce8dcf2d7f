// The ledger of first sightings, ".zorvi-seen" in the pages' directory: for
// every entry of every list that a run regenerated, when a run first saw it.
// A list's own dates are often the archive's, not the upload's, so the ledger
// is what tells a new file from an old one.
//
// A text file of LF-ended lines, fields separated by tabs:
//
//   zorvi-seen 1                  the format and its version
//   started    TIME               the run that began the ledger
//   list       TIME AREA LIST     a list, first seen at TIME
//   old|new    TIME NAME SIZE     an entry of the list above
//   end        ENTRIES            the number of old and new lines
//
// TIME is RFC 3339 with the host's offset, AREA the area's number in the area
// file, LIST the list's completed DOS name, NAME columns 1 to 13 of the entry
// line without the blanks around it and SIZE its size: an entry is its area,
// list, name and size, so a size that changes is a new upload. "old" is an
// entry that was in its list when the ledger first saw the list (the first
// run sees the whole board so), "new" one that came later. Board texts keep
// their code page 437 bytes; a control byte, DEL and "%" are written %XX.
//
// The ledger is read by sections, one list at a time, and never held whole:
// a run looks up a list's sightings while it reads the list back, holding
// at most a fixed number of them at a time. Opening it reads every line but
// an entry line's texts, which are read when its list is looked up or
// carried over.
#ifndef ZORVI_WEB_SEEN_LEDGER_H_
#define ZORVI_WEB_SEEN_LEDGER_H_

#include <compare>
#include <cstdint>
#include <functional>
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

// The texts of times as the ledger writes them, remembered for the run of
// lines that share one: a run gives most lines the same few times.
class LedgerTimes {
 public:
  // Reads the text of a time; false when it is not one.
  bool Read(std::string_view text, Instant* instant);
  const std::string& Text(const Instant& instant);

 private:
  bool known_ = false;
  std::string text_;
  Instant instant_;
};

// Forms the lines of a ledger, appended to *out with their LF.
class LedgerLines {
 public:
  void List(const Instant& since, const LedgerList& list, std::string* out);
  void Entry(const Sighting& sighting, std::string_view name, std::int64_t size, std::string* out);

 private:
  LedgerTimes times_;
};

std::string LedgerHeadLines(const Instant& started);
std::string LedgerListLine(const Instant& since, const LedgerList& list);
std::string LedgerEntryLine(const Sighting& sighting, std::string_view name, std::int64_t size);
std::string LedgerEndLine(std::int64_t entries);

// One line read back, without its LF.
struct LedgerLine {
  enum class Kind { kList, kEntry, kEnd };
  Kind kind = Kind::kEnd;
  Instant time;
  bool is_new = false;
  LedgerList list;  // of a list line
  std::string name;
  std::int64_t size = 0;
  std::int64_t entries = 0;  // of the end line
};
// False for a line that is none of these.
bool ParseLedgerLine(std::string_view line, LedgerLine* parsed);
// The first line of a ledger of this version: its magic and version.
std::string LedgerMagicLine();
// Whether a byte of a board text is written %XX: a control byte, DEL, "%".
bool LedgerEscapes(unsigned char c);

// A hash of an entry's name and size, the same on every host and in every
// run: held sightings are ordered by it, and a long list's parts are made
// from it.
std::uint64_t SightingKey(std::string_view name, std::int64_t size);

// A sighting held while a list is looked up: 48 bytes, whatever the name.
struct HeldSighting {
  std::uint64_t key = 0;  // SightingKey
  std::int64_t size = 0;
  Instant seen;
  bool is_new = false;
  std::uint8_t name_length = 0;
  char name[kEntryNameWidth] = {};
  std::string_view Name() const { return {name, name_length}; }
};
// An entry line's kind, sighting, name and size (its key left alone),
// without a copy of its texts; false for a line that is no entry line.
bool ParseEntryLine(std::string_view line, LedgerTimes& times, HeldSighting* entry);

// Which of passes parts of a list an entry of this key falls in.
inline int PassOf(std::uint64_t key, int passes) {
  return passes <= 1 ? 0 : static_cast<int>(key % static_cast<std::uint64_t>(passes));
}

// The sightings of (a part of) one list, found by name and size in one
// probe or a few: 56 bytes each.
class SightingTable {
 public:
  void Clear();
  void Add(const HeldSighting& sighting) { held_.push_back(sighting); }
  // After the adds, before the first Find.
  void Index();
  // The first sighting added of this name and size, or null.
  const HeldSighting* Find(std::uint64_t key, std::string_view name, std::int64_t size) const;
  std::size_t size() const { return held_.size(); }
  // Gives the memory back, between lists.
  void Release();

 private:
  std::vector<HeldSighting> held_;
  std::vector<std::uint32_t> slots_;  // index into held_ + 1; 0 is free
  std::uint64_t mask_ = 0;
};

// A section's line that does not read as a line of the ledger; the ledger
// was read whole when it was opened, but an entry line's texts only when
// its list is looked up or carried over.
inline constexpr std::errc kLedgerLineUnread = std::errc::bad_message;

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

  // The entries of a section that fall in pass of passes, indexed.
  std::error_code Load(const Section& section, int pass, int passes, SightingTable* held) const;
  // The section's lines as they are written, handed on in large pieces.
  std::error_code Copy(const Section& section,
                       const std::function<std::error_code(std::string_view)>& sink) const;

  // The entry lines of a section one at a time, in their order.
  class Reader {
   public:
    Reader(const OldLedger& ledger, const Section& section);
    // The next entry line, without its LF, or false at the end of the
    // section (then *error says whether it was cut short by an error of
    // reading).
    bool NextLine(std::string_view* line, std::error_code* error);
    // The same with what the line says (all but its key); a line that does
    // not read ends the reading with kLedgerLineUnread.
    bool Next(std::string_view* line, HeldSighting* entry, std::error_code* error);
    // Whether an entry line from NextLine is one of this name and size,
    // looking at no more of it than that takes; when it is, *entry holds
    // its kind and its sighting. A line that does not read gives false and
    // kLedgerLineUnread.
    bool Matches(std::string_view line, std::string_view name, std::int64_t size,
                 HeldSighting* entry, std::error_code* error);

   private:
    const OldLedger& ledger_;
    const Section& section_;
    std::uint64_t done_ = 0;
    std::string buffer_;
    std::string_view rest_;
    std::string line_;     // a line that two pieces of the section hold
    std::string scratch_;  // the last such line, handed out
    bool first_ = true;    // the list line is still to come
    LedgerTimes times_;
  };

 private:
  std::unique_ptr<ReadableFile> file_;
  State state_ = State::kNone;
  std::int64_t bad_line_ = 0;
  Instant started_;
  std::vector<Section> sections_;
  std::map<LedgerList, std::size_t> by_list_;
};

}  // namespace zorvi

#endif  // ZORVI_WEB_SEEN_LEDGER_H_
