// The totals of one list by status, counted from its backup list.
#ifndef ZORVI_LISTS_TOTALS_H_
#define ZORVI_LISTS_TOTALS_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "screen/console.h"
#include "support/channels.h"

namespace zorvi {

// In the order the header takes them. File counts are single-precision, as
// the header prints them; byte totals are 64-bit, since a status of more than
// 2 GiB of files is ordinary.
struct ListTotals {
  std::int64_t online_bytes = 0;
  float online_files = 0;
  float deleted_files = 0;
  std::int64_t deleted_bytes = 0;
  float offline_files = 0;
  std::int64_t offline_bytes = 0;
};

// Whether the list may be rewritten from its backup list, and why not.
struct BackupVerdict {
  bool rewrite = true;
  std::string reason;
};

// Reads the backup list on channel 3 and adds its entries into totals.
BackupVerdict CountTotals(Channels& channels, Console& console, std::string_view backup_path,
                          ListTotals& totals);

}  // namespace zorvi

#endif  // ZORVI_LISTS_TOTALS_H_
