// The feed of the files first seen lately, "new.atom": an Atom 1.0 document
// (RFC 4287) in UTF-8 with one entry per file, newest first. An entry's id
// is a name-based UUID of the ledger's start, the entry's area, list, name,
// size and sighting, so it stays the same from run to run for as long as the
// file stays new; its time is the sighting in UTC; its title the name and
// the area; its content the description and continuation lines as text;
// its link the entry on its list's page.
#ifndef ZORVI_WEB_ATOM_FEED_H_
#define ZORVI_WEB_ATOM_FEED_H_

#include <map>
#include <string>
#include <string_view>

#include "support/instant.h"
#include "web/new_entry_store.h"

namespace zorvi {

struct FeedInfo {
  std::string site_name;  // code page 437
  // Of the ledger: the ids of its entries are made from it.
  Instant ledger_started;
  // The newest entry's sighting, or the ledger's start when there is none,
  // so that a run that finds nothing new writes the same feed again.
  Instant updated;
  // An absolute http or https address of the pages' directory, or empty for
  // addresses relative to the feed.
  std::string base_url;
};

// "urn:uuid:" and a version 8 UUID of the bytes (RFC 9562).
std::string NameUuid(std::string_view bytes);

// Whether the first bytes of a file are those of a feed of this program's.
bool IsOwnFeed(std::string_view first_bytes);

// Appended to *out as the entries come, which the caller may empty between
// calls.
class AtomFeed {
 public:
  AtomFeed(const FeedInfo& info, std::string* out);
  void Add(const NewEntry& entry, const NewEntryList& list);
  void Finish();

 private:
  std::string Address(std::string_view relative) const;

  const FeedInfo& info_;
  std::string* out_;
  // How often each id was given: the same file listed twice in one list
  // gets a second id of its own.
  std::map<std::string, int> ids_;
};

}  // namespace zorvi

#endif  // ZORVI_WEB_ATOM_FEED_H_
