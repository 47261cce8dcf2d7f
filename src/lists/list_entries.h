// The entries of a list, read back one at a time: each entry line with the
// lines that follow it up to the next entry line (its continuation lines,
// which carry the rest of the description), for whatever reports on a
// list's files after its regeneration (new files, the search, duplicates,
// exports). The lines before the first entry line (the header) are passed
// over, and a Ctrl-Z ends the text as it ends a DOS text file.
//
// The list is read in large blocks and one entry is held at a time, so the
// memory stays flat however long the list is; an entry keeps at most
// kMaxContinuationBytes of its continuation lines.
#ifndef ZORVI_LISTS_LIST_ENTRIES_H_
#define ZORVI_LISTS_LIST_ENTRIES_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "dosfs/checkpoint.h"
#include "env/file_system.h"
#include "lists/list_format.h"

namespace zorvi {

struct ListEntry {
  // From 1, in the list's order: the page's anchor of the entry (EntryAnchor).
  int number = 0;
  std::string line;  // the entry line, code page 437, without its line end
  std::string name;  // columns 1 to 13, blanks at the end dropped
  std::int64_t size = 0;
  std::string date;  // columns 24 to 31 as written, blanks at the end dropped
  EntryStatus status = EntryStatus::kOnline;
  std::string description;  // column 32 on, blanks at both ends dropped
  // The lines after the entry line up to the next one, as written.
  std::vector<std::string> continuation;
  bool continuation_cut = false;  // more lines followed than were kept
};

inline constexpr std::size_t kMaxContinuationBytes = 64 * 1024;

// Calls each for every entry of the file at host_path, in order, and the
// checkpoint, when given, once per block read. An error of opening or
// reading stops the reading and is given back.
std::error_code ReadListEntries(FileSystem& fs, const std::string& host_path,
                                const std::function<void(const ListEntry&)>& each,
                                Checkpoint* checkpoint = nullptr);

// The same for bytes handed in pieces, as a list is read.
class ListEntryReader {
 public:
  // Where entries begin: at each entry line, or only where EntryFollows
  // marks them, for text whose entries are marked (a list page's, which
  // carry their anchors), whatever its lines hold.
  enum class Starts { kAtEntryLines, kAtMarks };

  explicit ListEntryReader(std::function<void(const ListEntry&)> each,
                           Starts starts = Starts::kAtEntryLines)
      : each_(std::move(each)), by_marks_(starts == Starts::kAtMarks) {}
  void Feed(std::string_view bytes);
  // Ends the last line and hands on the last entry.
  void Finish();
  // With kAtMarks: the line not yet ended starts an entry.
  void EntryFollows() { marked_ = true; }

 private:
  void Line(std::string_view line);
  void Flush();

  std::function<void(const ListEntry&)> each_;
  std::string partial_;
  bool by_marks_;
  bool marked_ = false;
  bool ended_ = false;
  bool in_body_ = false;
  bool have_entry_ = false;
  std::size_t continuation_bytes_ = 0;
  ListEntry entry_;
};

}  // namespace zorvi

#endif  // ZORVI_LISTS_LIST_ENTRIES_H_
