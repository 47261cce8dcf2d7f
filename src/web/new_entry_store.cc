// The new entries of a run. A record is the sighting, the list's number, the
// entry's number, size and status, then its texts, each a 4-byte length and
// its bytes; numbers are little-endian.
#include "web/new_entry_store.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace zorvi {
namespace {

void PutNumber(std::string& out, std::uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>(value >> (8 * i));
}

void PutText(std::string& out, std::string_view text) {
  PutNumber(out, text.size(), 4);
  out += text;
}

// Reads a record back; false when it is cut short.
class RecordReader {
 public:
  explicit RecordReader(std::string_view bytes) : rest_(bytes) {}

  bool Number(int bytes, std::uint64_t* value) {
    if (rest_.size() < static_cast<std::size_t>(bytes)) return false;
    *value = 0;
    for (int i = 0; i < bytes; ++i) {
      *value |= std::uint64_t{static_cast<unsigned char>(rest_[i])} << (8 * i);
    }
    rest_.remove_prefix(bytes);
    return true;
  }

  bool Text(std::string* text) {
    std::uint64_t size = 0;
    if (!Number(4, &size) || rest_.size() < size) return false;
    text->assign(rest_.substr(0, size));
    rest_.remove_prefix(size);
    return true;
  }

 private:
  std::string_view rest_;
};

bool Decode(std::string_view bytes, NewEntry* entry) {
  RecordReader in(bytes);
  std::uint64_t utc = 0, offset = 0, list = 0, number = 0, size = 0, status = 0, lines = 0;
  std::uint64_t cut = 0;
  if (!in.Number(8, &utc) || !in.Number(4, &offset) || !in.Number(4, &list) ||
      !in.Number(4, &number) || !in.Number(8, &size) || !in.Number(1, &status) ||
      !in.Number(1, &cut) || !in.Text(&entry->entry.line) || !in.Text(&entry->entry.name) ||
      !in.Text(&entry->entry.date) || !in.Text(&entry->entry.description) ||
      !in.Number(4, &lines)) {
    return false;
  }
  entry->seen = {static_cast<std::int64_t>(utc),
                 static_cast<int>(static_cast<std::int32_t>(offset))};
  entry->list = static_cast<int>(list);
  entry->entry.number = static_cast<int>(number);
  entry->entry.size = static_cast<std::int64_t>(size);
  entry->entry.status = static_cast<EntryStatus>(status);
  entry->entry.continuation_cut = cut != 0;
  entry->entry.continuation.resize(static_cast<std::size_t>(lines));
  for (std::string& line : entry->entry.continuation) {
    if (!in.Text(&line)) return false;
  }
  return true;
}

}  // namespace

NewEntryStore::NewEntryStore(DosPaths& paths, std::string scratch_target)
    : paths_(paths), scratch_(paths, std::move(scratch_target)) {}

int NewEntryStore::AddList(NewEntryList list) {
  lists_.push_back(std::move(list));
  return static_cast<int>(lists_.size()) - 1;
}

std::error_code NewEntryStore::Open() {
  if (std::error_code error = scratch_.Open()) return error;
  opened_ = true;
  return {};
}

std::error_code NewEntryStore::Add(int list, const Instant& seen, const ListEntry& entry) {
  if (!opened_) return make_error_code(std::errc::bad_file_descriptor);
  record_.clear();
  PutNumber(record_, static_cast<std::uint64_t>(seen.utc_seconds), 8);
  PutNumber(record_, static_cast<std::uint32_t>(seen.offset_minutes), 4);
  PutNumber(record_, static_cast<std::uint32_t>(list), 4);
  PutNumber(record_, static_cast<std::uint32_t>(entry.number), 4);
  PutNumber(record_, static_cast<std::uint64_t>(entry.size), 8);
  PutNumber(record_, static_cast<std::uint64_t>(entry.status), 1);
  PutNumber(record_, entry.continuation_cut ? 1 : 0, 1);
  PutText(record_, entry.line);
  PutText(record_, entry.name);
  PutText(record_, entry.date);
  PutText(record_, entry.description);
  PutNumber(record_, entry.continuation.size(), 4);
  for (const std::string& line : entry.continuation) PutText(record_, line);
  if (std::error_code error = scratch_.Write(record_)) return error;
  records_.push_back(
      {seen.utc_seconds, list, entry.number, written_, static_cast<std::uint32_t>(record_.size())});
  written_ += record_.size();
  AddEntry(totals_, entry.line);
  if (!newest_ || seen.utc_seconds > newest_->utc_seconds) newest_ = seen;
  return {};
}

std::error_code NewEntryStore::Finish() {
  std::sort(records_.begin(), records_.end(), [](const Record& a, const Record& b) {
    if (a.utc_seconds != b.utc_seconds) return a.utc_seconds > b.utc_seconds;
    if (a.list != b.list) return a.list < b.list;
    return a.number != b.number ? a.number < b.number : a.offset < b.offset;
  });
  if (!opened_) return {};
  if (std::error_code error = scratch_.Complete()) return error;
  return paths_.fs().OpenForReading(scratch_.temporary_path(), &reader_);
}

std::error_code NewEntryStore::ForEach(
    const std::function<std::error_code(const NewEntry&)>& each) {
  std::string bytes;
  NewEntry entry;
  for (const Record& record : records_) {
    if (!reader_) return make_error_code(std::errc::bad_file_descriptor);
    bytes.resize(record.bytes);
    std::size_t read = 0;
    if (std::error_code error = reader_->ReadAt(record.offset, bytes.data(), bytes.size(), &read)) {
      return error;
    }
    if (read != bytes.size() || !Decode(bytes, &entry)) {
      return make_error_code(std::errc::io_error);
    }
    if (std::error_code error = each(entry)) return error;
  }
  return {};
}

}  // namespace zorvi
