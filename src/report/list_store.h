// The lists of a report, in the order the run took them, each with its area.
//
// A report may hold hundreds of thousands of lists, and the run must not
// grow with them: each list is kept as a compact record, in memory while the
// records are few and in a file of a scratch directory after that, and only
// a few numbers per list stay in memory. The collisions of a list with the
// others (the same file taken twice, a backup or colour list that is another
// list) need every list of the run, so they are worked out when the lists
// are read back, once the run has ended.
#ifndef ZORVI_REPORT_LIST_STORE_H_
#define ZORVI_REPORT_LIST_STORE_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "env/file_system.h"
#include "report/list_report.h"

namespace zorvi {

class ListStore {
 public:
  // Records beyond this many bytes go to the scratch file, when there is one.
  static constexpr std::size_t kMemoryBytes = 1 << 20;

  ListStore();
  ~ListStore();
  ListStore(ListStore&&) noexcept;
  ListStore& operator=(ListStore&&) noexcept;

  // Where the records go once they outgrow memory: a new file in the
  // directory that directory() gives when they first do (empty for none),
  // made through fs, which must outlive the store. Without a call, or when
  // the file cannot be written, they stay in memory.
  void SpillInto(FileSystem& fs, std::function<std::string()> directory);

  // The list of the area with this index (in the report's areas); its
  // collisions are not kept.
  void Add(std::size_t area, const ListReport& list);
  // The count of new entries of the list added last, known only once its
  // page has been written after it.
  void SetLastNewEntries(std::int64_t count);

  std::size_t size() const { return entries_.size(); }
  std::int64_t Count(ListOutcome outcome) const;
  // The warnings of every list added.
  std::int64_t WarningCount() const { return warnings_; }

  // Each list in order, with its collisions; area_numbers gives each area's
  // number by its index. Stops at the first error of visit or of reading a
  // record back.
  using Visitor = std::function<std::error_code(std::size_t area, const ListReport& list)>;
  std::error_code ForEach(const std::vector<int>& area_numbers, const Visitor& visit) const;

 private:
  // What stays in memory of a list: where its record is, and what finding
  // its collisions needs (hashes of its paths, 0 for none).
  struct Entry {
    std::uint64_t offset = 0;
    std::uint32_t length = 0;
    std::uint32_t area = 0;
    ListOutcome outcome = ListOutcome::kMissing;
    std::int32_t new_entries = -1;  // none when negative
    std::uint64_t host = 0;
    std::uint64_t backup = 0;
    std::uint64_t colour = 0;
  };

  static void SetNewEntries(Entry& entry, std::int64_t count);
  // Writes the records in memory to the scratch file, when there is one.
  void Spill();
  std::error_code Read(std::size_t index, ListReport* list) const;
  // The host paths' hashes of the lists, with each list's index, sorted.
  using ByHost = std::vector<std::pair<std::uint64_t, std::size_t>>;
  std::vector<std::string> Collisions(std::size_t index, const ListReport& list,
                                      const ByHost& by_host,
                                      const std::vector<int>& area_numbers) const;

  std::vector<Entry> entries_;
  // The records from offset spilled_ on; those before it are in the file.
  std::string memory_;
  std::uint64_t spilled_ = 0;
  FileSystem* fs_ = nullptr;
  std::function<std::string()> directory_;
  std::string path_;
  std::unique_ptr<WritableFile> file_;
  std::unique_ptr<ReadableFile> reader_;
  bool spill_failed_ = false;
  std::int64_t counts_[4] = {0, 0, 0, 0};
  std::int64_t warnings_ = 0;
};

}  // namespace zorvi

#endif  // ZORVI_REPORT_LIST_STORE_H_
