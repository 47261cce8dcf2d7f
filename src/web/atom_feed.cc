// The feed.
#include "web/atom_feed.h"

#include <cstdint>

#include "env/cp437.h"
#include "web/ansi_html.h"
#include "web/new_page.h"

namespace zorvi {
namespace {

constexpr std::string_view kFeedStart =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<feed xmlns=\"http://www.w3.org/2005/Atom\">\n<generator>zorvi</generator>\n";

// Board text as escaped UTF-8: each byte its glyph, so no control character
// (which XML does not allow) is ever written.
void AppendBoardText(std::string& out, std::string_view cp437) {
  AppendEscapedHtml(out, Cp437ToUtf8(cp437));
}

std::string_view Trimmed(std::string_view text) {
  const std::size_t start = text.find_first_not_of(' ');
  if (start == std::string_view::npos) return {};
  return text.substr(start, text.find_last_not_of(' ') - start + 1);
}

void AppendElement(std::string& out, std::string_view name, std::string_view utf8) {
  out += "<" + std::string(name) + ">";
  AppendEscapedHtml(out, utf8);
  out += "</" + std::string(name) + ">\n";
}

void AppendLink(std::string& out, std::string_view rel, std::string_view type,
                std::string_view href) {
  out += "<link rel=\"" + std::string(rel) + "\" type=\"" + std::string(type) + "\" href=\"";
  AppendEscapedHtml(out, href);
  out += "\"/>\n";
}

}  // namespace

std::string NameUuid(std::string_view bytes) {
  // 128-bit FNV-1a.
  using Hash = unsigned __int128;
  Hash hash = (Hash{0x6c62272e07bb0142u} << 64) | 0x62b821756295c58du;
  const Hash prime = (Hash{1} << 88) | 0x13bu;
  for (const char c : bytes) {
    hash ^= static_cast<unsigned char>(c);
    hash *= prime;
  }
  static constexpr char kHex[] = "0123456789abcdef";
  int nibbles[32];
  for (int i = 31; i >= 0; --i, hash >>= 4) nibbles[i] = static_cast<int>(hash & 15);
  nibbles[12] = 8;                      // the version: 8, custom
  nibbles[16] = 8 | (nibbles[16] & 3);  // the variant: binary 10
  std::string digits(32, '0');
  for (int i = 0; i < 32; ++i) digits[i] = kHex[nibbles[i]];
  return "urn:uuid:" + digits.substr(0, 8) + "-" + digits.substr(8, 4) + "-" +
         digits.substr(12, 4) + "-" + digits.substr(16, 4) + "-" + digits.substr(20);
}

bool IsOwnFeed(std::string_view first_bytes) { return first_bytes.starts_with(kFeedStart); }

AtomFeed::AtomFeed(const FeedInfo& info, std::string* out) : info_(info), out_(out) {
  const std::string site =
      info.site_name.empty() ? std::string("zorvi") : Cp437ToUtf8(Trimmed(info.site_name));
  *out_ += kFeedStart;
  AppendElement(*out_, "id", NameUuid(LocalRfc3339(info.ledger_started) + "\tfeed"));
  AppendElement(*out_, "title", site + ": new files");
  AppendElement(*out_, "updated", UtcRfc3339(info.updated));
  *out_ += "<author>";
  AppendElement(*out_, "name", site);
  *out_ += "</author>\n";
  AppendLink(*out_, "self", "application/atom+xml", Address(kFeedName));
  AppendLink(*out_, "alternate", "text/html", Address(kNewPageName));
}

std::string AtomFeed::Address(std::string_view relative) const {
  if (info_.base_url.empty()) return std::string(relative);
  return info_.base_url + (info_.base_url.ends_with('/') ? "" : "/") + std::string(relative);
}

void AtomFeed::Add(const NewEntry& entry, const NewEntryList& list) {
  std::string key = LocalRfc3339(info_.ledger_started) + "\t" + std::to_string(list.area) + "\t" +
                    list.dos + "\t" + entry.entry.name + "\t" + std::to_string(entry.entry.size) +
                    "\t" + UtcRfc3339(entry.seen);
  if (const int earlier = ids_[key]++; earlier > 0) key += "\t" + std::to_string(earlier);
  *out_ += "<entry>\n";
  AppendElement(*out_, "id", NameUuid(key));
  *out_ += "<title>";
  AppendBoardText(*out_, entry.entry.name);
  *out_ += " (";
  AppendBoardText(*out_, Trimmed(list.area_name));
  *out_ += ")</title>\n";
  AppendElement(*out_, "updated", UtcRfc3339(entry.seen));
  if (const std::string href = EntryHref(list, entry.entry.number); !href.empty()) {
    AppendLink(*out_, "alternate", "text/html", Address(href));
  }
  *out_ += "<content type=\"text\">";
  AppendBoardText(*out_, entry.entry.description);
  for (const std::string& line : entry.entry.continuation) {
    *out_ += "\n";
    AppendBoardText(*out_, Trimmed(line));
  }
  *out_ += "</content>\n</entry>\n";
}

void AtomFeed::Finish() { *out_ += "</feed>\n"; }

}  // namespace zorvi
