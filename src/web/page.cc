// The list page and index page around the converted lists. The pages' style
// and the new files' page's script are src/web/assets/page.css and
// new_page.js, embedded when the program is built.
#include "web/page.h"

#include <cmath>
#include <cstdint>

#include "env/cp437.h"
#include "lists/header.h"
#include "web/assets/new_page.js.h"
#include "web/assets/page.css.h"
#include "web/search_script.h"

namespace zorvi {
namespace {

// Code page 437 text as escaped UTF-8.
std::string Html(std::string_view bytes) {
  std::string out;
  AppendEscapedHtml(out, Cp437ToUtf8(bytes));
  return out;
}

// The bytes of each line, without its line end and without escape sequences.
std::vector<std::string> VisibleLines(std::string_view bytes, std::size_t count) {
  std::vector<std::string> lines(1);
  for (std::size_t i = 0; i < bytes.size() && lines.size() <= count; ++i) {
    const char c = bytes[i];
    if (c == '\x1B' && i + 1 < bytes.size() && bytes[i + 1] == '[') {
      i += 2;
      while (i < bytes.size() && !(bytes[i] >= 0x40 && bytes[i] <= 0x7E)) ++i;
    } else if (c == '\n') {
      if (!lines.back().empty() && lines.back().back() == '\r') lines.back().pop_back();
      lines.emplace_back();
    } else {
      lines.back() += c;
    }
  }
  return lines;
}

std::string_view Trim(std::string_view text, std::string_view characters) {
  const std::size_t start = text.find_first_not_of(characters);
  if (start == std::string_view::npos) return {};
  return text.substr(start, text.find_last_not_of(characters) - start + 1);
}

}  // namespace

std::string DaysText(int days) { return days == 1 ? "day" : std::to_string(days) + " days"; }

void AppendPageHead(std::string& out, std::string_view title, std::string_view head_lines) {
  out += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n";
  out += kPageMarker;
  out += "\n";
  out += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";
  out += "<title>" + Html(title) + "</title>\n";
  out += head_lines;
  out += "<style>";
  out += kPageCss;
  out += kSearchStyle;
  out += "</style>\n</head>\n<body>\n";
}

void AppendPageSearch(std::string& out, std::string_view label, std::string_view link) {
  out += "<nav id=\"s\" hidden>";
  out += link;
  out += "<input id=\"q\" type=\"search\" placeholder=\"Search\" aria-label=\"";
  out += label;
  out += "\"><output id=\"n\"></output></nav>\n";
}

void AppendPageTail(std::string& out) { AppendPageTail(out, kNewPageJs); }

void AppendPageTail(std::string& out, std::string_view script) {
  out += "<script>";
  out += script;
  out += "</script>\n</body>\n</html>\n";
}

bool IsOwnPage(std::string_view first_bytes) {
  first_bytes = first_bytes.substr(0, kPageHeadBytes);
  if (first_bytes.find(kPageMarker) != std::string_view::npos) return true;
  // The head of the pages of earlier versions, around their title.
  constexpr std::string_view kEarlierHead =
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>";
  constexpr std::string_view kEarlierStyle =
      "</title>\n<style>html,body{background:#000;color:#aaa}";
  return first_bytes.starts_with(kEarlierHead) &&
         first_bytes.find(kEarlierStyle, kEarlierHead.size()) != std::string_view::npos;
}

ListPageInfo InfoFromHeader(std::string_view first_bytes) {
  ListPageInfo info;
  const std::vector<std::string> lines = VisibleLines(first_bytes.substr(0, kHeaderBytes), 4);
  // The four lines must be whole: each has its line end.
  if (lines.size() <= 4 || lines[0] != HeaderTopBorder()) return info;
  // Line 2 is the site name between the box sides; line 4 the description
  // between rules, drawn with other corners in the plain list.
  const auto inner = [](std::string_view line) {
    return line.size() >= 2 ? line.substr(1, line.size() - 2) : std::string_view();
  };
  info.site_name = std::string(Trim(inner(lines[1]), " "));
  info.description = std::string(Trim(inner(lines[3]), "\xC4"));
  return info;
}

std::string PageTitle(std::string_view site_name, std::string_view description) {
  if (site_name.empty()) return description.empty() ? "File list" : std::string(description);
  if (description.empty()) return std::string(site_name);
  return std::string(site_name) + " - " + std::string(description);
}

ListPage::ListPage(const ListPageInfo& info, std::string* out) : out_(out), converter_(out) {
  AppendPageHead(*out_, PageTitle(info.site_name, info.description));
  std::string link;
  if (!info.index_href.empty()) {
    link = "<a href=\"";
    AppendEscapedHtml(link, info.index_href);
    link += "\">All lists</a>";
  }
  AppendPageSearch(*out_, "Search the list", link);
  // A line end right after <pre> is not part of its text, so the list's
  // first line, even an empty one, starts after this one.
  *out_ += "<pre>\n";
}

void ListPage::Finish() {
  converter_.Finish();
  *out_ += "</pre>\n";
  AppendPageTail(*out_, ListPageScript());
}

std::string IndexPage(const IndexInfo& info) {
  std::string out;
  AppendPageHead(out, PageTitle(info.site_name, "File lists"));
  out += "<h1>" + Html(info.site_name) + "</h1>\n";
  out += "<p>File lists of " + Html(info.date_text) + " at " + Html(info.time_text) + "</p>\n";
  if (!info.new_page.empty()) {
    out += "<p><a href=\"";
    AppendEscapedHtml(out, info.new_page);
    out += "\">New files</a>: " + std::to_string(info.new_files) + " in the last " +
           DaysText(info.new_days) + "</p>\n";
  }
  AppendPageSearch(out, "Search the lists and their files", "");
  out += kSearchHitsMarkup;
  out +=
      "<table>\n<thead><tr><th>List</th><th>Online files</th><th>bytes</th>"
      "<th>Off-line files</th><th>bytes</th><th>Deleted files</th><th>bytes</th></tr>"
      "</thead>\n";
  for (const IndexArea& area : info.areas) {
    out += "<tbody>\n<tr><th colspan=\"7\">" + std::to_string(area.number) + " " + Html(area.name) +
           "</th></tr>\n";
    for (const IndexEntry& list : area.lists) {
      out += "<tr class=\"e\"><td>";
      const std::string name = Html(list.description.empty() ? list.list_path : list.description);
      if (!list.page.empty()) {
        out += "<a href=\"";
        AppendEscapedHtml(out, list.page);
        out += "\">" + name + "</a>";
      } else {
        out += name;
      }
      if (!list.description.empty()) out += " (" + Html(list.list_path) + ")";
      out += "</td>";
      if (list.regenerated) {
        const ListTotals& t = list.totals;
        const auto cell = [&out](std::int64_t value) {
          out += "<td>" + std::to_string(value) + "</td>";
        };
        cell(std::llround(t.online_files));
        cell(t.online_bytes);
        cell(std::llround(t.offline_files));
        cell(t.offline_bytes);
        cell(std::llround(t.deleted_files));
        cell(t.deleted_bytes);
      } else {
        out += "<td colspan=\"6\" class=\"n\">not regenerated";
        if (!list.note.empty()) out += ": " + Html(list.note);
        out += "</td>";
      }
      out += "</tr>\n";
    }
    out += "</tbody>\n";
  }
  out += "</table>\n";
  AppendPageTail(out, IndexPageScript());
  return out;
}

}  // namespace zorvi
