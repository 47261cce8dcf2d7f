// Turns arbitrary bytes, as a colour list, into its page, reads the page's
// entries back (in pieces of a size the first input byte gives) and writes
// each as the search index holds it. The entries must be those the page
// anchors, numbered 1, 2, ... as there, and the JSON must parse and hold no
// "<" and no control byte, whatever the list holds.
#include <nlohmann/json.hpp>

#include "fuzz_board.h"
#include "lists/list_entries.h"
#include "web/page.h"
#include "web/page_text.h"
#include "web/search_index.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zorvi::FuzzInput input(data, size);
  const std::size_t piece = input.Byte() % 64 + 1;
  const std::string list = input.Rest();
  std::string page;
  zorvi::ListPage writer({"Owl <BBS>", "A & \"list\"", "index.html"}, &page);
  writer.Feed(list);
  writer.Finish();
  int anchors = 0;
  for (std::size_t at = page.find("<span class=\"e\" id=\"e"); at != std::string::npos;
       at = page.find("<span class=\"e\" id=\"e", at + 1)) {
    ++anchors;
  }

  std::string json = "[";
  int entries = 0;
  zorvi::ListEntryReader reader(
      [&](const zorvi::ListEntry& entry) {
        if (entry.number != ++entries) zorvi::FuzzFinding("the entries are not numbered in order");
        if (entries > 1) json += ',';
        zorvi::AppendSearchEntry(json, entry);
      },
      zorvi::ListEntryReader::Starts::kAtMarks);
  zorvi::PageTextReader text([&reader](std::string_view bytes) { reader.Feed(bytes); },
                             [&reader] { reader.EntryFollows(); });
  for (std::size_t at = 0; at < page.size(); at += piece) {
    text.Feed(std::string_view(page).substr(at, piece));
  }
  reader.Finish();
  json += "]";
  if (!text.done()) zorvi::FuzzFinding("the page's list was not read to its end");
  if (entries != anchors) zorvi::FuzzFinding("other entries than the page anchors");
  for (char c : json) {
    if (c == '<' || static_cast<unsigned char>(c) < 0x20) {
      zorvi::FuzzFinding("a '<' or a control byte in the index's JSON");
    }
  }
  if (!nlohmann::json::accept(json)) zorvi::FuzzFinding("the index's JSON does not parse");
  return 0;
}
