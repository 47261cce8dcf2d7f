// The pages of a run and its index.
#include "web/site_pages.h"

#include <utility>

#include "dosfs/output_file.h"
#include "support/clock_text.h"
#include "web/list_file_page.h"

namespace zorvi {
namespace {

constexpr std::string_view kIndexName = "index.html";

bool IsNameCharacter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.';
}

}  // namespace

SitePages::SitePages(DosPaths& paths, std::string directory)
    : paths_(paths), fs_(paths.fs()), directory_(std::move(directory)) {}

void SitePages::Begin(std::string_view site_name, const LocalTime& now) {
  index_.site_name = std::string(site_name);
  index_.date_text = DateText(now);
  index_.time_text = TimeText(now);
}

void SitePages::StartArea(int number, std::string_view area_name) {
  index_.areas.push_back({number, std::string(area_name), {}});
}

IndexArea& SitePages::Area() {
  if (index_.areas.empty()) StartArea(0, "");
  return index_.areas.back();
}

std::string SitePages::PageName(int area_number, std::string_view list_path) {
  const std::size_t slash = list_path.find_last_of("\\/:");
  std::string_view name = slash == std::string_view::npos ? list_path : list_path.substr(slash + 1);
  std::string page = std::to_string(area_number) + "-";
  // DOS names are the same in any letter case, and so is the page's.
  for (char c : name) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    page += IsNameCharacter(c) ? c : '_';
  }
  // A name of dots alone must not climb out of the directory.
  if (name.empty() || name.find_first_not_of('.') == std::string_view::npos) page += "LIST";
  return page + ".html";
}

std::string SitePages::NameFor(std::string_view list_path) {
  const std::string name = PageName(Area().number, list_path);
  std::string unique = name;
  const std::string stem = name.substr(0, name.size() - 5);
  for (int n = 2; names_.contains(unique); ++n) unique = stem + "-" + std::to_string(n) + ".html";
  names_.insert(unique);
  return unique;
}

std::string SitePages::HostPath(std::string_view name) const {
  return directory_ + (directory_.ends_with('/') ? "" : "/") + std::string(name);
}

bool SitePages::Regenerated(std::string_view description, std::string_view list_path,
                            const std::string& colour_list_host_path, const ListTotals& totals,
                            std::string* why) {
  const std::string name = NameFor(list_path);
  IndexEntry entry{std::string(description), std::string(list_path), name, true, "", totals};
  const ListPageInfo info{index_.site_name, std::string(description), std::string(kIndexName)};
  const PageOutcome outcome = ReplaceListPage(paths_, colour_list_host_path, HostPath(name), info);
  if (outcome.error) {
    *why = "cannot write the page " + HostPath(name) + " of list '" + std::string(list_path) +
           "': " + (outcome.reading ? "reading " + colour_list_host_path + ": " : "") +
           HostReason(outcome.error);
    // The page of an earlier run, if any, stays beside the index.
    FileInfo earlier;
    if (fs_.Stat(HostPath(name), &earlier)) entry.page.clear();
  }
  Area().lists.push_back(std::move(entry));
  return !outcome.error;
}

void SitePages::NotRegenerated(std::string_view description, std::string_view list_path,
                               std::string_view note, bool keeps_page) {
  const std::string name = NameFor(list_path);
  IndexEntry entry{
      std::string(description), std::string(list_path), "", false, std::string(note), {}};
  FileInfo earlier;
  if (keeps_page && !fs_.Stat(HostPath(name), &earlier) && !earlier.is_directory) {
    entry.page = name;
  }
  Area().lists.push_back(std::move(entry));
}

bool SitePages::WriteIndex(std::string* why) {
  OutputFile output(paths_, HostPath(kIndexName));
  std::error_code error = output.Open();
  if (!error) error = output.Write(IndexPage(index_));
  if (!error) error = output.Commit();
  if (error) *why = "cannot write the index " + HostPath(kIndexName) + ": " + HostReason(error);
  return !error;
}

}  // namespace zorvi
