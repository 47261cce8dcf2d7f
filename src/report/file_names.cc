// The index of the file names of the run's lists.
#include "report/file_names.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

namespace zorvi {

namespace {

constexpr std::uint64_t kOnes = 0x0101010101010101;
constexpr std::uint64_t kHighBits = 0x8080808080808080;

// The bytes a to z of a word in upper case, all eight at once: a byte is a
// small letter when it is below 128 and its low seven bits, with the high
// bit set so that nothing borrows from the next byte, are from 'a' to 'z'.
std::uint64_t UpperWord(std::uint64_t word) {
  const std::uint64_t biased = word | kHighBits;
  const std::uint64_t from_a = biased - kOnes * 'a';
  const std::uint64_t past_z = biased - kOnes * ('z' + 1);
  const std::uint64_t small = from_a & ~past_z & ~word & kHighBits;
  return word - (small >> 2);  // 0x80 >> 2 is the 0x20 between the cases
}

// The first size bytes of a word, the others zero.
std::uint64_t FirstBytes(std::uint64_t word, std::size_t size) {
  return size >= 8 ? word : word & ((std::uint64_t{1} << (8 * size)) - 1);
}

}  // namespace

FileNameKey FileNameKey::Of(std::string_view name) {
  std::size_t size = std::min(name.size(), kNameColumns);
  while (size > 0 && name[size - 1] == ' ') --size;
  FileNameKey key;
  key.size_ = static_cast<std::uint8_t>(size);
  if constexpr (std::endian::native == std::endian::little) {
    // An entry line has the name columns whole: they are taken as two words.
    if (name.size() >= kNameColumns) {
      std::uint64_t low;
      std::uint64_t high = 0;
      std::memcpy(&low, name.data(), sizeof low);
      std::memcpy(&high, name.data() + sizeof low, kNameColumns - sizeof low);
      low = UpperWord(FirstBytes(low, size));
      high = UpperWord(size > sizeof low ? FirstBytes(high, size - sizeof low) : 0);
      std::memcpy(key.bytes_.data(), &low, sizeof low);
      std::memcpy(key.bytes_.data() + sizeof low, &high, kNameColumns - sizeof low);
      return key;
    }
  }
  for (std::size_t i = 0; i < size; ++i) {
    const auto c = static_cast<unsigned char>(name[i]);
    key.bytes_[i] = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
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
  constexpr std::size_t kStart = list_columns::kStatusStart;
  if (entry_line.size() >= kStart + date.size()) {
    std::memcpy(date.data(), entry_line.data() + kStart, date.size());
    return date;
  }
  date.fill(' ');
  if (entry_line.size() > kStart) {
    std::memcpy(date.data(), entry_line.data() + kStart, entry_line.size() - kStart);
  }
  return date;
}

// The record is what memory grows with: one per distinct name.
static_assert(sizeof(NameRecord) == 40);

NamePlace NameRecord::first() const {
  return {list_, static_cast<EntryStatus>(status_), date_, size_};
}

namespace {

constexpr std::uint64_t kIndexBits = 0xFFFFFFFF;

std::uint64_t CellValue(std::uint32_t hash, std::size_t index) {
  return (static_cast<std::uint64_t>(hash) << 32) | (index + 1);
}

}  // namespace

std::size_t FileNameIndex::Cell(const FileNameKey& key, std::uint32_t hash) const {
  const std::size_t mask = table_.size() - 1;
  for (std::size_t cell = hash & mask;; cell = (cell + 1) & mask) {
    const std::uint64_t value = table_[cell];
    if (value == 0) return cell;
    if ((value >> 32) == hash && At((value & kIndexBits) - 1).key_ == key) return cell;
  }
}

void FileNameIndex::Refile(std::size_t cells) {
  std::vector<std::uint64_t> old(cells, 0);
  old.swap(table_);
  const std::size_t mask = cells - 1;
  for (const std::uint64_t value : old) {
    if (value == 0) continue;
    std::size_t cell = (value >> 32) & mask;
    while (table_[cell] != 0) cell = (cell + 1) & mask;
    table_[cell] = value;
  }
}

void FileNameIndex::Add(const FileNameKey& key, const NamePlace& place) {
  if (4 * (size_ + 1) > 3 * table_.size()) Refile(std::max<std::size_t>(1024, 2 * table_.size()));
  const std::uint32_t hash = key.Hash();
  const std::size_t cell = Cell(key, hash);
  if (table_[cell] == 0) {
    if (size_ == chunks_.size() * kChunkRecords) chunks_.emplace_back().reserve(kChunkRecords);
    NameRecord& record = chunks_.back().emplace_back();
    record.key_ = key;
    record.status_ = static_cast<std::uint8_t>(place.status);
    record.date_ = place.date;
    record.list_ = place.list;
    record.size_ = static_cast<std::uint32_t>(
        std::clamp<std::int64_t>(place.size, 0, std::numeric_limits<std::uint32_t>::max()));
    table_[cell] = CellValue(hash, size_++);
    return;
  }
  NameRecord& record = At((table_[cell] & kIndexBits) - 1);
  if (record.more_ == 0) {
    more_.push_back({{}, record.list_, 1});
    record.more_ = static_cast<std::uint32_t>(more_.size());
  }
  More& more = more_[record.more_ - 1];
  ++record.count_;
  if (place.size != record.size_) record.sizes_differ_ = 1;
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
    NameRecord& record = At(index);
    More* more = record.more_ == 0 ? nullptr : &more_[record.more_ - 1];
    const bool last = more != nullptr ? more->last_list == list : record.list_ == list;
    const std::uint32_t added = !last ? 0 : more != nullptr ? more->last_list_places : 1;
    if (added >= record.count_) continue;  // the list alone named it
    if (added > 0) {
      record.count_ -= added;
      std::vector<NamePlace>& kept = more->places;
      std::erase_if(kept, [list](const NamePlace& place) { return place.list == list; });
      record.sizes_differ_ = std::any_of(kept.begin(), kept.end(), [&](const NamePlace& place) {
        return place.size != record.size_;
      });
      // The lists before are never read again, so how many places the one
      // before added is not needed.
      more->last_list = kept.empty() ? record.list_ : kept.back().list;
      more->last_list_places = 0;
    }
    if (kept_records != index) At(kept_records) = record;
    ++kept_records;
  }
  size_ = kept_records;
  chunks_.resize((size_ + kChunkRecords - 1) / kChunkRecords);
  if (!chunks_.empty()) chunks_.back().resize(size_ - (chunks_.size() - 1) * kChunkRecords);
  // The records moved: every name is filed anew.
  std::fill(table_.begin(), table_.end(), 0);
  for (std::size_t index = 0; index < size_; ++index) {
    const std::uint32_t hash = At(index).key_.Hash();
    table_[Cell(At(index).key_, hash)] = CellValue(hash, index);
  }
}

const NameRecord* FileNameIndex::Find(const FileNameKey& key) const {
  if (table_.empty()) return nullptr;
  const std::uint64_t found = table_[Cell(key, key.Hash())];
  return found == 0 ? nullptr : &At((found & kIndexBits) - 1);
}

std::vector<const NameRecord*> FileNameIndex::Sorted(std::uint32_t min_count) const {
  std::vector<const NameRecord*> sorted;
  for (std::size_t index = 0; index < size_; ++index) {
    if (At(index).count_ >= min_count) sorted.push_back(&At(index));
  }
  std::sort(sorted.begin(), sorted.end(),
            [](const NameRecord* a, const NameRecord* b) { return a->key_ < b->key_; });
  return sorted;
}

std::vector<NamePlace> FileNameIndex::Places(const NameRecord& record) const {
  std::vector<NamePlace> places{record.first()};
  if (record.more_ != 0) {
    const std::vector<NamePlace>& more = more_[record.more_ - 1].places;
    places.insert(places.end(), more.begin(), more.end());
  }
  return places;
}

}  // namespace zorvi
