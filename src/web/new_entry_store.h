// The entries that a run finds new, kept until the end of the run, when the
// new-files page, the feed and the new-files list are written from them,
// newest first.
//
// Their texts go to a scratch file beside the ledger as they come (a
// temporary file of the run, locked and removed as every temporary file
// is), so a run that finds many new entries holds 32 bytes for each and
// none of its text; a killed run's scratch file is removed by the next run.
#ifndef ZORVI_WEB_NEW_ENTRY_STORE_H_
#define ZORVI_WEB_NEW_ENTRY_STORE_H_

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "dosfs/dos_paths.h"
#include "dosfs/output_file.h"
#include "env/file_system.h"
#include "lists/list_entries.h"
#include "lists/totals.h"
#include "support/instant.h"

namespace zorvi {

// A list that new entries were found in. Texts are code page 437.
struct NewEntryList {
  int area = 0;
  std::string area_name;
  std::string dos;          // the list's completed DOS name
  std::string description;  // the list's description
  std::string page;         // its page's file name; empty when it has none
};

struct NewEntry {
  Instant seen;
  int list = 0;  // of NewEntryStore::lists()
  ListEntry entry;
};

class NewEntryStore {
 public:
  // scratch_target is the host path whose temporary file holds the texts.
  NewEntryStore(DosPaths& paths, std::string scratch_target);

  // Makes the scratch file (removing what a killed run left of one).
  std::error_code Open();

  // The list of the entries added next; gives its number.
  int AddList(NewEntryList list);
  std::error_code Add(int list, const Instant& seen, const ListEntry& entry);

  std::int64_t count() const { return static_cast<std::int64_t>(records_.size()); }
  const std::vector<NewEntryList>& lists() const { return lists_; }
  // The totals of the entries by status, as a list's header shows them.
  const ListTotals& totals() const { return totals_; }
  // The latest sighting; none when nothing was added.
  std::optional<Instant> newest() const { return newest_; }

  // Ends the adding; then ForEach hands on every entry, newest first and,
  // among the entries of one sighting, in the order of their lists and of
  // their places in them, as often as asked. An error of each stops it and
  // is given back.
  std::error_code Finish();
  std::error_code ForEach(const std::function<std::error_code(const NewEntry&)>& each);

 private:
  struct Record {
    std::int64_t utc_seconds;
    std::int32_t list;
    std::int32_t number;  // of the entry in its list
    std::uint64_t offset;
    std::uint32_t bytes;
  };

  DosPaths& paths_;
  OutputFile scratch_;
  bool opened_ = false;
  std::unique_ptr<ReadableFile> reader_;
  std::vector<NewEntryList> lists_;
  std::vector<Record> records_;
  std::uint64_t written_ = 0;
  ListTotals totals_;
  std::optional<Instant> newest_;
  std::string record_;  // the record being formed
};

}  // namespace zorvi

#endif  // ZORVI_WEB_NEW_ENTRY_STORE_H_
