// The list page and index page around the converted lists.
#include "web/page.h"

#include <cmath>
#include <cstdint>

#include "env/cp437.h"
#include "lists/header.h"
#include "web/search_script.h"

namespace zorvi {
namespace {

// The 16 colours of a VGA text screen; f8-f15 are the bright forms that bold
// selects. A background is always one of the first 8. The text is as large
// as lets 80 columns (48.5 em) fit the screen, from 12 to 16 pixels: on a
// narrower screen (a phone) a list keeps its columns and scrolls sideways in
// its own box, and what stands beside it (a table, the hits) does too, so the
// page never does.
constexpr std::string_view kStyle =
    "html,body{background:#000;color:#aaa}"
    "body{margin:0;padding:8px;font-family:\"DejaVu Sans Mono\",Consolas,Menlo,monospace;"
    "font-size:max(12px,min(16px,calc((100vw - 16px)/48.5)))}"
    "pre{margin:0;font:inherit;line-height:1.1;width:80ch;max-width:100%;overflow-x:auto;"
    "white-space:pre}"
    ".f0{color:#000}.f1{color:#a00}.f2{color:#0a0}.f3{color:#a50}"
    ".f4{color:#00a}.f5{color:#a0a}.f6{color:#0aa}.f7{color:#aaa}"
    ".f8{color:#555}.f9{color:#f55}.f10{color:#5f5}.f11{color:#ff5}"
    ".f12{color:#55f}.f13{color:#f5f}.f14{color:#5ff}.f15{color:#fff}"
    ".b1{background:#a00}.b2{background:#0a0}.b3{background:#a50}"
    ".b4{background:#00a}.b5{background:#a0a}.b6{background:#0aa}.b7{background:#aaa}"
    "nav{width:80ch;max-width:100%;display:flex;gap:1ch;margin-bottom:.5em}"
    "input{flex:1;font:inherit;background:#000;color:#fff;border:1px solid #0a0}"
    "a{color:#5ff}h1{font-size:1em;color:#ff5;margin:0}p{margin:0 0 .5em}"
    "table{border-collapse:collapse;display:block;max-width:100%;overflow-x:auto}"
    "th,td{padding:0 1ch;text-align:right}td{white-space:nowrap}"
    "th:first-child,td:first-child{text-align:left;white-space:normal}thead th{color:#5f5}"
    "tbody th{color:#ff5;text-align:left;padding-top:.5em}.n{color:#f55}"
    "h2{font-size:1em;color:#5f5;margin:.5em 0 0}";

// Shows the search box and hides, as one types, every entry (".e") whose text
// does not hold each of the words typed, in any letter case: the script of a
// short page (the new files'); a list page and the index have their own
// (search_script.h).
constexpr std::string_view kScript =
    "(function(){var s=document.getElementById(\"s\"),q=document.getElementById(\"q\"),"
    "n=document.getElementById(\"n\"),es=document.querySelectorAll(\".e\");"
    "s.hidden=false;"
    "function f(){var w=q.value.toLowerCase().split(/\\s+/).filter(Boolean),c=0;"
    "es.forEach(function(e){var t=e.textContent.toLowerCase(),"
    "m=w.every(function(x){return t.indexOf(x)>=0;});e.hidden=!m;if(m)c++;});"
    "n.textContent=w.length?c+\" of \"+es.length+\" shown\":\"\";}"
    "q.addEventListener(\"input\",f);f();})();";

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
  out += kStyle;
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

void AppendPageTail(std::string& out) { AppendPageTail(out, kScript); }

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
