// DOS path completion and its mapping onto the host's drives.
//
// Completion follows DOS: upper case, drive and current directory in front,
// "." and ".." resolved, 8.3 cuts, the "Bad file name" rules, at most 129
// characters. Mapping walks the drive's host directory one component at a
// time, finding each name letter-case-insensitively, and then confines the
// result: its real location must lie inside the drive's real root.
#include "dosfs/dos_paths.h"

#include <algorithm>
#include <cerrno>
#include <utility>

namespace zorvi {
namespace {

constexpr std::size_t kMaxFullPath = 129;

char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::string UpperAscii(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = UpperAscii(c);
  return upper;
}

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// The directory that holds path; the root (its first root_length bytes)
// holds itself.
std::string ParentOf(const std::string& path, std::size_t root_length) {
  std::size_t slash = path.rfind('/');
  if (slash == std::string::npos || slash < root_length) return path.substr(0, root_length);
  return path.substr(0, slash);
}

// Whether path is root or lies below it; both are real paths. A root that
// ends in "/" is a whole drive ("/", "C:/").
bool LiesInside(const std::string& path, const std::string& root) {
  if (!path.starts_with(root)) return false;
  return path.size() == root.size() || root.ends_with('/') || path[root.size()] == '/';
}

std::string DosText(char drive, const std::vector<DosPaths::Part>& parts) {
  std::string text{drive, ':', '\\'};
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) text += '\\';
    text += parts[i].dos;
  }
  return text;
}

// Applies the 8.3 cut to one part given by the caller; an empty result means
// the part is fine, else it says why the name is bad.
std::string CutToDosName(std::string& part) {
  // DOS pads a name to eight characters and its extension to three with
  // blanks, so blanks at the end of either name the same file: an area file
  // line "FILES\UPLOADS   " is the list FILES\UPLOADS.
  std::size_t dot = part.find('.');
  if (dot != std::string::npos) {
    std::size_t name_end = dot;
    while (name_end > 0 && part[name_end - 1] == ' ') --name_end;
    part.erase(name_end, dot - name_end);
  }
  while (!part.empty() && part.back() == ' ') part.pop_back();
  if (part.empty()) return "an empty name part";
  dot = part.find('.');
  if (dot == std::string::npos ? part.size() > 8 : dot > 8) part.insert(8, 1, '.');
  dot = part.find('.');
  if (dot != std::string::npos) {
    if (part.find('.', dot + 1) != std::string::npos)
      return "name part '" + part + "' holds two dots";
    if (part.size() > dot + 4) part.resize(dot + 4);
    // "NAME." is NAME with an empty extension.
    if (part.size() == dot + 1 && dot > 0) part.resize(dot);
  }
  for (unsigned char c : part) {
    if (c < 32) return "name part holds a control character";
    if (c == '*' || c == '?') return "name part '" + part + "' holds a wildcard";
    if (std::string_view("\"+,:;<=>[]|").find(static_cast<char>(c)) != std::string_view::npos) {
      return "name part '" + part + "' holds the character '" + static_cast<char>(c) + "'";
    }
  }
  return {};
}

// A directory without "/" at its end, but a root ("/", "C:/") whole.
std::string Trimmed(const std::string& directory, std::size_t root_length) {
  std::string key = directory.empty() ? "." : directory;
  while (key.size() > std::max<std::size_t>(1, root_length) && key.back() == '/') key.pop_back();
  return key;
}

std::string NameOf(const std::string& path) { return path.substr(path.rfind('/') + 1); }

}  // namespace

DosPaths::Directory& DosPaths::Known(const std::string& directory) {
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

std::vector<std::string> DosPaths::NamesStartingWith(const std::string& directory,
                                                     std::string_view prefix) {
  const std::set<std::string>& names = Known(directory).names;
  std::vector<std::string> found;
  for (auto it = names.lower_bound(std::string(prefix));
       it != names.end() && it->starts_with(prefix); ++it) {
    found.push_back(*it);
  }
  return found;
}

void DosPaths::NoteCreated(const std::string& host_path) {
  const std::string parent = ParentOf(host_path, RootLength(fs_.Style(), host_path));
  auto found = known_.find(Trimmed(parent, RootLength(fs_.Style(), parent)));
  if (found == known_.end()) return;
  Directory& known = found->second;
  const std::string name = NameOf(host_path);
  if (!known.names.insert(name).second) return;
  std::vector<std::string>& same = known.by_upper[UpperAscii(name)];
  same.insert(std::lower_bound(same.begin(), same.end(), name), name);
  FileInfo info;
  if (!fs_.Stat(found->first, &info)) known.modified = info.modified;
}

void DosPaths::NoteRemoved(const std::string& host_path) {
  const std::string parent = ParentOf(host_path, RootLength(fs_.Style(), host_path));
  auto found = known_.find(Trimmed(parent, RootLength(fs_.Style(), parent)));
  if (found == known_.end()) return;
  Directory& known = found->second;
  const std::string name = NameOf(host_path);
  if (known.names.erase(name) == 0) return;
  std::vector<std::string>& same = known.by_upper[UpperAscii(name)];
  same.erase(std::remove(same.begin(), same.end(), name), same.end());
  FileInfo info;
  if (!fs_.Stat(found->first, &info)) known.modified = info.modified;
}

// Finds name in directory: the exact name first, else the first entry in
// sorted order that matches it but for the letter case. Sets *found to the
// entry's name and *info to its state; gives errc::no_such_file_or_directory
// when there is none, leaving *found alone, and also when the entry is a
// symbolic link that leads nowhere, with *found set to the link's name.
std::error_code DosPaths::FindEntry(const std::string& directory, const std::string& name,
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
      known_.erase(Trimmed(directory, RootLength(fs_.Style(), directory)));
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
    known_.erase(Trimmed(directory, RootLength(fs_.Style(), directory)));
  }
  return std::make_error_code(std::errc::no_such_file_or_directory);
}

std::error_code DosPaths::FollowDangling(const std::string& path, std::string* final) {
  std::string at = path;
  // As many links as the host itself follows before it calls it a loop.
  for (int hop = 0; hop < 40; ++hop) {
    FileInfo info;
    std::error_code error = fs_.LinkStat(at, &info);
    if (error == std::errc::no_such_file_or_directory) {
      *final = at;
      return {};
    }
    if (error) return error;
    if (info.type != FileType::kSymbolicLink) {
      *final = at;
      return {};
    }
    std::string target;
    if (std::error_code read_error = fs_.ReadLink(at, &target)) return read_error;
    at = RootLength(fs_.Style(), target) > 0
             ? target
             : JoinHostPath(ParentOf(at, RootLength(fs_.Style(), at)), target);
  }
  return std::make_error_code(std::errc::too_many_symbolic_link_levels);
}

bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (UpperAscii(a[i]) != UpperAscii(b[i])) return false;
  }
  return true;
}

DosPaths::DosPaths(FileSystem& fs, DriveMap drives) : fs_(fs) {
  for (auto& [letter, directory] : drives) given_[UpperAscii(letter)] = std::move(directory);
}

void DosPaths::SetUp() {
  if (set_up_) return;
  set_up_ = true;
  std::string cwd_real;
  if (std::error_code error = fs_.MakeAbsolute("", &cwd_)) {
    cwd_problem_ = "cannot find the current directory: " + HostReason(error);
  } else if (std::error_code real_error = fs_.RealPath(cwd_, &cwd_real)) {
    cwd_problem_ = "cannot resolve the current directory " + cwd_ + ": " + HostReason(real_error);
  }
  for (const auto& [letter, directory] : given_) {
    Drive drive;
    if (fs_.MakeAbsolute(directory, &drive.root)) drive.root = JoinHostPath(cwd_, directory);
    FileInfo info;
    std::error_code error = fs_.RealPath(drive.root, &drive.real_root);
    if (!error) error = fs_.Stat(drive.real_root, &info);
    if (!error && !info.is_directory) error = std::make_error_code(std::errc::not_a_directory);
    if (error) {
      drive.real_root.clear();
      drive.problem = std::string("the directory of drive ") + letter + ": (" + drive.root +
                      ") cannot be used: " + HostReason(error);
    }
    drives_[letter] = std::move(drive);
  }
  if (!cwd_problem_.empty()) return;
  // The current drive is the one whose root holds the current directory; of
  // nested roots the deepest.
  std::size_t best = 0;
  for (const auto& [letter, drive] : drives_) {
    if (drive.real_root.empty() || !LiesInside(cwd_real, drive.real_root)) continue;
    if (current_drive_ == 0 || drive.real_root.size() > best) {
      current_drive_ = letter;
      best = drive.real_root.size();
    }
  }
  if (current_drive_ == 0) {
    // On a host with drive letters, the current directory's own drive is
    // the current drive unless a mapping gave its letter elsewhere.
    const char own = HostDriveLetterOf(cwd_real);
    const Drive* host = own != 0 && drives_.count(own) == 0 ? HostDrive(own) : nullptr;
    if (host != nullptr && !host->real_root.empty()) {
      drives_[own] = *host;
      current_drive_ = own;
    } else if (!DriveRoot(fs_.Style(), 'C').empty()) {
      cwd_problem_ = "the current directory " + cwd_real +
                     " lies on no drive letter, or its letter is mapped elsewhere; run from "
                     "inside a drive or map one with --drive X:=DIR";
      return;
    }
  }
  if (current_drive_ == 0) {
    if (drives_.count('C') != 0) {
      cwd_problem_ = "the current directory " + cwd_real +
                     " lies on no drive, and drive C: is mapped elsewhere; run from inside a "
                     "drive's directory or map one with --drive X:=DIR";
      return;
    }
    // Unmapped, C: is the directory the run starts in.
    drives_['C'] = Drive{cwd_real, cwd_real, {}};
    current_drive_ = 'C';
    return;
  }
  const std::string& root = drives_[current_drive_].real_root;
  std::string below = cwd_real.substr(std::min(cwd_real.size(), root.size()));
  std::size_t start = 0;
  while (start < below.size()) {
    std::size_t end = below.find('/', start);
    if (end == std::string::npos) end = below.size();
    if (end > start) {
      std::string name = below.substr(start, end - start);
      current_parts_.push_back(Part{UpperAscii(name), name});
    }
    start = end + 1;
  }
}

std::string DosPaths::CheckCurrentDirectory() {
  SetUp();
  if (!cwd_problem_.empty()) return cwd_problem_;
  for (const auto& [letter, drive] : drives_) {
    if (!drive.problem.empty()) return drive.problem;
  }
  return {};
}

std::string DosPaths::DriveMapping(char letter) {
  SetUp();
  auto found = drives_.find(letter);
  if (found == drives_.end()) return "";
  return std::string(1, letter) + ": is " + found->second.root;
}

char DosPaths::CurrentDrive() {
  SetUp();
  return current_drive_;
}

std::vector<std::pair<char, std::string>> DosPaths::DrivesInUse() {
  SetUp();
  std::map<char, std::string> in_use;
  for (const auto& [letter, drive] : drives_) in_use[letter] = drive.root;
  for (const auto& [letter, drive] : host_drives_) {
    if (!drive.real_root.empty()) in_use.emplace(letter, drive.root);
  }
  return {in_use.begin(), in_use.end()};
}

bool DosPaths::Complete(std::string_view dos_path, char* drive, std::vector<Part>* parts,
                        ResolvedPath* result) {
  auto fail = [&](ErrorCode code, std::string reason) {
    result->error = code;
    result->reason = std::move(reason);
    return false;
  };
  std::string path = UpperAscii(dos_path);
  result->dos = path;  // shown in a failure's detail line
  std::string_view rest = path;
  if (rest.size() >= 2 && rest[1] == ':' && IsLetter(rest[0])) {
    *drive = rest[0];
    rest.remove_prefix(2);
  } else {
    if (current_drive_ == 0) return fail(ErrorCode::kDeviceUnavailable, cwd_problem_);
    *drive = current_drive_;
  }
  parts->clear();
  // A completed path names the current directory's parts by their host
  // names, which need not be DOS names; read back, such leading parts are
  // those parts again, not their 8.3 cuts.
  const bool from_root = !rest.empty() && IsSeparator(rest.front());
  std::size_t same_as_current = from_root && *drive == current_drive_ ? 0 : current_parts_.size();
  if (!from_root) {
    if (drives_.count(*drive) == 0 && HostDrive(*drive) == nullptr) {
      return fail(ErrorCode::kDeviceUnavailable, std::string("drive ") + *drive +
                                                     ": is not mapped; map it with --drive " +
                                                     *drive + ":=DIR");
    }
    // Every drive but the current one stands at its root.
    if (*drive == current_drive_) *parts = current_parts_;
  } else {
    rest.remove_prefix(1);
  }
  // What is left is a list of parts; "\\" inside it and a separator at its
  // end make empty parts, which DOS refuses.
  if (!rest.empty()) {
    std::size_t start = 0;
    while (start <= rest.size()) {
      std::size_t end = start;
      while (end < rest.size() && !IsSeparator(rest[end])) ++end;
      std::string part(rest.substr(start, end - start));
      start = end + 1;
      if (same_as_current < current_parts_.size() && parts->size() == same_as_current &&
          part == current_parts_[same_as_current].dos) {
        parts->push_back(current_parts_[same_as_current++]);
        continue;
      }
      same_as_current = current_parts_.size();
      if (part == ".") continue;
      if (part == "..") {
        if (!parts->empty()) parts->pop_back();  // never above the root
        continue;
      }
      std::string bad = CutToDosName(part);
      if (!bad.empty()) return fail(ErrorCode::kBadFileName, bad);
      parts->push_back(Part{std::move(part), {}});
    }
  }
  result->dos = DosText(*drive, *parts);
  if (result->dos.size() > kMaxFullPath) {
    return fail(ErrorCode::kBadFileName, "the full path is longer than 129 characters");
  }
  return true;
}

void DosPaths::Map(char letter, const std::vector<Part>& parts, ResolvedPath* result) {
  auto fail = [&](ErrorCode code, std::string reason) {
    result->error = code;
    result->reason = std::move(reason);
  };
  auto found_drive = drives_.find(letter);
  const Drive* host_drive = found_drive == drives_.end() ? HostDrive(letter) : nullptr;
  if (found_drive == drives_.end() && host_drive == nullptr) {
    return fail(ErrorCode::kDeviceUnavailable, std::string("drive ") + letter +
                                                   ": is not mapped; map it with --drive " +
                                                   letter + ":=DIR");
  }
  const Drive& drive = host_drive != nullptr ? *host_drive : found_drive->second;
  // A drive letter that the host does not have is a drive that is not there.
  if (drive.real_root.empty()) {
    return fail(host_drive != nullptr ? ErrorCode::kDeviceUnavailable : ErrorCode::kPathNotFound,
                drive.problem);
  }

  std::string directory = drive.real_root;
  FileInfo info;
  info.is_directory = true;
  bool exists = true;
  std::vector<Part> walked;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const Part& part = parts[i];
    bool last = i + 1 == parts.size();
    walked.push_back(part);
    // A new file gets the upper-case name.
    std::string name = part.host.empty() ? part.dos : part.host;
    bool unlisted = false;
    std::error_code error = part.host.empty()
                                ? FindEntry(directory, part.dos, &name, &info, &unlisted)
                                : fs_.Stat(JoinHostPath(directory, name), &info);
    if (error == std::errc::no_such_file_or_directory && last) {
      // A symbolic link that leads nowhere names the file at its end, which
      // is checked to lie inside the drive before anything is made there;
      // where the directory holds no entry of the name, there is none.
      std::string final = JoinHostPath(directory, name);
      if (std::error_code link_error =
              unlisted ? std::error_code()
                       : FollowDangling(JoinHostPath(directory, name), &final)) {
        return fail(ErrorForHost(link_error), "cannot follow the link " +
                                                  JoinHostPath(directory, name) + ": " +
                                                  HostReason(link_error));
      }
      directory = final;
      exists = false;
      result->absent = true;
      break;
    }
    if (error == std::errc::no_such_file_or_directory || error == std::errc::not_a_directory) {
      result->absent = true;
      // The host path that was tried: the missing directory, then the rest
      // of the path as it would be made.
      std::string tried = JoinHostPath(directory, name);
      for (std::size_t j = i + 1; j < parts.size(); ++j) tried = JoinHostPath(tried, parts[j].dos);
      result->host = tried;
      return fail(ErrorCode::kPathNotFound, "no such directory '" + DosText(letter, walked) + "'");
    }
    if (error) {
      return fail(ErrorForHost(error), "cannot look into " + directory + ": " + HostReason(error));
    }
    directory = JoinHostPath(directory, name);
    if (!last && !info.is_directory) {
      return fail(ErrorCode::kPathNotFound, "'" + DosText(letter, walked) + "' is not a directory");
    }
  }

  // Confinement: symbolic links and ".." on the host must not lead out of
  // the drive.
  std::string real;
  std::string checked =
      exists ? directory : ParentOf(directory, RootLength(fs_.Style(), directory));
  if (std::error_code error = fs_.RealPath(checked, &real)) {
    if (error == std::errc::no_such_file_or_directory) {
      return fail(ErrorCode::kPathNotFound,
                  "it leads to " + directory + ", whose directory " + checked + " does not exist");
    }
    return fail(ErrorForHost(error), "cannot resolve " + checked + ": " + HostReason(error));
  }
  if (!LiesInside(real, drive.real_root)) {
    result->absent = false;
    result->host = exists ? real : directory;
    return fail(ErrorCode::kPathNotFound, "it leads to " + real + ", which lies outside drive " +
                                              std::string(1, letter) + ": (" + drive.real_root +
                                              ")");
  }
  if (!exists && real != checked) {
    // The real path names the folder otherwise than the walk did (found in
    // another letter case on a host that ignores it, or through a link); a
    // file that only the real path shows is there all the same: a new file
    // is made under the real path, and a check keeps it by that path.
    const std::string made = JoinHostPath(real, NameOf(directory));
    if (!fs_.Stat(made, &info) && !info.is_directory) {
      exists = true;
      result->absent = false;
      directory = made;
      real = made;
    }
  }
  result->host = exists ? real : JoinHostPath(real, NameOf(directory));
  result->exists = exists;
  result->is_directory = exists && info.is_directory;
}

ResolvedPath DosPaths::Resolve(std::string_view dos_path) {
  SetUp();
  ResolvedPath result;
  char drive = 0;
  std::vector<Part> parts;
  if (dos_path.empty()) {
    result.error = ErrorCode::kBadFileNameOrNumber;
    result.reason = "the path is empty";
    return result;
  }
  if (!Complete(dos_path, &drive, &parts, &result)) return result;
  Map(drive, parts, &result);
  return result;
}

ResolvedPath DosPaths::ResolveHost(std::string_view host_path) {
  ResolvedPath result;
  result.dos = std::string(host_path);
  if (host_path.empty()) {
    result.error = ErrorCode::kBadFileNameOrNumber;
    result.reason = "the path is empty";
    return result;
  }
  std::string absolute;
  if (std::error_code error = fs_.MakeAbsolute(std::string(host_path), &absolute)) {
    result.error = ErrorForHost(error);
    result.reason = "cannot find the current directory: " + HostReason(error);
    return result;
  }
  host_path = absolute;
  const std::size_t root_length = RootLength(fs_.Style(), absolute);
  std::string directory = absolute.substr(0, root_length);
  FileInfo info;
  info.is_directory = true;
  bool exists = true;
  std::size_t start = root_length;
  while (start < host_path.size()) {
    std::size_t end = host_path.find('/', start);
    if (end == std::string_view::npos) end = host_path.size();
    std::string component(host_path.substr(start, end - start));
    start = end + 1;
    if (component.empty()) continue;
    bool last = start >= host_path.size();
    std::string name = component;
    std::error_code error = component == "." || component == ".."
                                ? fs_.Stat(JoinHostPath(directory, component), &info)
                                : FindEntry(directory, component, &name, &info);
    directory = JoinHostPath(directory, name);
    if (error == std::errc::no_such_file_or_directory && last) {
      exists = false;
      break;
    }
    if (error == std::errc::no_such_file_or_directory || error == std::errc::not_a_directory ||
        (!error && !last && !info.is_directory)) {
      result.error = ErrorCode::kPathNotFound;
      result.reason = (error ? "no such directory " : "not a directory: ") + directory;
      // The host path that was tried, the rest of it as given.
      result.host =
          start < host_path.size() ? JoinHostPath(directory, host_path.substr(start)) : directory;
      return result;
    }
    if (error) {
      result.error = ErrorForHost(error);
      result.reason = HostReason(error);
      result.host = directory;
      return result;
    }
  }
  result.host = directory;
  result.exists = exists;
  result.is_directory = exists && info.is_directory;
  return result;
}

const DosPaths::Drive* DosPaths::HostDrive(char letter) {
  const std::string root = DriveRoot(fs_.Style(), letter);
  if (root.empty()) return nullptr;
  auto [found, added] = host_drives_.try_emplace(letter);
  Drive& drive = found->second;
  if (added) {
    drive.root = root;
    FileInfo info;
    std::error_code error = fs_.RealPath(root, &drive.real_root);
    if (!error) error = fs_.Stat(drive.real_root, &info);
    if (!error && !info.is_directory) error = std::make_error_code(std::errc::not_a_directory);
    if (error) {
      drive.real_root.clear();
      drive.problem = std::string("drive ") + letter + ": is not there (" + root +
                      "): " + HostReason(error) + "; map it with --drive " + letter + ":=DIR";
    }
  }
  return &drive;
}

char DosPaths::HostDriveLetterOf(const std::string& host_path) {
  if (host_path.size() < 3 || host_path[1] != ':' || !IsLetter(host_path[0])) return 0;
  const char letter = UpperAscii(host_path[0]);
  const std::string root = DriveRoot(fs_.Style(), letter);
  if (root.empty() || !SameNameIgnoringCase(host_path.substr(0, root.size()), root)) return 0;
  return letter;
}

std::string OpenFailureWords(FileSystem& fs, const std::string& host_path, std::error_code error) {
  FileInfo info;
  if (error == std::errc::operation_not_supported && !fs.Stat(host_path, &info)) {
    // A device name is no file at all, whatever device answers to it.
    if (info.type == FileType::kDeviceName) return "is " + FileTypeWords(info.type);
    return "is " + FileTypeWords(info.type) + " (not a regular file)";
  }
  return HostReason(error);
}

ErrorCode ErrorForHost(std::error_code error) {
  if (error.category() != std::generic_category()) return ErrorCode::kDeviceIoError;
#ifdef EDQUOT
  if (error.value() == EDQUOT) return ErrorCode::kDiskFull;
#endif
  switch (static_cast<std::errc>(error.value())) {
    case std::errc::no_such_file_or_directory:
      return ErrorCode::kFileNotFound;
    case std::errc::not_a_directory:
    case std::errc::too_many_symbolic_link_levels:
      return ErrorCode::kPathNotFound;
    case std::errc::permission_denied:
    case std::errc::operation_not_permitted:
    case std::errc::is_a_directory:
    case std::errc::file_exists:
    case std::errc::device_or_resource_busy:
    case std::errc::text_file_busy:
    case std::errc::cross_device_link:
    case std::errc::directory_not_empty:
    case std::errc::operation_not_supported:  // a FIFO, a device: no file to read
      return ErrorCode::kPathFileAccessError;
    case std::errc::no_space_on_device:
    case std::errc::file_too_large:
      return ErrorCode::kDiskFull;
    case std::errc::read_only_file_system:
    case std::errc::resource_unavailable_try_again:
      return ErrorCode::kPermissionDenied;
    case std::errc::io_error:
      return ErrorCode::kDeviceIoError;
    case std::errc::too_many_files_open:
    case std::errc::too_many_files_open_in_system:
      return ErrorCode::kTooManyFiles;
    case std::errc::filename_too_long:
    case std::errc::invalid_argument:
      return ErrorCode::kBadFileName;
    case std::errc::no_such_device:
    case std::errc::no_such_device_or_address:
      return ErrorCode::kDeviceUnavailable;
    default:
      break;
  }
  return ErrorCode::kDeviceIoError;
}

}  // namespace zorvi
