// Finding the names offered in more than one place.
#include "report/duplicates.h"

namespace zorvi {
namespace {

// Whether the places are one file moving in: two places of one area, one of
// them in its uploads list and the other not.
bool MovingIn(const std::vector<NamePlace>& places, std::int64_t count,
              const std::vector<AuditedList>& lists) {
  if (count != 2 || places.size() != 2) return false;
  const AuditedList& a = lists[places[0].list];
  const AuditedList& b = lists[places[1].list];
  return a.area == b.area && a.uploads_list != b.uploads_list;
}

}  // namespace

std::vector<DuplicateReport> FindDuplicates(const FileNameIndex& online,
                                            const std::vector<AuditedList>& lists) {
  std::vector<DuplicateReport> found;
  for (const NameRecord* record : online.Sorted(2)) {
    DuplicateReport duplicate;
    duplicate.name = std::string(record->key().view());
    duplicate.sizes_differ = record->sizes_differ();
    duplicate.count = record->count();
    const std::vector<NamePlace> places = online.Places(*record);
    duplicate.also_in_uploads_list = MovingIn(places, record->count(), lists);
    for (const NamePlace& place : places) {
      const AuditedList& list = lists[place.list];
      duplicate.places.push_back({list.area, list.dos_path, list.uploads_list, place.size,
                                  std::string(place.date_text())});
    }
    found.push_back(std::move(duplicate));
  }
  return found;
}

}  // namespace zorvi
