// The reading of an earlier ledger by sections, and the table of one list's
// sightings that a run looks entries up in.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "web/seen_ledger.h"

namespace zorvi {
namespace {

constexpr std::size_t kBlockSize = 256 * 1024;

}  // namespace

std::uint64_t SightingKey(std::string_view name, std::int64_t size) {
  // The name's bytes in two words, in the same order on every host, its
  // length and the size, mixed by multiplying.
  std::uint64_t low = name.size();
  std::uint64_t high = 0;
  // A name is at most 13 bytes; two words take 15.
  const std::size_t taken = std::min<std::size_t>(name.size(), 15);
  for (std::size_t i = 0; i < taken; ++i) {
    const std::uint64_t byte = static_cast<unsigned char>(name[i]);
    if (i < 7) {
      low |= byte << (8 * (i + 1));
    } else {
      high |= byte << (8 * (i - 7));
    }
  }
  std::uint64_t hash = (low ^ 0x9E3779B97F4A7C15u) * 0xBF58476D1CE4E5B9u;
  hash ^= (high + (hash >> 31)) * 0x94D049BB133111EBu;
  hash ^= (static_cast<std::uint64_t>(size) + (hash >> 29)) * 0xD6E8FEB86659FD93u;
  return hash ^ (hash >> 32);
}

void SightingTable::Clear() {
  held_.clear();
  slots_.clear();
  mask_ = 0;
}

void SightingTable::Release() {
  Clear();
  held_.shrink_to_fit();
  slots_.shrink_to_fit();
}

void SightingTable::Index() {
  // Open addressing at most half full.
  std::size_t slots = 16;
  while (slots < 2 * held_.size()) slots *= 2;
  slots_.assign(slots, 0);
  mask_ = slots - 1;
  for (std::size_t i = 0; i < held_.size(); ++i) {
    std::uint64_t at = held_[i].key & mask_;
    while (slots_[at] != 0) at = (at + 1) & mask_;
    slots_[at] = static_cast<std::uint32_t>(i + 1);
  }
}

const HeldSighting* SightingTable::Find(std::uint64_t key, std::string_view name,
                                        std::int64_t size) const {
  if (slots_.empty()) return nullptr;
  for (std::uint64_t at = key & mask_; slots_[at] != 0; at = (at + 1) & mask_) {
    const HeldSighting& held = held_[slots_[at] - 1];
    if (held.key == key && held.size == size && held.Name() == name) return &held;
  }
  return nullptr;
}

std::error_code OldLedger::Open(FileSystem& fs, const std::string& path, Checkpoint* checkpoint) {
  state_ = State::kNone;
  sections_.clear();
  by_list_.clear();
  if (std::error_code error = fs.OpenForReading(path, &file_)) {
    file_.reset();
    return error == std::errc::no_such_file_or_directory ? std::error_code() : error;
  }
  std::int64_t number = 0;  // lines taken
  std::int64_t entries = 0;
  bool ended = false;
  LedgerLine parsed;
  // One whole line, which began at start and ends before next; false once
  // the file is known not to read as a ledger of this version. An entry
  // line is only known by its kind here: its texts are read when its list
  // is looked up or carried over.
  const auto take = [&](std::string_view text, std::uint64_t start, std::uint64_t next) {
    ++number;
    if (number == 1) {
      if (text == LedgerMagicLine()) return true;
      state_ = text.starts_with(std::string(kLedgerMagic) + "\t") ? State::kLaterFormat
                                                                  : State::kForeign;
      return false;
    }
    if (number == 2) {
      return text.starts_with("started\t") && ParseRfc3339(text.substr(8), &started_);
    }
    if (ended) return false;
    if (text.starts_with("old\t") || text.starts_with("new\t")) {
      if (sections_.empty()) return false;
      ++sections_.back().entries;
      ++entries;
    } else if (!ParseLedgerLine(text, &parsed) || parsed.kind == LedgerLine::Kind::kEntry) {
      return false;
    } else if (parsed.kind == LedgerLine::Kind::kList) {
      if (!by_list_.emplace(parsed.list, sections_.size()).second) return false;
      sections_.push_back({parsed.list, parsed.time, start, 0, 0});
    } else {
      ended = true;
      return parsed.entries == entries;
    }
    sections_.back().bytes = next - sections_.back().offset;
    return true;
  };
  std::string block(kBlockSize, '\0');
  std::string line;
  std::uint64_t offset = 0;      // of the next byte read
  std::uint64_t line_start = 0;  // of the line being read
  bool reads = true;
  while (reads) {
    if (checkpoint != nullptr) checkpoint->Check();
    std::size_t read = 0;
    if (std::error_code error = file_->Read(block.data(), block.size(), &read)) return error;
    if (read == 0) break;
    std::string_view rest(block.data(), read);
    while (reads && !rest.empty()) {
      const void* found = std::memchr(rest.data(), '\n', rest.size());
      if (found == nullptr) {
        line.append(rest);
        offset += rest.size();
        break;
      }
      const std::size_t end =
          static_cast<std::size_t>(static_cast<const char*>(found) - rest.data());
      // A line that lies whole in the block is looked at where it is.
      std::string_view whole = rest.substr(0, end);
      if (!line.empty()) {
        line.append(whole);
        whole = line;
      }
      offset += end + 1;
      reads = take(whole, line_start, offset);
      line_start = offset;
      line.clear();
      rest.remove_prefix(end + 1);
    }
  }
  if (number == 0 && line.empty()) {
    state_ = State::kNone;  // an empty file: nothing was ever recorded in it
  } else if (!reads) {
    if (number > 1) {
      state_ = State::kDamaged;
      bad_line_ = number;
    }
  } else if (number == 0) {
    state_ = State::kForeign;
  } else if (!line.empty() || !ended) {
    // A last line without its LF, or no end line: cut short.
    state_ = State::kDamaged;
    bad_line_ = number + 1;
  } else {
    state_ = State::kRead;
  }
  return {};
}

const OldLedger::Section* OldLedger::Find(const LedgerList& list) const {
  const auto found = by_list_.find(list);
  return found == by_list_.end() ? nullptr : &sections_[found->second];
}

OldLedger::Reader::Reader(const OldLedger& ledger, const Section& section)
    : ledger_(ledger), section_(section) {}

bool OldLedger::Reader::Next(std::string_view* line, HeldSighting* entry, std::error_code* error) {
  if (!NextLine(line, error)) return false;
  if (!ParseEntryLine(*line, times_, entry)) {
    *error = make_error_code(kLedgerLineUnread);
    return false;
  }
  return true;
}

bool OldLedger::Reader::Matches(std::string_view line, std::string_view name, std::int64_t size,
                                HeldSighting* entry, std::error_code* error) {
  // The line as this program writes it: "old" or "new", a time of 25
  // characters, the name and the size, read in place when the name needs no
  // escape.
  constexpr std::size_t kNameStart = 4 + 25 + 1;
  char digits[24];
  const std::size_t digit_count = static_cast<std::size_t>(
      std::snprintf(digits, sizeof digits, "%lld", static_cast<long long>(size)));
  const std::size_t size_start = kNameStart + name.size() + 1;
  const bool plain_name = std::none_of(
      name.begin(), name.end(), [](char c) { return LedgerEscapes(static_cast<unsigned char>(c)); });
  if (plain_name && line.size() == size_start + digit_count && line[3] == '\t' &&
      line[kNameStart - 1] == '\t' && line[size_start - 1] == '\t' &&
      line.compare(kNameStart, name.size(), name) == 0 &&
      line.compare(size_start, digit_count, digits, digit_count) == 0 &&
      (line.starts_with("old") || line.starts_with("new"))) {
    entry->is_new = line[0] == 'n';
    if (!entry->is_new) return true;
    if (times_.Read(line.substr(4, 25), &entry->seen)) return true;
    *error = make_error_code(kLedgerLineUnread);
    return false;
  }
  if (!ParseEntryLine(line, times_, entry)) {
    *error = make_error_code(kLedgerLineUnread);
    return false;
  }
  return entry->Name() == name && entry->size == size;
}

bool OldLedger::Reader::NextLine(std::string_view* line, std::error_code* error) {
  error->clear();
  for (;;) {
    if (rest_.empty()) {
      if (done_ == section_.bytes) return false;
      const std::size_t want =
          static_cast<std::size_t>(std::min<std::uint64_t>(section_.bytes - done_, kBlockSize));
      buffer_.resize(want);
      std::size_t read = 0;
      *error = ledger_.file_->ReadAt(section_.offset + done_, buffer_.data(), want, &read);
      // The file is the run's own while it runs: a short read means a disk
      // that lost it.
      if (!*error && read == 0) *error = make_error_code(std::errc::io_error);
      if (*error) return false;
      done_ += read;
      rest_ = std::string_view(buffer_.data(), read);
    }
    const void* found = std::memchr(rest_.data(), '\n', rest_.size());
    if (found == nullptr) {
      line_.append(rest_);
      rest_ = {};
      continue;
    }
    const std::size_t end =
        static_cast<std::size_t>(static_cast<const char*>(found) - rest_.data());
    std::string_view whole = rest_.substr(0, end);
    rest_.remove_prefix(end + 1);
    if (!line_.empty()) {
      line_.append(whole);
      whole = line_;
    }
    if (first_) {
      first_ = false;
      line_.clear();
      continue;
    }
    // A line gathered from two pieces lasts until the next call.
    if (whole.data() == line_.data()) {
      scratch_.swap(line_);
      whole = scratch_;
    }
    line_.clear();
    *line = whole;
    return true;
  }
}

std::error_code OldLedger::Load(const Section& section, int pass, int passes,
                                SightingTable* held) const {
  held->Clear();
  Reader reader(*this, section);
  std::string_view line;
  HeldSighting entry;
  std::error_code error;
  while (reader.Next(&line, &entry, &error)) {
    entry.key = SightingKey(entry.Name(), entry.size);
    if (PassOf(entry.key, passes) == pass) held->Add(entry);
  }
  held->Index();
  return error;
}

std::error_code OldLedger::Copy(
    const Section& section, const std::function<std::error_code(std::string_view)>& sink) const {
  std::string out;
  LedgerLines().List(section.since, section.list, &out);
  Reader reader(*this, section);
  std::string_view line;
  HeldSighting entry;
  std::error_code error;
  while (reader.Next(&line, &entry, &error)) {
    out += line;
    out += '\n';
    if (out.size() >= kBlockSize) {
      if (std::error_code failed = sink(out)) return failed;
      out.clear();
    }
  }
  if (error) return error;
  return sink(out);
}

}  // namespace zorvi
