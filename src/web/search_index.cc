// Writing the board's search index.
#include "web/search_index.h"

#include <functional>
#include <memory>
#include <set>

#include "dosfs/output_file.h"
#include "env/cp437.h"
#include "web/deflated_base64.h"
#include "web/page_text.h"

namespace zorvi {
namespace {

constexpr std::size_t kReadSize = 256 * 1024;
// JSON goes to the compressor in pieces of about this size.
constexpr std::size_t kJsonPiece = 64 * 1024;
constexpr std::uint32_t kReadBits = 0444;

// Code page 437 bytes as the text of a JSON string: each byte's glyph in
// UTF-8, with what JSON and an HTML script element cannot take as it is
// written as an escape ("<" too, so that no "</script>" ever stands in it).
void AppendJsonText(std::string& out, std::string_view bytes) {
  static constexpr char kHex[] = "0123456789abcdef";
  for (char c : bytes) {
    if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\' && c != '<') {
      out += c;  // most of the text
      continue;
    }
    const char32_t glyph = Cp437Glyph(static_cast<std::uint8_t>(c));
    if (glyph == '"' || glyph == '\\') {
      out += '\\';
      out += static_cast<char>(glyph);
    } else if (glyph < 0x20 || glyph == '<') {
      out += "\\u00";
      out += kHex[glyph >> 4];
      out += kHex[glyph & 15];
    } else {
      AppendUtf8(out, glyph);
    }
  }
}

void AppendJsonString(std::string& out, std::string_view bytes) {
  out += '"';
  AppendJsonText(out, bytes);
  out += '"';
}

std::string_view TrimEnd(std::string_view text) {
  const std::size_t end = text.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1);
}

int StatusCode(EntryStatus status) {
  switch (status) {
    case EntryStatus::kOnline:
      return 0;
    case EntryStatus::kOffLine:
      return 1;
    case EntryStatus::kDeleted:
      return 2;
    case EntryStatus::kUncounted:
      break;
  }
  return 3;
}

struct IndexedPage {
  const IndexArea* area;
  const IndexEntry* list;
  std::string host_path;
};

// The pages that the index links, once each, whose read bits are those of
// the most readable pages; *read_bits gets those bits.
std::vector<IndexedPage> PagesToIndex(SitePages& pages, std::uint32_t* read_bits) {
  std::vector<IndexedPage> found;
  std::vector<std::uint32_t> bits;
  std::set<std::string> seen;
  *read_bits = 0;
  for (const IndexArea& area : pages.index().areas) {
    for (const IndexEntry& list : area.lists) {
      if (list.page.empty() || !seen.insert(list.page).second) continue;
      std::string host = pages.HostPath(list.page);
      FileInfo info;
      if (pages.paths().fs().Stat(host, &info) || info.is_directory) continue;
      found.push_back({&area, &list, std::move(host)});
      bits.push_back(info.mode & kReadBits);
      *read_bits |= bits.back();
    }
  }
  std::vector<IndexedPage> readable;
  for (std::size_t i = 0; i < found.size(); ++i) {
    if (bits[i] == *read_bits) readable.push_back(found[i]);
  }
  return readable;
}

// Appends the JSON of the entries of the page at host_path, each followed
// by a call of entry_done; an error of opening or reading stops the reading
// and is given back.
std::error_code AppendPageEntries(FileSystem& fs, const std::string& host_path, std::string& json,
                                  SearchIndexOutcome& outcome,
                                  const std::function<void()>& entry_done) {
  bool first = true;
  ListEntryReader entries(
      [&](const ListEntry& entry) {
        if (!first) json += ',';
        first = false;
        AppendSearchEntry(json, entry);
        ++outcome.entries;
        entry_done();
      },
      ListEntryReader::Starts::kAtMarks);
  PageTextReader text([&entries](std::string_view bytes) { entries.Feed(bytes); },
                      [&entries] { entries.EntryFollows(); });
  std::unique_ptr<ReadableFile> file;
  std::error_code error = fs.OpenForReading(host_path, &file);
  std::vector<char> buffer(kReadSize);
  while (!error && !text.done()) {
    std::size_t read = 0;
    error = file->Read(buffer.data(), buffer.size(), &read);
    if (error || read == 0) break;
    text.Feed(std::string_view(buffer.data(), read));
  }
  entries.Finish();
  return error;
}

}  // namespace

bool IsOwnSearchIndex(std::string_view first_bytes) {
  return first_bytes.starts_with(kSearchIndexStart);
}

void AppendSearchEntry(std::string& json, const ListEntry& entry) {
  json += '[' + std::to_string(entry.number) + ',';
  AppendJsonString(json, entry.name);
  json += ',' + std::to_string(entry.size) + ',';
  AppendJsonString(json, entry.date);
  json += ',' + std::to_string(StatusCode(entry.status)) + ',';
  AppendJsonString(json, entry.description);
  json += ",\"";
  // The blank lines that part one entry from the next are no part of it.
  std::size_t lines = entry.continuation.size();
  while (lines > 0 && TrimEnd(entry.continuation[lines - 1]).empty()) --lines;
  for (std::size_t i = 0; i < lines; ++i) {
    if (i > 0) json += "\\n";
    AppendJsonText(json, TrimEnd(entry.continuation[i]));
  }
  json += "\"]";
}

SearchIndexOutcome WriteSearchIndex(SitePages& pages, bool read_pages) {
  SearchIndexOutcome outcome;
  const std::string target = pages.HostPath(kSearchIndexName);
  const std::string prefix = "cannot write the search index " + target + ": ";
  if (std::string kept = pages.WhyKept(target, {IsOwnSearchIndex, "search index"}); !kept.empty()) {
    outcome.problems.push_back(prefix + kept);
    return outcome;
  }
  FileSystem& fs = pages.paths().fs();
  std::uint32_t read_bits = 0;
  const std::vector<IndexedPage> indexed = PagesToIndex(pages, &read_bits);
  // Readable by whom the pages it covers are, with its directory's owner
  // and group, as a page is.
  FileInfo like;
  if (FileInfo directory; !fs.Stat(pages.directory(), &directory)) like = directory;
  like.mode = (indexed.empty() ? kReadBits : read_bits) | 0200;
  OutputFile output(pages.paths(), target, like, OutputFile::Like::kAlways);
  std::error_code error = output.Open();
  DeflatedBase64 compressed([&output](std::string_view base64) { return output.Write(base64); });
  std::string json;
  const auto pass_on = [&](bool all) {
    if (!error && (all || json.size() >= kJsonPiece)) {
      error = compressed.Write(json);
      json.clear();
    }
  };
  if (!error) {
    error = output.Write(std::string(kSearchIndexStart) +
                         " of the pages beside it, remade by every run of zorvi */\nvar " +
                         std::string(kSearchIndexVariable) + " = \"");
  }
  json += "{\"lists\":[";
  for (const IndexedPage& page : indexed) {
    if (error) break;
    if (outcome.lists++ > 0) json += ',';
    json += "{\"area\":" + std::to_string(page.area->number) + ",\"area_name\":";
    AppendJsonString(json, page.area->name);
    json += ",\"list\":";
    AppendJsonString(
        json, page.list->description.empty() ? page.list->list_path : page.list->description);
    json += ",\"page\":";
    AppendJsonString(json, page.list->page);
    json += ",\"entries\":[";
    if (read_pages) {
      if (std::error_code read_error = AppendPageEntries(fs, page.host_path, json, outcome,
                                                         [&pass_on] { pass_on(false); })) {
        outcome.problems.push_back("cannot read the page " + page.host_path +
                                   " for the search index: " + HostReason(read_error) +
                                   "; the index holds its entries as far as they were read");
      }
    }
    json += "]}";
    pass_on(false);
  }
  json += "],\"count\":" + std::to_string(outcome.entries) + "}";
  pass_on(true);
  if (!error) error = compressed.Finish();
  if (!error) error = output.Write("\";\n");
  if (!error) error = output.Commit();
  if (error) outcome.problems.push_back(prefix + HostReason(error));
  return outcome;
}

}  // namespace zorvi
