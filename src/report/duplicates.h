// The file names that are online in more than one place of the run's lists:
// in two lists, or twice in one. A name that is online in an area's uploads
// list and in one other list of the same area, and nowhere else, is the
// usual way a file moves in from the uploads list: it is told apart from
// the real duplicates.
#ifndef ZORVI_REPORT_DUPLICATES_H_
#define ZORVI_REPORT_DUPLICATES_H_

#include <cstdint>
#include <string>
#include <vector>

#include "report/file_names.h"

namespace zorvi {

// A list of the run as the findings name it; NamePlace::list indexes a
// vector of these.
struct AuditedList {
  int area = 0;
  std::string dos_path;  // code page 437
  bool uploads_list = false;
};

struct DuplicatePlace {
  int area = 0;
  std::string list;  // its DOS path, code page 437
  bool uploads_list = false;
  std::int64_t size = 0;
  std::string date;  // columns 24 to 31 as written, blanks at the end dropped
};

struct DuplicateReport {
  std::string name;  // as DOS compares it, code page 437
  bool sizes_differ = false;
  // In an area's uploads list and one list of the same area only.
  bool also_in_uploads_list = false;
  std::int64_t count = 0;              // the online entries of the name
  std::vector<DuplicatePlace> places;  // the first kPlacesKept, in the run's order
};

// From an index of online entries only: every name of two or more, in the
// byte order of the names.
std::vector<DuplicateReport> FindDuplicates(const FileNameIndex& online,
                                            const std::vector<AuditedList>& lists);

}  // namespace zorvi

#endif  // ZORVI_REPORT_DUPLICATES_H_
