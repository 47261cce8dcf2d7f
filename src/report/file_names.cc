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

std::size_t FileNameIndex::Cell(const FileNameKey& key) const {
  const std::size_t mask = table_.size() - 1;
  for (std::size_t cell = key.Hash() & mask;; cell = (cell + 1) & mask) {
    if (table_[cell] == 0 || At(table_[cell] - 1).key == key) return cell;
  }
}

void FileNameIndex::Refile(std::size_t cells) {
  table_.assign(cells, 0);
  for (std::size_t index = 0; index < size_; ++index) {
    table_[Cell(At(index).key)] = static_cast<std::uint32_t>(index + 1);
  }
}

void FileNameIndex::Add(const FileNameKey& key, const NamePlace& place) {
  if (2 * (size_ + 1) > table_.size()) Refile(std::max<std::size_t>(1024, 2 * table_.size()));
  const std::size_t cell = Cell(key);
  if (table_[cell] == 0) {
    if (size_ == chunks_.size() * kChunkSlots) {
      chunks_.push_back(std::make_unique<Slot[]>(kChunkSlots));
    }
    Slot& slot = At(size_);
    slot.key = key;
    slot.record.first = place;
    table_[cell] = static_cast<std::uint32_t>(++size_);
    return;
  }
  NameRecord& record = At(table_[cell] - 1).record;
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
  std::size_t kept_records = 0;
  for (std::size_t index = 0; index < size_; ++index) {
    Slot& slot = At(index);
    NameRecord& record = slot.record;
    const bool last = record.more ? record.more->last_list == list : record.first.list == list;
    const std::uint32_t added = !last ? 0 : record.more ? record.more->last_list_places : 1;
    if (added >= record.count) continue;  // the list alone named it
    if (added > 0) {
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
    }
    if (kept_records != index) At(kept_records) = std::move(slot);
    ++kept_records;
  }
  for (std::size_t index = kept_records; index < size_; ++index) At(index) = Slot();
  size_ = kept_records;
  Refile(table_.size());
}

const NameRecord* FileNameIndex::Find(const FileNameKey& key) const {
  if (table_.empty()) return nullptr;
  const std::uint32_t found = table_[Cell(key)];
  return found == 0 ? nullptr : &At(found - 1).record;
}

std::vector<std::pair<const FileNameKey*, const NameRecord*>> FileNameIndex::Sorted(
    std::uint32_t min_count) const {
  std::vector<std::pair<const FileNameKey*, const NameRecord*>> sorted;
  for (std::size_t index = 0; index < size_; ++index) {
    const Slot& slot = At(index);
    if (slot.record.count >= min_count) sorted.emplace_back(&slot.key, &slot.record);
  }
  std::sort(sorted.begin(), sorted.end(),
            [](const auto& a, const auto& b) { return *a.first < *b.first; });
  return sorted;
}

}  // namespace zorvi
