// The index of the file names of the run's lists.
#include "report/file_names.h"

#include <algorithm>

namespace zorvi {

FileNameKey FileNameKey::Of(std::string_view name) {
  name = name.substr(0, kNameColumns);
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  FileNameKey key;
  key.size_ = static_cast<std::uint8_t>(name.size());
  for (std::size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    key.bytes_[i] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  }
  return key;
}

std::string_view NamePlace::date_text() const {
  std::string_view text(date.data(), date.size());
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

std::array<char, 8> DateField(std::string_view entry_line) {
  std::array<char, 8> date;
  date.fill(' ');
  if (entry_line.size() > list_columns::kStatusStart) {
    const std::string_view field =
        entry_line.substr(list_columns::kStatusStart, list_columns::kStatusWidth);
    std::copy(field.begin(), field.end(), date.begin());
  }
  return date;
}

std::vector<NamePlace> NameRecord::Places() const {
  std::vector<NamePlace> places{first};
  if (more) places.insert(places.end(), more->places.begin(), more->places.end());
  return places;
}

void FileNameIndex::Add(const FileNameKey& key, const NamePlace& place) {
  const auto [found, added] = records_.try_emplace(key);
  NameRecord& record = found->second;
  if (added) {
    record.first = place;
    return;
  }
  if (!record.more) {
    record.more = std::make_unique<NameRecord::More>();
    record.more->last_list = record.first.list;
    record.more->last_list_places = 1;
  }
  NameRecord::More& more = *record.more;
  ++record.count;
  if (place.size != record.first.size) record.sizes_differ = true;
  if (more.places.size() + 1 < kPlacesKept) more.places.push_back(place);
  if (more.last_list == place.list) {
    ++more.last_list_places;
  } else {
    more.last_list = place.list;
    more.last_list_places = 1;
  }
}

void FileNameIndex::ForgetLastList(std::uint32_t list) {
  for (auto it = records_.begin(); it != records_.end();) {
    NameRecord& record = it->second;
    const bool last = record.more ? record.more->last_list == list : record.first.list == list;
    if (!last) {
      ++it;
      continue;
    }
    const std::uint32_t added = record.more ? record.more->last_list_places : 1;
    if (added >= record.count) {
      it = records_.erase(it);
      continue;
    }
    record.count -= added;
    std::vector<NamePlace>& kept = record.more->places;
    std::erase_if(kept, [list](const NamePlace& place) { return place.list == list; });
    record.sizes_differ = std::any_of(kept.begin(), kept.end(), [&](const NamePlace& place) {
      return place.size != record.first.size;
    });
    // The lists before are never read again, so how many places the one
    // before added is not needed.
    record.more->last_list = kept.empty() ? record.first.list : kept.back().list;
    record.more->last_list_places = 0;
    ++it;
  }
}

const NameRecord* FileNameIndex::Find(const FileNameKey& key) const {
  const auto found = records_.find(key);
  return found == records_.end() ? nullptr : &found->second;
}

std::vector<std::pair<const FileNameKey*, const NameRecord*>> FileNameIndex::Sorted(
    std::uint32_t min_count) const {
  std::vector<std::pair<const FileNameKey*, const NameRecord*>> sorted;
  for (const auto& [key, record] : records_) {
    if (record.count >= min_count) sorted.emplace_back(&key, &record);
  }
  std::sort(sorted.begin(), sorted.end(),
            [](const auto& a, const auto& b) { return *a.first < *b.first; });
  return sorted;
}

}  // namespace zorvi
