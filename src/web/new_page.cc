// The new-files page.
#include "web/new_page.h"

#include <algorithm>

#include "env/cp437.h"
#include "support/clock_text.h"
#include "web/ansi_html.h"
#include "web/page.h"

namespace zorvi {
namespace {

void AppendBoardText(std::string& out, std::string_view cp437) {
  AppendEscapedHtml(out, Cp437ToUtf8(cp437));
}

std::string_view Columns(std::string_view line, std::size_t start, std::size_t width) {
  return line.size() > start ? line.substr(start, width) : std::string_view();
}

void AppendRun(std::string& out, std::string_view colour, std::string_view cp437) {
  if (cp437.find_first_not_of(' ') == std::string_view::npos) {
    out += cp437;  // blanks look the same in any colour
    return;
  }
  out += "<span class=\"";
  out += colour;
  out += "\">";
  AppendBoardText(out, cp437);
  out += "</span>";
}

// A line of a list as its colour list shows it: the name, size, date and
// description columns in their colours (the bright ones, as the name's
// colour sets bold), cut at column 79. With an href, the entry's name links
// to it.
void AppendListLine(std::string& out, std::string_view line, std::string_view name,
                    std::string_view href) {
  const std::string_view name_run = Columns(line, 0, 13);
  const std::size_t at = name.empty() ? std::string_view::npos : name_run.find(name);
  if (href.empty() || at == std::string_view::npos) {
    AppendRun(out, "f11", name_run);
  } else {
    AppendRun(out, "f11", name_run.substr(0, at));
    out += "<a class=\"f11\" href=\"";
    AppendEscapedHtml(out, href);
    out += "\">";
    AppendBoardText(out, name);
    out += "</a>";
    AppendRun(out, "f11", name_run.substr(at + name.size()));
  }
  AppendRun(out, "f9", Columns(line, 13, 9));
  AppendRun(out, "f13", Columns(line, 22, 9));
  AppendRun(out, "f14", Columns(line, 31, 48));
  out += '\n';
}

std::string_view StatusWords(EntryStatus status) {
  switch (status) {
    case EntryStatus::kOnline:
      return "online";
    case EntryStatus::kOffLine:
      return "off-line";
    case EntryStatus::kDeleted:
      return "deleted";
    case EntryStatus::kUncounted:
      return "no status";
  }
  return "";
}

std::string TrimmedRight(std::string_view text) {
  return std::string(text.substr(0, text.find_last_not_of(' ') + 1));
}

}  // namespace

std::string EntryHref(const NewEntryList& list, int entry_number) {
  if (list.page.empty()) return "";
  return list.page + "#" + EntryAnchor(entry_number);
}

NewFilesPage::NewFilesPage(const NewPageInfo& info, std::string* out) : out_(out) {
  const std::string feed_link = "<link rel=\"alternate\" type=\"application/atom+xml\" href=\"" +
                                std::string(kFeedName) + "\" title=\"New files\">\n";
  AppendPageHead(*out_, PageTitle(info.site_name, "New files"), feed_link);
  *out_ += "<h1>";
  AppendBoardText(*out_, info.site_name);
  *out_ += "</h1>\n<p>";
  *out_ += info.count == 1 ? "1 file" : std::to_string(info.count) + " files";
  *out_ += " first seen in the last " + DaysText(info.days) + " to " + DateText(info.now) +
           " (<a href=\"" + std::string(kFeedName) + "\">feed</a>)</p>\n";
  AppendPageSearch(*out_, "Search the new files", "<a href=\"index.html\">All lists</a>");
}

void NewFilesPage::Add(const NewEntry& entry, const NewEntryList& list) {
  const std::string day = DateText(LocalTimeOf(entry.seen));
  if (day != day_) {
    if (!day_.empty()) *out_ += "</pre>\n";
    *out_ += "<h2>" + day + "</h2>\n<pre>\n";
    day_ = day;
  }
  *out_ += "<span class=\"e\">";
  AppendListLine(*out_, entry.entry.line, entry.entry.name, EntryHref(list, entry.entry.number));
  for (const std::string& line : entry.entry.continuation) AppendListLine(*out_, line, "", "");
  // The list's DOS name shows where the pointer rests on its line.
  *out_ += "<span class=\"f7\" title=\"";
  AppendBoardText(*out_, list.dos);
  *out_ += "\">  Area " + std::to_string(list.area) + " ";
  AppendBoardText(*out_, TrimmedRight(list.area_name));
  *out_ += ": ";
  AppendBoardText(*out_, list.description.empty() ? list.dos : TrimmedRight(list.description));
  *out_ += ", ";
  *out_ += StatusWords(entry.entry.status);
  *out_ += "</span>\n</span>";
}

void NewFilesPage::Finish() {
  if (day_.empty()) {
    *out_ += "<p>No file was first seen in these days.</p>\n";
  } else {
    *out_ += "</pre>\n";
  }
  AppendPageTail(*out_);
}

}  // namespace zorvi
