// Whatever wants the entries of a list as counting meets them: each entry
// line once, with the status and size that counting gave it, in the order
// of the list, so that no second pass over the list is needed.
#ifndef ZORVI_LISTS_ENTRY_WATCHER_H_
#define ZORVI_LISTS_ENTRY_WATCHER_H_

#include <cstdint>
#include <string_view>

#include "lists/list_format.h"

namespace zorvi {

class EntryWatcher {
 public:
  virtual ~EntryWatcher() = default;
  // An entry line of the body, without its line end; an Uncounted one too,
  // as it still names a file.
  virtual void Entry(std::string_view line, EntryStatus status, std::int64_t size) = 0;
};

}  // namespace zorvi

#endif  // ZORVI_LISTS_ENTRY_WATCHER_H_
