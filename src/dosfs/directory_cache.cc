// The run's listing of the host directories it looks into.
#include "dosfs/directory_cache.h"

#include <algorithm>

#include "dosfs/dos_names.h"

namespace zorvi {
namespace {

// A directory without "/" at its end, but a root ("/", "C:/") whole.
std::string Trimmed(const std::string& directory, std::size_t root_length) {
  std::string key = directory.empty() ? "." : directory;
  while (key.size() > std::max<std::size_t>(1, root_length) && key.back() == '/') key.pop_back();
  return key;
}

}  // namespace

DirectoryCache::Directory& DirectoryCache::Known(const std::string& directory) {
  const std::string key = Trimmed(directory, RootLength(fs_.Style(), directory));
  auto found = known_.find(key);
  if (found != known_.end()) return found->second;
  Directory& known = known_[key];
  FileInfo info;
  if (!fs_.Stat(key, &info)) known.modified = info.modified;
  std::vector<std::string> names;
  if (!fs_.ListDirectory(key, &names)) {
    known.names.insert(names.begin(), names.end());
    for (const std::string& name : known.names) known.by_upper[UpperAscii(name)].push_back(name);
  }
  return known;
}

DirectoryCache::Directory* DirectoryCache::KnownParent(const std::string& host_path,
                                                       std::string* key) {
  const std::string parent = HostParent(fs_.Style(), host_path);
  auto found = known_.find(Trimmed(parent, RootLength(fs_.Style(), parent)));
  if (found == known_.end()) return nullptr;
  *key = found->first;
  return &found->second;
}

void DirectoryCache::Forget(const std::string& directory) {
  known_.erase(Trimmed(directory, RootLength(fs_.Style(), directory)));
}

std::vector<std::string> DirectoryCache::NamesStartingWith(const std::string& directory,
                                                           std::string_view prefix) {
  const std::set<std::string>& names = Known(directory).names;
  std::vector<std::string> found;
  for (auto it = names.lower_bound(std::string(prefix));
       it != names.end() && it->starts_with(prefix); ++it) {
    found.push_back(*it);
  }
  return found;
}

void DirectoryCache::NoteCreated(const std::string& host_path) {
  std::string key;
  Directory* known = KnownParent(host_path, &key);
  if (known == nullptr) return;
  const std::string name(HostName(host_path));
  if (!known->names.insert(name).second) return;
  std::vector<std::string>& same = known->by_upper[UpperAscii(name)];
  same.insert(std::lower_bound(same.begin(), same.end(), name), name);
  FileInfo info;
  if (!fs_.Stat(key, &info)) known->modified = info.modified;
}

void DirectoryCache::NoteRemoved(const std::string& host_path) {
  std::string key;
  Directory* known = KnownParent(host_path, &key);
  if (known == nullptr) return;
  const std::string name(HostName(host_path));
  if (known->names.erase(name) == 0) return;
  std::vector<std::string>& same = known->by_upper[UpperAscii(name)];
  same.erase(std::remove(same.begin(), same.end(), name), same.end());
  FileInfo info;
  if (!fs_.Stat(key, &info)) known->modified = info.modified;
}

std::error_code DirectoryCache::FindEntry(const std::string& directory, const std::string& name,
                                          std::string* found, FileInfo* info, bool* unlisted) {
  if (unlisted != nullptr) *unlisted = false;
  std::error_code error = fs_.Stat(JoinHostPath(directory, name), info);
  if (!error) {
    *found = name;
    return {};
  }
  if (error != std::errc::no_such_file_or_directory) return error;
  // A host that ignores letter case has looked for every spelling already;
  // reading the directory again after each change to it would find no
  // other (under Wine, on a folder of many files, most of a run's time).
  // Only a symbolic link that leads nowhere is still to be told from no
  // entry: one that the listing lacks was made since, and is replaced by a
  // file made at its name, never followed.
  if (fs_.Style().ignores_letter_case) {
    if (unlisted != nullptr) *unlisted = Known(directory).by_upper.count(UpperAscii(name)) == 0;
    return error;
  }
  // What the run knows of the directory may be older than another
  // program's change; an entry that has gone is looked for once more.
  for (int pass = 0; pass < 2; ++pass) {
    Directory& known = Known(directory);
    auto same = known.by_upper.find(UpperAscii(name));
    if (same == known.by_upper.end()) {
      // Not there when the run last looked; another program may have made it.
      FileInfo now;
      if (pass == 0 && fs_.Stat(directory, &now)) break;
      if (pass > 0 || now.modified == known.modified) {
        // The directory as it is now holds no entry of the name at all.
        if (unlisted != nullptr) *unlisted = true;
        break;
      }
      Forget(directory);
      continue;
    }
    bool stale = false;
    for (const std::string& entry : same->second) {
      if (entry == name) continue;
      *found = entry;
      error = fs_.Stat(JoinHostPath(directory, entry), info);
      if (error != std::errc::no_such_file_or_directory) return error;
      FileInfo link;
      if (!fs_.LinkStat(JoinHostPath(directory, entry), &link)) return error;  // a dangling link
      stale = true;
    }
    if (!stale) break;
    Forget(directory);
  }
  return std::make_error_code(std::errc::no_such_file_or_directory);
}

}  // namespace zorvi
