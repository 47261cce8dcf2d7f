// The report's lists as records: written as the run goes, read back at its
// end.
#include "report/list_store.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

namespace zorvi {
namespace {

// Once spilled, records go to the file in pieces of this size.
constexpr std::size_t kSpillPiece = 256 << 10;

// A record: each field in the order of ListReport, numbers as 8 bytes
// (little-endian), a text as its length and its bytes, an optional value as
// a flag byte and the value, a sequence as its length and its items.
// Collisions are not recorded. Fields() names the fields once, for the
// writer and the reader alike.
class RecordWriter {
 public:
  explicit RecordWriter(std::string* out) : out_(*out) {}

  void Number(const std::int64_t* value) {
    for (int i = 0; i < 8; ++i) {
      out_ += static_cast<char>((static_cast<std::uint64_t>(*value) >> (8 * i)) & 0xFF);
    }
  }
  template <typename Enum>
  void Small(const Enum* value) {
    const auto number = static_cast<std::int64_t>(*value);
    Number(&number);
  }
  void Flag(const bool* value) { out_ += *value ? '\1' : '\0'; }
  void Text(const std::string* text) {
    const auto size = static_cast<std::int64_t>(text->size());
    Number(&size);
    out_.append(*text);
  }
  void Files(const float* files) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, files, sizeof bits);
    Small(&bits);
  }
  template <typename T, typename Visit>
  void Optional(const std::optional<T>* value, const Visit& visit) {
    const bool present = value->has_value();
    Flag(&present);
    if (present) visit(**value);
  }
  template <typename T, typename Visit>
  void Each(const std::vector<T>* items, const Visit& visit) {
    const auto size = static_cast<std::int64_t>(items->size());
    Number(&size);
    for (const T& item : *items) visit(item);
  }

 private:
  std::string& out_;
};

// Reads a record back; ok() is false once it ran past its end.
class RecordReader {
 public:
  explicit RecordReader(std::string_view in) : in_(in) {}

  void Number(std::int64_t* value) {
    if (in_.size() < 8) {
      ok_ = false;
      return;
    }
    std::uint64_t bits = 0;
    for (int i = 0; i < 8; ++i) {
      bits |= static_cast<std::uint64_t>(static_cast<unsigned char>(in_[i])) << (8 * i);
    }
    in_.remove_prefix(8);
    *value = static_cast<std::int64_t>(bits);
  }
  template <typename Enum>
  void Small(Enum* value) {
    std::int64_t number = 0;
    Number(&number);
    *value = static_cast<Enum>(number);
  }
  void Flag(bool* value) {
    if (in_.empty()) {
      ok_ = false;
      return;
    }
    *value = in_.front() != '\0';
    in_.remove_prefix(1);
  }
  void Text(std::string* text) {
    const std::size_t size = Size();
    text->assign(in_.substr(0, size));
    in_.remove_prefix(size);
  }
  void Files(float* files) {
    std::uint32_t bits = 0;
    Small(&bits);
    std::memcpy(files, &bits, sizeof bits);
  }
  template <typename T, typename Visit>
  void Optional(std::optional<T>* value, const Visit& visit) {
    bool present = false;
    Flag(&present);
    if (present) visit(value->emplace());
  }
  template <typename T, typename Visit>
  void Each(std::vector<T>* items, const Visit& visit) {
    for (std::size_t count = Size(); count > 0 && ok_; --count) visit(items->emplace_back());
  }
  bool ok() const { return ok_ && in_.empty(); }

 private:
  // A length, which no more bytes than are left can hold.
  std::size_t Size() {
    std::int64_t size = 0;
    Number(&size);
    if (size < 0 || static_cast<std::uint64_t>(size) > in_.size()) {
      ok_ = false;
      return 0;
    }
    return static_cast<std::size_t>(size);
  }

  std::string_view in_;
  bool ok_ = true;
};

template <typename Io, typename List>
void Fields(Io& io, List& list) {
  for (auto* text : {&list.dos_path, &list.host_path, &list.backup_host_path,
                     &list.colour_host_path, &list.description, &list.reason}) {
    io.Text(text);
  }
  io.Flag(&list.uploads_list);
  io.Small(&list.outcome);
  auto& t = list.totals;
  io.Number(&t.online_bytes);
  io.Files(&t.online_files);
  io.Number(&t.offline_bytes);
  io.Files(&t.offline_files);
  io.Number(&t.deleted_bytes);
  io.Files(&t.deleted_files);
  io.Optional(&list.bytes_before, [&](auto& bytes) { io.Number(&bytes); });
  io.Optional(&list.bytes_after, [&](auto& bytes) { io.Number(&bytes); });
  io.Optional(&list.colour_bytes_after, [&](auto& bytes) { io.Number(&bytes); });
  io.Number(&list.lines_read);
  io.Number(&list.elapsed_milliseconds);
  io.Optional(&list.anomalies, [&](auto& a) {
    io.Number(&a.lines_read);
    io.Number(&a.earlier_header_lines);
    io.Small(&a.header);
    for (auto* marked : {&a.dropped, &a.short_lines, &a.long_lines}) {
      io.Number(&marked->count);
      io.Each(&marked->first, [&](auto& line) { io.Number(&line); });
    }
    io.Number(&a.uncounted_count);
    io.Each(&a.uncounted, [&](auto& line) {
      io.Number(&line.line_number);
      io.Small(&line.reason);
      io.Flag(&line.dropped);
    });
  });
  io.Each(&list.warnings, [&](auto& text) { io.Text(&text); });
}

void Encode(const ListReport& list, std::string* out) {
  RecordWriter writer(out);
  Fields(writer, list);
}

bool Decode(std::string_view record, ListReport* list) {
  RecordReader reader(record);
  Fields(reader, *list);
  return reader.ok();
}

std::uint64_t PathHash(const std::string& path) {
  return path.empty() ? 0 : std::hash<std::string>()(path) | 1;
}

}  // namespace

ListStore::ListStore() = default;
ListStore::~ListStore() {
  reader_.reset();
  file_.reset();
  if (!path_.empty()) fs_->Remove(path_);
}
ListStore::ListStore(ListStore&&) noexcept = default;
ListStore& ListStore::operator=(ListStore&&) noexcept = default;

void ListStore::SpillInto(FileSystem& fs, std::function<std::string()> directory) {
  fs_ = &fs;
  directory_ = std::move(directory);
}

void ListStore::Add(std::size_t area, const ListReport& list) {
  Entry entry;
  entry.offset = spilled_ + memory_.size();
  entry.area = static_cast<std::uint32_t>(area);
  entry.outcome = list.outcome;
  if (list.new_entries) SetNewEntries(entry, *list.new_entries);
  entry.host = PathHash(list.host_path);
  entry.backup = PathHash(list.backup_host_path);
  entry.colour = PathHash(list.colour_host_path);
  Encode(list, &memory_);
  entry.length = static_cast<std::uint32_t>(spilled_ + memory_.size() - entry.offset);
  entries_.push_back(entry);
  ++counts_[static_cast<int>(list.outcome)];
  warnings_ += static_cast<std::int64_t>(list.warnings.size());
  if (memory_.size() >= (file_ ? kSpillPiece : kMemoryBytes)) Spill();
}

void ListStore::Spill() {
  if (spill_failed_ || fs_ == nullptr || !directory_) return;
  std::error_code error;
  if (!file_) {
    const std::string directory = directory_();
    if (directory.empty()) {
      spill_failed_ = true;
      return;
    }
    path_ = directory + "/report-lists";
    error = fs_->CreateNew(path_, &file_, nullptr);
    if (!error) error = fs_->OpenForReading(path_, &reader_);
  }
  if (!error) error = file_->Write(memory_);
  if (error) {
    // What is in the file stays readable there; the rest stays in memory.
    spill_failed_ = true;
    if (spilled_ == 0) {
      reader_.reset();
      file_.reset();
      if (!path_.empty()) fs_->Remove(path_);
      path_.clear();
    }
    return;
  }
  spilled_ += memory_.size();
  memory_.clear();
}

void ListStore::SetNewEntries(Entry& entry, std::int64_t count) {
  entry.new_entries = static_cast<std::int32_t>(std::clamp<std::int64_t>(count, 0, INT32_MAX));
}

void ListStore::SetLastNewEntries(std::int64_t count) {
  if (!entries_.empty()) SetNewEntries(entries_.back(), count);
}

std::int64_t ListStore::Count(ListOutcome outcome) const {
  return counts_[static_cast<int>(outcome)];
}

std::error_code ListStore::Read(std::size_t index, ListReport* list) const {
  const Entry& entry = entries_[index];
  std::string record;
  std::string_view bytes;
  if (entry.offset >= spilled_) {
    bytes = std::string_view(memory_).substr(entry.offset - spilled_, entry.length);
  } else {
    record.resize(entry.length);
    std::size_t done = 0;
    while (done < record.size()) {
      std::size_t read = 0;
      if (std::error_code error = reader_->ReadAt(entry.offset + done, record.data() + done,
                                                  record.size() - done, &read)) {
        return error;
      }
      if (read == 0) return std::make_error_code(std::errc::io_error);
      done += read;
    }
    bytes = record;
  }
  *list = ListReport{};
  if (!Decode(bytes, list)) return std::make_error_code(std::errc::io_error);
  return {};
}

std::vector<std::string> ListStore::Collisions(std::size_t index, const ListReport& list,
                                               const ByHost& by_host,
                                               const std::vector<int>& area_numbers) const {
  std::vector<std::string> collisions;
  const Entry& entry = entries_[index];
  if (entry.outcome == ListOutcome::kMissing || entry.outcome == ListOutcome::kUnreachable) {
    return collisions;
  }
  // The lists whose host path is path, in order: the hash names candidates,
  // their records confirm them.
  auto lists_at = [&](std::uint64_t hash, const std::string& path,
                      const std::function<void(std::size_t, const ListReport&)>& found) {
    if (hash == 0) return;
    auto at = std::lower_bound(by_host.begin(), by_host.end(), std::pair{hash, std::size_t{0}});
    for (; at != by_host.end() && at->first == hash; ++at) {
      const std::size_t other = at->second;
      ListReport candidate;
      if (other == index) {
        if (list.host_path == path) found(other, list);
      } else if (!Read(other, &candidate) && candidate.host_path == path) {
        found(other, candidate);
      }
    }
  };
  auto named = [&](std::size_t other, const ListReport& report) {
    const std::uint32_t area = entries_[other].area;
    return report.dos_path + " of area " +
           std::to_string(area < area_numbers.size() ? area_numbers[area] : 0);
  };
  lists_at(entry.host, list.host_path, [&](std::size_t other, const ListReport& report) {
    if (other != index && report.outcome != ListOutcome::kMissing) {
      collisions.push_back("the same file as the list " + named(other, report) +
                           ": the run takes it twice");
    }
  });
  const struct {
    std::uint64_t hash;
    const std::string& path;
    std::string_view what;
  } targets[] = {{entry.backup, list.backup_host_path, "backup list"},
                 {entry.colour, list.colour_host_path, "colour list"}};
  for (const auto& target : targets) {
    lists_at(target.hash, target.path, [&](std::size_t other, const ListReport& report) {
      collisions.push_back("its " + std::string(target.what) + " is the list " +
                           named(other, report));
    });
  }
  return collisions;
}

std::error_code ListStore::ForEach(const std::vector<int>& area_numbers,
                                   const Visitor& visit) const {
  ByHost by_host;
  for (std::size_t index = 0; index < entries_.size(); ++index) {
    if (entries_[index].host != 0) by_host.emplace_back(entries_[index].host, index);
  }
  std::sort(by_host.begin(), by_host.end());
  for (std::size_t index = 0; index < entries_.size(); ++index) {
    ListReport list;
    if (std::error_code error = Read(index, &list)) return error;
    list.collisions = Collisions(index, list, by_host, area_numbers);
    if (entries_[index].new_entries >= 0) list.new_entries = entries_[index].new_entries;
    if (std::error_code error = visit(entries_[index].area, list)) return error;
  }
  return {};
}

}  // namespace zorvi
