// Comparing an area's lists with the files in its directory.
#include "report/drift.h"

#include <algorithm>
#include <unordered_map>

namespace zorvi {

std::string_view DriftKindName(DriftKind kind) {
  switch (kind) {
    case DriftKind::kMissing:
      return "missing";
    case DriftKind::kSizeDiffers:
      return "size-differs";
    case DriftKind::kNotListed:
      return "not-listed";
  }
  return "";
}

std::vector<DriftEntry> CompareWithDisk(const FileNameIndex& area_names,
                                        const std::vector<AuditedList>& lists,
                                        std::vector<FileOnDisk> files) {
  // A name that no list can give comes last, among the files not listed.
  const auto nameable = [](const FileOnDisk& file) {
    return file.name.size() <= kNameColumns && !FileNameKey::Of(file.name).empty();
  };
  const auto unnameable = std::stable_partition(files.begin(), files.end(), nameable);
  std::sort(files.begin(), unnameable, [](const FileOnDisk& a, const FileOnDisk& b) {
    const FileNameKey ka = FileNameKey::Of(a.name);
    const FileNameKey kb = FileNameKey::Of(b.name);
    return ka == kb ? a.name < b.name : ka < kb;
  });
  std::sort(unnameable, files.end(),
            [](const FileOnDisk& a, const FileOnDisk& b) { return a.name < b.name; });
  // The spellings of each name lie side by side; the file of the name is
  // the one spelt as DOS makes a name, else the first.
  struct Spellings {
    std::size_t first = 0;
    std::size_t count = 0;
    std::size_t chosen = 0;
  };
  std::unordered_map<FileNameKey, Spellings, FileNameKeyHash> by_name;
  for (std::size_t i = 0; files.begin() + i != unnameable; ++i) {
    const FileNameKey key = FileNameKey::Of(files[i].name);
    const auto [found, added] = by_name.try_emplace(key, Spellings{i, 0, i});
    ++found->second.count;
    if (!added && files[i].name == key.view()) found->second.chosen = i;
  }

  std::vector<bool> named(files.size(), false);
  std::vector<DriftEntry> missing;
  std::vector<DriftEntry> differs;
  for (const NameRecord* record : area_names.Sorted()) {
    const FileNameKey& key = record->key();
    const auto spellings = by_name.find(key);
    const FileOnDisk* file = nullptr;
    if (spellings != by_name.end()) {
      file = &files[spellings->second.chosen];
      std::fill_n(named.begin() + spellings->second.first, spellings->second.count, true);
    }
    for (const NamePlace& place : area_names.Places(*record)) {
      if (place.status != EntryStatus::kOnline) continue;
      if (file != nullptr && file->size == place.size) continue;
      DriftEntry entry;
      entry.kind = file == nullptr ? DriftKind::kMissing : DriftKind::kSizeDiffers;
      entry.name = std::string(key.view());
      entry.list = lists[place.list].dos_path;
      entry.listed_size = place.size;
      entry.date = std::string(place.date_text());
      if (file != nullptr) {
        entry.file = file->name;
        entry.file_size = file->size;
      }
      (file == nullptr ? missing : differs).push_back(std::move(entry));
    }
  }
  std::vector<DriftEntry> found = std::move(missing);
  found.insert(found.end(), std::make_move_iterator(differs.begin()),
               std::make_move_iterator(differs.end()));
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (named[i]) continue;
    DriftEntry entry;
    entry.kind = DriftKind::kNotListed;
    entry.name = files[i].name;
    entry.file = files[i].name;
    entry.file_size = files[i].size;
    found.push_back(std::move(entry));
  }
  return found;
}

}  // namespace zorvi
