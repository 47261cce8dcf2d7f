// Putting back what a replacement set aside.
#include "dosfs/set_aside.h"

#include <cstdint>
#include <iterator>
#include <map>
#include <memory>
#include <utility>

#include "dosfs/output_file.h"

namespace zorvi {
namespace {

// Turns dot names in a directory back into the target names they came from, and uses that to
// restore or clear set-aside files. Recovery makes two passes: the first parses, checks and locks
// each entry and groups it by target name, the second settles each group by renaming or removing.
// Nothing on disk is renamed or removed before the first pass ends, so the newest is chosen among
// all the entries that could be locked.
constexpr std::string_view kSetAsideSuffix = ".zorvi-new.old";
// A run's token: eight hexadecimal digits (see output_file.cc).
constexpr std::size_t kTokenLength = 8;

bool IsToken(std::string_view text) {
  if (text.size() != kTokenLength) return false;
  for (char c : text) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

}  // namespace

std::string SetAsideFrom(std::string_view entry) {
  if (!entry.starts_with('.') || !entry.ends_with(kSetAsideSuffix)) return {};
  // Cuts the leading dot and the suffix: ".UTILS.1a2b3c4d.zorvi-new.old" leaves "UTILS.1a2b3c4d",
  // and the token test below then leaves "UTILS". An ending that is no token, as in "LIST.TXT",
  // stays part of the name.
  std::string_view name = entry.substr(1, entry.size() - 1 - kSetAsideSuffix.size());
  // ".NAME.TOKEN.zorvi-new", or an earlier version's ".NAME.zorvi-new".
  if (const std::size_t dot = name.rfind('.');
      dot != std::string_view::npos && IsToken(name.substr(dot + 1))) {
    name = name.substr(0, dot);
  }
  if (name.empty() || !OutputFile::IsTemporaryFor(entry, name)) return {};
  return std::string(name);
}

std::vector<PutBack> RecoverSetAsideFiles(DirectoryCache& directories,
                                          const std::string& directory) {
  FileSystem& fs = directories.fs();
  // Per name, the set-aside files that no live run holds, by modification
  // time (seconds, nanoseconds): the newest last.
  std::map<std::string, std::multimap<std::pair<std::int64_t, std::int64_t>, std::string>> found;
  // Keeps the locks until the function returns, so the renames and removals below still happen
  // under them.
  std::vector<std::unique_ptr<FileLock>> locks;
  for (const std::string& entry : directories.NamesStartingWith(directory, ".")) {
    const std::string name = SetAsideFrom(entry);
    if (name.empty()) continue;
    const std::string path = JoinHostPath(directory, entry);
    FileInfo info;
    if (fs.LinkStat(path, &info) || info.type != FileType::kRegular) continue;
    std::unique_ptr<FileLock> lock;
    if (fs.Lock(path, LockMode::kExisting, &lock)) continue;
    locks.push_back(std::move(lock));
    found[name].emplace(std::pair{info.modified.seconds, info.modified.nanoseconds}, entry);
  }
  std::vector<PutBack> put_back;
  for (auto& [name, entries] : found) {
    const std::string target = JoinHostPath(directory, name);
    FileInfo there;
    const bool free = fs.LinkStat(target, &there) == std::errc::no_such_file_or_directory;
    if (free) {
      // The times sort upwards, so the last entry is the newest; a group is never empty, as it is
      // made only when an entry is added.
      const std::string newest = std::prev(entries.end())->second;
      const std::string from = JoinHostPath(directory, newest);
      // Where it cannot take the name, everything stays for a later run.
      if (fs.Rename(from, target, RenameMode::kReplace)) continue;
      directories.NoteRemoved(from);
      directories.NoteCreated(target);
      put_back.push_back({target, newest});
      // This entry has left its old name, so the removal loop must not meet it.
      entries.erase(std::prev(entries.end()));
    }
    for (const auto& [modified, entry] : entries) {
      const std::string path = JoinHostPath(directory, entry);
      if (!fs.Remove(path)) directories.NoteRemoved(path);
    }
  }
  return put_back;
}

}  // namespace zorvi
