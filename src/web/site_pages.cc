// The pages of a run and its index.
#include "web/site_pages.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "dosfs/output_file.h"
#include "support/clock_text.h"
#include "web/list_file_page.h"

namespace zorvi {
namespace {

// Names, guards and replaces the files a run keeps in its pages directory, and gathers the index
// from the same calls. StartArea opens an area; each Regenerated or NotRegenerated after it works
// out the list's page name, looks for a clash or a file that must be kept, and adds an entry to
// the area last opened. The entries in index_ are the shared record: RemoveStalePages learns from
// them which pages to spare and WriteIndex renders them, so both belong after the last list.
constexpr std::string_view kIndexName = "index.html";
constexpr std::string_view kPageSuffix = ".html";

// Lower-case letters fail here, so a caller folds the name first, as PageName does.
bool IsNameCharacter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_';
}

// The directory part of a DOS path, without its last "\".
std::string_view DosDirectory(std::string_view dos) {
  const std::size_t slash = dos.find_last_of("\\/:");
  if (slash == std::string_view::npos) return {};
  // "C:\BBS\UTILS" gives "C:\BBS", while "C:UTILS" keeps its colon and gives "C:".
  return dos.substr(0, dos[slash] == ':' ? slash + 1 : slash);
}

// 32-bit FNV-1a: the same DOS name gives the same digits on every host.
std::string HashDigits(std::string_view bytes) {
  std::uint32_t hash = 2166136261u;
  for (char c : bytes) {
    // Without the cast a byte above 127 could be sign-extended and flip the upper 24 bits too, and
    // the digits would depend on whether char is signed.
    hash ^= static_cast<std::uint8_t>(c);
    hash *= 16777619u;
  }
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string digits(8, '0');
  // The lowest four bits come off first, so the digits are filled from the right; leading zeros
  // stay, which makes the length always eight.
  for (int i = 7; i >= 0; --i, hash >>= 4) digits[i] = kHex[hash & 15];
  return digits;
}

// Whether a name in the pages' directory has the shape of a list page:
// digits, "-", anything, ".html".
bool HasListPageShape(std::string_view name) {
  const std::size_t dash = name.find('-');
  if (dash == 0 || dash == std::string_view::npos || !name.ends_with(kPageSuffix)) return false;
  for (char c : name.substr(0, dash)) {
    if (c < '0' || c > '9') return false;
  }
  // Something must stand between the dash and the suffix: "2-.html" has 7 characters and needs
  // more than 1 + 1 + 5 = 7, so it fails, and "2-A.html" passes with 8.
  return name.size() > dash + 1 + kPageSuffix.size();
}

}  // namespace

SitePages::SitePages(DosPaths& paths, std::string directory)
    : paths_(paths), fs_(paths.fs()), directory_(std::move(directory)) {
  // The guard knows the board's files by their real paths.
  if (std::string real; !fs_.RealPath(directory_, &real)) directory_ = std::move(real);
}

void SitePages::Begin(std::string_view site_name, const LocalTime& now) {
  index_.site_name = std::string(site_name);
  index_.date_text = DateText(now);
  index_.time_text = TimeText(now);
}

void SitePages::StartArea(int number, std::string_view area_name, std::string_view index_path) {
  index_.areas.push_back({number, std::string(area_name), {}});
  const ResolvedPath index = paths_.Resolve(index_path.substr(0, index_path.find('\0')));
  // With no home directory, PageName adds the hash digits to every list of the area.
  home_directory_ = index.error == ErrorCode::kNone ? std::string(DosDirectory(index.dos)) : "";
}

// Lists that come before any StartArea go into an unnamed area 0. The reference holds until the
// next area is added, which may move the vector's elements.
IndexArea& SitePages::Area() {
  if (index_.areas.empty()) StartArea(0, "");
  return index_.areas.back();
}

std::string SitePages::PageName(int area_number, std::string_view list_dos,
                                std::string_view home_directory) {
  const std::size_t slash = list_dos.find_last_of("\\/:");
  const std::string_view name =
      slash == std::string_view::npos ? list_dos : list_dos.substr(slash + 1);
  std::string page = std::to_string(area_number) + "-";
  // DOS names are the same in any letter case, and so is the page's.
  bool exact = true;
  for (char c : name) {
    c = UpperAscii(c);
    // The test is made on the folded letter, so a lower-case name still counts as exact; a
    // replaced character does not. "A&B" and "A_B" both become "A_B", and the digits then tell
    // them apart.
    exact = exact && IsNameCharacter(c);
    page += IsNameCharacter(c) ? c : '_';
  }
  // A name of dots alone must not climb out of the directory.
  if (name.empty() || name.find_first_not_of('.') == std::string_view::npos) {
    // An empty name in area 2 becomes "2-LIST" plus digits; clearing exact forces these, so that
    // it cannot take the page of a home list really called LIST.
    page += "LIST";
    exact = false;
  }
  const bool home =
      !home_directory.empty() && UpperAscii(DosDirectory(list_dos)) == UpperAscii(home_directory);
  // No 8.3 name holds "-" followed by eight digits after its last part, so a
  // page of this form never takes the name of a list in the home directory.
  if (!home || !exact) page += "-" + HashDigits(UpperAscii(list_dos));
  return page + std::string(kPageSuffix);
}

std::string SitePages::NameFor(std::string_view list_path, std::string_view list_dos,
                               std::string* clash) {
  std::string dos(list_dos);
  if (dos.empty()) {
    const std::string_view given = list_path.substr(0, list_path.find('\0'));
    const ResolvedPath list = paths_.Resolve(given);
    // A path that does not resolve still gets a steady name, made from its own text in capitals.
    dos = list.error == ErrorCode::kNone ? list.dos : UpperAscii(given);
  }
  const std::string name = PageName(Area().number, dos, home_directory_);
  // The first list to take a name stays its owner; the same list asking again finds its own DOS
  // name there, which is no clash.
  const auto [named, added] = names_.emplace(name, dos);
  if (!added && named->second != dos) {
    *clash = "the page name " + name + " is the page of the list '" + named->second + "' too";
  }
  return name;
}

std::string SitePages::HostPath(std::string_view name) const {
  return JoinHostPath(directory_, name);
}

std::string SitePages::WhyKept(const std::string& host_path, OwnFiles own) {
  // The guard is asked before the file is looked at, so a file of the board's is kept even when it
  // is empty or would pass own.test.
  if (guard_) {
    if (std::string what = guard_(host_path); !what.empty())
      return "it is " + what + "; it is kept";
  }
  FileInfo info;
  if (fs_.Stat(host_path, &info) || info.is_directory) return "";  // the write says why not
  if (info.type != FileType::kRegular) {
    return "it is " + FileTypeWords(info.type) + " (not a regular file); it is kept";
  }
  if (info.size == 0) return "";
  const std::string kept =
      "a file is there that is no " + std::string(own.noun) + " of zorvi's; it is kept";
  std::unique_ptr<ReadableFile> file;
  std::string head(kPageHeadBytes, '\0');
  std::size_t read = 0;
  // A file that cannot be read cannot be shown to be the program's own, so it counts as foreign.
  if (fs_.OpenForReading(host_path, &file) || file->Read(head.data(), head.size(), &read)) {
    return kept;
  }
  // Cut to the bytes really read, so that the test does not see the zero padding of a short file.
  head.resize(read);
  return own.test(head) ? "" : kept;
}

std::string SitePages::Regenerated(std::string_view description, std::string_view list_path,
                                   const std::string& colour_list_host_path,
                                   const ListTotals& totals, const FileInfo& list_info,
                                   std::string_view list_dos) {
  std::string clash;
  const std::string name = NameFor(list_path, list_dos, &clash);
  const std::string target = HostPath(name);
  IndexEntry entry{std::string(description), std::string(list_path), name, true, "", totals};
  const std::string prefix =
      "cannot write the page " + target + " of list '" + std::string(list_path) + "': ";
  if (std::string kept = clash.empty() ? WhyKept(target) : clash; !kept.empty()) {
    entry.page.clear();
    // The list still appears in the index, but without a link.
    Area().lists.push_back(std::move(entry));
    return prefix + kept;
  }
  // A page is readable by whom the list is, and has its directory's owner
  // and group.
  FileInfo like;
  FileInfo directory;
  if (!fs_.Stat(directory_, &directory)) like = directory;
  // The list's read bits plus write for the owner: 0664 gives 0444 | 0200 = 0644, and 0640 stays
  // 0640.
  like.mode = (list_info.mode & 0444) | 0200;
  const ListPageInfo info{index_.site_name, std::string(description), std::string(kIndexName)};
  std::string why = ReplaceListPage(paths_, colour_list_host_path, target, info, like);
  if (!why.empty()) {
    why.insert(0, prefix);
    // The page of an earlier run, if any, stays beside the index.
    FileInfo earlier;
    // An entry that keeps its page name also keeps RemoveStalePages from deleting that earlier
    // page.
    if (fs_.Stat(target, &earlier)) entry.page.clear();
  }
  Area().lists.push_back(std::move(entry));
  return why;
}

void SitePages::NotRegenerated(std::string_view description, std::string_view list_path,
                               std::string_view note, bool keeps_page, std::string_view list_dos) {
  std::string clash;
  // Worked out even when no page is kept, so that the name is taken in names_ and a later list
  // with the same name is seen as a clash.
  const std::string name = NameFor(list_path, list_dos, &clash);
  IndexEntry entry{
      std::string(description), std::string(list_path), "", false, std::string(note), {}};
  FileInfo earlier;
  // WhyKept is also empty for a missing file or a directory, so both are ruled out here before the
  // index links to the page.
  if (keeps_page && clash.empty() && !fs_.Stat(HostPath(name), &earlier) && !earlier.is_directory &&
      WhyKept(HostPath(name)).empty()) {
    entry.page = name;
  }
  Area().lists.push_back(std::move(entry));
}

void SitePages::RemoveStalePages() {
  std::set<std::string> named;
  for (const IndexArea& area : index_.areas) {
    for (const IndexEntry& list : area.lists) {
      if (!list.page.empty()) named.insert(list.page);
    }
  }
  std::vector<std::string> names;
  // If the directory cannot be listed, nothing is removed and no error is given.
  if (fs_.ListDirectory(directory_, &names)) return;
  for (const std::string& name : names) {
    if (!HasListPageShape(name) || named.contains(name)) continue;
    const std::string path = HostPath(name);
    FileInfo info;
    // Only a page of this program's own, never through a link.
    if (fs_.LinkStat(path, &info) || info.type != FileType::kRegular || info.size == 0) continue;
    if (!WhyKept(path).empty()) continue;
    if (!fs_.Remove(path)) paths_.NoteRemoved(path);
  }
}

// Reads the last entry of the last area, so it has to be asked before another list or area is
// added.
std::string SitePages::LastPage() const {
  if (index_.areas.empty() || index_.areas.back().lists.empty()) return "";
  return index_.areas.back().lists.back().page;
}

// Has to come before WriteIndex, which renders these fields.
void SitePages::LinkNewFiles(std::string page, std::int64_t count, int days) {
  index_.new_page = std::move(page);
  index_.new_files = count;
  index_.new_days = days;
}

std::string SitePages::WriteIndex() {
  return ReplaceFile(kIndexName, "the index", kOwnPages,
                     [this](OutputFile& out) { return out.Write(IndexPage(index_)); });
}

std::string SitePages::ReplaceFile(std::string_view name, std::string_view what, OwnFiles own,
                                   const Writer& write) {
  const std::string target = HostPath(name);
  const std::string prefix = "cannot write " + std::string(what) + " " + target + ": ";
  if (std::string kept = WhyKept(target, own); !kept.empty()) return prefix + kept;
  OutputFile output(paths_, target);
  std::error_code error = output.Open();
  // Each step runs only if the one before succeeded, so a failed write never reaches Commit.
  if (!error) error = write(output);
  if (!error) error = output.Commit();
  return error ? prefix + HostReason(error) : "";
}

}  // namespace zorvi
