// The ledger's lines and the reading of an earlier ledger.
#include "web/seen_ledger.h"

#include <algorithm>
#include <cstring>

namespace zorvi {
namespace {

constexpr std::size_t kBlockSize = 256 * 1024;
constexpr char kHex[] = "0123456789ABCDEF";

bool Escaped(unsigned char c) { return c < 0x20 || c == 0x7F || c == '%'; }

void AppendField(std::string& out, std::string_view bytes) {
  out += '\t';
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (Escaped(byte)) {
      out += '%';
      out += kHex[byte >> 4];
      out += kHex[byte & 15];
    } else {
      out += c;
    }
  }
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

bool Unescape(std::string_view field, std::string* bytes) {
  bytes->clear();
  for (std::size_t i = 0; i < field.size(); ++i) {
    const char c = field[i];
    if (c != '%') {
      if (Escaped(static_cast<unsigned char>(c))) return false;
      *bytes += c;
      continue;
    }
    if (i + 2 >= field.size()) return false;
    const int high = HexValue(field[i + 1]);
    const int low = HexValue(field[i + 2]);
    if (high < 0 || low < 0) return false;
    *bytes += static_cast<char>(high * 16 + low);
    i += 2;
  }
  return true;
}

bool Number(std::string_view text, std::int64_t* value) {
  if (text.empty() || text.size() > 18) return false;
  *value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    *value = *value * 10 + (c - '0');
  }
  return true;
}

// The tab-separated fields of a line.
std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> fields;
  for (std::size_t start = 0;;) {
    const std::size_t tab = line.find('\t', start);
    fields.push_back(line.substr(start, tab - start));
    if (tab == std::string_view::npos) return fields;
    start = tab + 1;
  }
}

std::string Magic() { return std::string(kLedgerMagic) + "\t" + std::to_string(kLedgerVersion); }

}  // namespace

std::string LedgerHeadLines(const Instant& started) {
  return Magic() + "\nstarted\t" + LocalRfc3339(started) + "\n";
}

std::string LedgerListLine(const Instant& since, const LedgerList& list) {
  std::string line = "list\t" + LocalRfc3339(since) + "\t" + std::to_string(list.area);
  AppendField(line, list.dos);
  return line + "\n";
}

std::string LedgerEntryLine(const Sighting& sighting, const LedgerList& list, std::string_view name,
                            std::int64_t size) {
  std::string line = sighting.is_new ? "new\t" : "old\t";
  line += LocalRfc3339(sighting.seen);
  line += '\t';
  line += std::to_string(list.area);
  AppendField(line, list.dos);
  AppendField(line, name);
  line += '\t';
  line += std::to_string(size);
  return line + "\n";
}

std::string LedgerEndLine(std::int64_t entries) { return "end\t" + std::to_string(entries) + "\n"; }

bool ParseLedgerLine(std::string_view line, LedgerLine* parsed) {
  const std::vector<std::string_view> fields = Fields(line);
  const std::string_view kind = fields[0];
  std::int64_t area = 0;
  if (kind == "end") {
    parsed->kind = LedgerLine::Kind::kEnd;
    return fields.size() == 2 && Number(fields[1], &parsed->entries);
  }
  if (kind == "list") {
    parsed->kind = LedgerLine::Kind::kList;
    if (fields.size() != 4) return false;
  } else if (kind == "old" || kind == "new") {
    parsed->kind = LedgerLine::Kind::kEntry;
    parsed->is_new = kind == "new";
    if (fields.size() != 6 || !Unescape(fields[4], &parsed->name) ||
        parsed->name.size() > kEntryNameWidth || !Number(fields[5], &parsed->size)) {
      return false;
    }
  } else {
    return false;
  }
  if (!ParseRfc3339(fields[1], &parsed->time) || !Number(fields[2], &area) || area > 1 << 30 ||
      !Unescape(fields[3], &parsed->list.dos)) {
    return false;
  }
  parsed->list.area = static_cast<int>(area);
  return true;
}

bool HeldBefore(const HeldSighting& a, const HeldSighting& b) {
  const int names = a.Name().compare(b.Name());
  return names != 0 ? names < 0 : a.size < b.size;
}

int PassOf(std::string_view name, std::int64_t size, int passes) {
  if (passes <= 1) return 0;
  // 64-bit FNV-1a of the name and the size's bytes.
  std::uint64_t hash = 14695981039346656037u;
  const auto mix = [&hash](unsigned char byte) {
    hash ^= byte;
    hash *= 1099511628211u;
  };
  for (const char c : name) mix(static_cast<unsigned char>(c));
  for (int shift = 0; shift < 64; shift += 8) mix(static_cast<unsigned char>(size >> shift));
  return static_cast<int>(hash % static_cast<std::uint64_t>(passes));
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
  // the file is known not to read as a ledger of this version.
  const auto take = [&](std::string_view text, std::uint64_t start, std::uint64_t next) {
    ++number;
    if (number == 1) {
      if (text == Magic()) return true;
      state_ = text.starts_with(std::string(kLedgerMagic) + "\t") ? State::kLaterFormat
                                                                  : State::kForeign;
      return false;
    }
    if (number == 2)
      return text.starts_with("started\t") && ParseRfc3339(text.substr(8), &started_);
    if (ended || !ParseLedgerLine(text, &parsed)) return false;
    switch (parsed.kind) {
      case LedgerLine::Kind::kList:
        if (!by_list_.emplace(parsed.list, sections_.size()).second) return false;
        sections_.push_back({parsed.list, parsed.time, start, 0, 0});
        break;
      case LedgerLine::Kind::kEntry:
        if (sections_.empty() || sections_.back().list != parsed.list) return false;
        ++sections_.back().entries;
        ++entries;
        break;
      case LedgerLine::Kind::kEnd:
        ended = true;
        return parsed.entries == entries;
    }
    sections_.back().bytes = next - sections_.back().offset;
    return true;
  };
  std::string block(kBlockSize, '\0');
  std::string line;
  std::uint64_t offset = 0;      // of the next byte read
  std::uint64_t line_start = 0;  // of the line being gathered
  bool reads = true;
  while (reads) {
    if (checkpoint != nullptr) checkpoint->Check();
    std::size_t read = 0;
    if (std::error_code error = file_->Read(block.data(), block.size(), &read)) return error;
    if (read == 0) break;
    std::string_view rest(block.data(), read);
    while (reads && !rest.empty()) {
      const std::size_t end = rest.find('\n');
      line.append(rest.substr(0, end));
      if (end == std::string_view::npos) {
        offset += rest.size();
        break;
      }
      offset += end + 1;
      rest.remove_prefix(end + 1);
      reads = take(line, line_start, offset);
      line_start = offset;
      line.clear();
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

std::error_code OldLedger::ReadRange(std::uint64_t offset, std::uint64_t bytes, std::string* buffer,
                                     std::uint64_t* done) const {
  buffer->resize(static_cast<std::size_t>(std::min<std::uint64_t>(bytes, kBlockSize)));
  std::size_t read = 0;
  if (std::error_code error = file_->ReadAt(offset, buffer->data(), buffer->size(), &read)) {
    return error;
  }
  // The file is the run's own while it runs: a shorter read means a disk
  // that lost it.
  if (read == 0) return make_error_code(std::errc::io_error);
  buffer->resize(read);
  *done += read;
  return {};
}

std::error_code OldLedger::Load(const Section& section, int pass, int passes,
                                std::vector<HeldSighting>* held) const {
  held->clear();
  std::string buffer;
  std::string line;
  LedgerLine parsed;
  for (std::uint64_t done = 0; done < section.bytes;) {
    if (std::error_code error =
            ReadRange(section.offset + done, section.bytes - done, &buffer, &done)) {
      return error;
    }
    std::string_view rest(buffer);
    while (!rest.empty()) {
      const std::size_t end = rest.find('\n');
      line.append(rest.substr(0, end));
      if (end == std::string_view::npos) break;
      rest.remove_prefix(end + 1);
      // The list line and any entry of another pass are passed over; every
      // line read when the ledger was opened.
      if (ParseLedgerLine(line, &parsed) && parsed.kind == LedgerLine::Kind::kEntry &&
          PassOf(parsed.name, parsed.size, passes) == pass) {
        HeldSighting sighting;
        sighting.size = parsed.size;
        sighting.seen = parsed.time;
        sighting.is_new = parsed.is_new;
        sighting.name_length = static_cast<std::uint8_t>(parsed.name.size());
        std::memcpy(sighting.name, parsed.name.data(), parsed.name.size());
        held->push_back(sighting);
      }
      line.clear();
    }
  }
  std::stable_sort(held->begin(), held->end(), HeldBefore);
  return {};
}

}  // namespace zorvi
