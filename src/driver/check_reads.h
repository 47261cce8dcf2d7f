// What a check keeps of the files that the run writes. A check keeps the
// bytes only of the files that the run reads back later, so that its memory
// and scratch space follow what the run writes and reads again, not the
// board: the work file, which the run reads after each area's index; the
// plain list that exports are made from and the colour list that a web page
// is made from; and the files of a list that a later job of the run takes
// again (an uploads list shared by two areas, a list named twice). A run,
// which keeps every byte on disk anyway, is not touched.
#ifndef ZORVI_DRIVER_CHECK_READS_H_
#define ZORVI_DRIVER_CHECK_READS_H_

#include <string>
#include <utility>
#include <vector>

#include "driver/list_files.h"
#include "driver/run.h"

namespace zorvi {

// Before the first area.
void KeepWorkFileForReading(Run& run);

// Held for one list job: the files of the list that the run reads back during
// the job or in a later one are kept, and when the job is over those that no
// later job reads go.
class ListReadBack {
 public:
  ListReadBack(Run& run, const ListFiles& files);
  ~ListReadBack();
  ListReadBack(const ListReadBack&) = delete;
  ListReadBack& operator=(const ListReadBack&) = delete;

 private:
  Run& run_;
  std::string reader_;
  // The list's files, each with what later jobs read back of it.
  std::vector<std::pair<std::string, DryFileSystem::ReadBack>> after_job_;
};

}  // namespace zorvi

#endif  // ZORVI_DRIVER_CHECK_READS_H_
