// What is new on the board, kept beside the web pages: the ledger of first
// sightings, which a run brings up to date as it regenerates each list, and
// from it the page and the feed of the files first seen in the last days.
//
// An entry of a list that the ledger already knows and that it has not seen
// there before is new, and is sighted at the run's time; every entry of a
// list that the ledger has not known (all lists at the first run) is
// sighted then too but is not new, so the first feed does not announce the
// whole board. An entry that leaves its list and comes back, or whose size
// changes, is new again; the sightings of a list that a run does not
// regenerate are kept as they were.
//
// The earlier ledger stays in place until the run's end, when a run that did
// not stop replaces it whole; a run that stops, is interrupted or is killed
// leaves it as it was. A list is read back against its earlier section in
// order, each line that still matches copied as it stands; only from the
// first entry out of order on are the sightings looked up. Memory stays
// flat: they are held at most kHeldSightings at a time (a longer list is
// read back in as many passes as that takes), and a new entry costs 32
// bytes until the end.
#ifndef ZORVI_WEB_WHATS_NEW_H_
#define ZORVI_WEB_WHATS_NEW_H_

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "dosfs/checkpoint.h"
#include "dosfs/output_file.h"
#include "support/instant.h"
#include "web/new_entry_store.h"
#include "web/seen_ledger.h"
#include "web/site_pages.h"

namespace zorvi {

struct WhatsNewOptions {
  // How many days back a file counts as new on the page and in the feed.
  int days = 14;
  // An absolute http or https address of the pages' directory, for the
  // feed's links; empty for relative ones.
  std::string base_url;
  // The DOS path of the new-files list for callers; empty for none.
  std::string new_list;
};

// A list that the run has just regenerated. Texts are code page 437.
struct SeenList {
  int area = 0;
  std::string area_name;
  std::string dos;   // completed
  std::string host;  // of the new plain list
  std::string description;
  std::string page;  // its page's file name; empty when it has none
};

class WhatsNew {
 public:
  static constexpr std::size_t kHeldSightings = 100000;

  // The ledger and the pages are kept in the pages' directory; a test may
  // hold fewer sightings at a time.
  WhatsNew(SitePages& pages, DosPaths& paths, WhatsNewOptions options,
           std::size_t held_sightings = kHeldSightings);

  const WhatsNewOptions& options() const { return options_; }

  // At the start of a run that holds the board: reads the earlier ledger
  // and, unless this is a check, begins the new one. Empty when it began,
  // else why the ledger cannot be used or begun, in words for standard
  // error: the run then finds nothing new and writes nothing of it.
  std::string Begin(const Instant& now, bool check, Checkpoint* checkpoint);

  // Reads a list just regenerated back and records its entries' sightings.
  // Sets *count to how many of its entries this run is the first to see as
  // new (none for a list the ledger has not known), or to no value when the
  // ledger is not used; a list taken twice in a run gives the first count
  // again. Empty, or the words of a failure to read the list or the ledger,
  // which leaves the earlier ledger in place at the end.
  std::string ListRegenerated(const SeenList& list, std::optional<std::int64_t>* count);

  // At the end of a run that did not stop: replaces the ledger, then writes
  // the page and the feed of the new files, and links the page from the
  // index. Every failure adds a line of words to *why; when the ledger is
  // not replaced, neither is anything made from it.
  void Finish(std::vector<std::string>* why);

  // After Finish: whether the ledger was replaced, so the new entries may
  // be published elsewhere too (the new-files list), and the entries.
  bool published() const { return published_; }
  NewEntryStore& store() { return store_; }

 private:
  // A list being taken: its earlier section (null for a list the ledger
  // has not known), in how many passes it is looked up, how many entries it
  // has that this run saw first, and its number in the store.
  struct ListTaking {
    const SeenList& list;
    const OldLedger::Section* old;
    int passes = 1;
    std::int64_t count = 0;
    int store_list = -1;
  };

  // Writes to the new ledger; the first failure ends the writing.
  void Write(std::string_view bytes);
  void Fail(std::string words);
  // Reads the list back and takes its entries from number from on that fall
  // in pass. With resume, this is the first reading: it follows the earlier
  // section in order as far as it matches, and, for a list looked up in
  // passes, gives in *resume the entry from which the passes are to take
  // the rest (it stays -1 when none is left). Empty, or why the list or the
  // ledger cannot be read.
  std::string ReadList(ListTaking& taking, int pass, int from, int* resume);
  // An entry with its sighting: its line of the new ledger (already made for
  // Taken), and in the store when it is new and recent.
  void Take(ListTaking& taking, const ListEntry& entry, const Sighting& sighting);
  void Taken(ListTaking& taking, const ListEntry& entry, const Sighting& sighting);

  SitePages& pages_;
  DosPaths& paths_;
  WhatsNewOptions options_;
  std::size_t held_sightings_;
  std::string ledger_path_;
  OldLedger old_;
  OutputFile ledger_;
  NewEntryStore store_;
  Checkpoint* checkpoint_ = nullptr;
  Instant now_;
  std::int64_t window_start_ = 0;
  bool on_ = false;
  bool check_ = false;
  // The new ledger cannot be completed; the words say why.
  std::string failure_;
  bool storing_ = false;
  // The new entries cannot be kept for the page and the feed: why.
  std::string store_failure_;
  bool published_ = false;
  std::int64_t entry_lines_ = 0;
  // The lists taken so far, with their counts.
  std::map<LedgerList, std::int64_t> done_;
  SightingTable held_;
  LedgerLines lines_;
  std::string line_;  // ledger lines not yet written
};

}  // namespace zorvi

#endif  // ZORVI_WEB_WHATS_NEW_H_
