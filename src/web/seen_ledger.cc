// The ledger's lines: written, and read back.
#include "web/seen_ledger.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace zorvi {
namespace {

constexpr char kHex[] = "0123456789ABCDEF";

// Appends a field's bytes, each that would end a field or a line written
// %XX.
void AppendEscaped(std::string& out, std::string_view bytes) {
  std::size_t plain = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    if (!LedgerEscapes(byte)) continue;
    out.append(bytes.substr(plain, i - plain));
    out += '%';
    out += kHex[byte >> 4];
    out += kHex[byte & 15];
    plain = i + 1;
  }
  out.append(bytes.substr(plain));
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The bytes of an escaped field into out (at most room of them); false for
// a field that is not one this program writes, or longer.
bool Unescape(std::string_view field, char* out, std::size_t room, std::size_t* length) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < field.size(); ++i, ++n) {
    char c = field[i];
    if (c == '%') {
      if (i + 2 >= field.size()) return false;
      const int high = HexValue(field[i + 1]);
      const int low = HexValue(field[i + 2]);
      if (high < 0 || low < 0) return false;
      c = static_cast<char>(high * 16 + low);
      i += 2;
    } else if (LedgerEscapes(static_cast<unsigned char>(c))) {
      return false;
    }
    if (n == room) return false;
    out[n] = c;
  }
  *length = n;
  return true;
}

bool Unescape(std::string_view field, std::string* bytes) {
  bytes->resize(field.size());
  std::size_t length = 0;
  if (!Unescape(field, bytes->data(), bytes->size(), &length)) return false;
  bytes->resize(length);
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

void AppendNumber(std::string& out, std::int64_t value) {
  char digits[24];
  int n = 0;
  std::uint64_t rest = value < 0 ? 0 : static_cast<std::uint64_t>(value);
  do {
    digits[n++] = static_cast<char>('0' + rest % 10);
    rest /= 10;
  } while (rest != 0);
  while (n > 0) out += digits[--n];
}

// The tab-separated fields of a line, as views into it: at most six.
struct Fields {
  std::string_view at[6];
  int count = 0;
};

bool Split(std::string_view line, Fields* fields) {
  fields->count = 0;
  for (std::size_t start = 0;;) {
    if (fields->count == 6) return false;
    const void* tab = std::memchr(line.data() + start, '\t', line.size() - start);
    const std::size_t end =
        tab == nullptr ? line.size()
                       : static_cast<std::size_t>(static_cast<const char*>(tab) - line.data());
    fields->at[fields->count++] = line.substr(start, end - start);
    if (tab == nullptr) return true;
    start = end + 1;
  }
}

// An entry line's kind, sighting, name and size, without a copy of its
// texts.
bool ReadEntry(const Fields& fields, LedgerTimes& times, HeldSighting* entry) {
  if (fields.count != 4) return false;
  const std::string_view kind = fields.at[0];
  if (kind != "old" && kind != "new") return false;
  std::size_t length = 0;
  if (!times.Read(fields.at[1], &entry->seen) ||
      !Unescape(fields.at[2], entry->name, kEntryNameWidth, &length) ||
      !Number(fields.at[3], &entry->size)) {
    return false;
  }
  entry->is_new = kind == "new";
  entry->name_length = static_cast<std::uint8_t>(length);
  return true;
}

}  // namespace

bool LedgerEscapes(unsigned char c) { return c < 0x20 || c == 0x7F || c == '%'; }

std::string LedgerMagicLine() {
  return std::string(kLedgerMagic) + "\t" + std::to_string(kLedgerVersion);
}

bool ParseEntryLine(std::string_view line, LedgerTimes& times, HeldSighting* entry) {
  Fields fields;
  return Split(line, &fields) && ReadEntry(fields, times, entry);
}

bool LedgerTimes::Read(std::string_view text, Instant* instant) {
  if (!known_ || text != text_) {
    if (!ParseRfc3339(text, &instant_)) return false;
    text_.assign(text);
    known_ = true;
  }
  *instant = instant_;
  return true;
}

const std::string& LedgerTimes::Text(const Instant& instant) {
  if (!known_ || instant != instant_) {
    text_ = LocalRfc3339(instant);
    instant_ = instant;
    known_ = true;
  }
  return text_;
}

void LedgerLines::List(const Instant& since, const LedgerList& list, std::string* out) {
  *out += "list\t";
  *out += times_.Text(since);
  *out += '\t';
  AppendNumber(*out, list.area);
  *out += '\t';
  AppendEscaped(*out, list.dos);
  *out += '\n';
}

void LedgerLines::Entry(const Sighting& sighting, std::string_view name, std::int64_t size,
                        std::string* out) {
  *out += sighting.is_new ? "new\t" : "old\t";
  *out += times_.Text(sighting.seen);
  *out += '\t';
  AppendEscaped(*out, name);
  *out += '\t';
  AppendNumber(*out, size);
  *out += '\n';
}

std::string LedgerHeadLines(const Instant& started) {
  return LedgerMagicLine() + "\nstarted\t" + LocalRfc3339(started) + "\n";
}

std::string LedgerListLine(const Instant& since, const LedgerList& list) {
  std::string line;
  LedgerLines().List(since, list, &line);
  return line;
}

std::string LedgerEntryLine(const Sighting& sighting, std::string_view name, std::int64_t size) {
  std::string line;
  LedgerLines().Entry(sighting, name, size, &line);
  return line;
}

std::string LedgerEndLine(std::int64_t entries) { return "end\t" + std::to_string(entries) + "\n"; }

bool ParseLedgerLine(std::string_view line, LedgerLine* parsed) {
  Fields fields;
  if (!Split(line, &fields)) return false;
  const std::string_view kind = fields.at[0];
  LedgerTimes times;
  if (kind == "end") {
    parsed->kind = LedgerLine::Kind::kEnd;
    return fields.count == 2 && Number(fields.at[1], &parsed->entries);
  }
  if (kind == "list") {
    parsed->kind = LedgerLine::Kind::kList;
    std::int64_t area = 0;
    if (fields.count != 4 || !times.Read(fields.at[1], &parsed->time) ||
        !Number(fields.at[2], &area) || area > 1 << 30 ||
        !Unescape(fields.at[3], &parsed->list.dos)) {
      return false;
    }
    parsed->list.area = static_cast<int>(area);
    return true;
  }
  parsed->kind = LedgerLine::Kind::kEntry;
  HeldSighting entry;
  if (!ReadEntry(fields, times, &entry)) return false;
  parsed->time = entry.seen;
  parsed->is_new = entry.is_new;
  parsed->name.assign(entry.Name());
  parsed->size = entry.size;
  return true;
}

}  // namespace zorvi
