// The mapping of completed DOS paths onto the host's drives.
//
// Mapping walks the drive's host directory one component at a time, finding
// each name letter-case-insensitively, and then confines the result: its
// real location must lie inside the drive's real root.
#include "dosfs/dos_paths.h"

#include <algorithm>
#include <utility>

namespace zorvi {
namespace {

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Whether path is root or lies below it; both are real paths. A root that
// ends in "/" is a whole drive ("/", "C:/").
bool LiesInside(const std::string& path, const std::string& root) {
  if (!path.starts_with(root)) return false;
  return path.size() == root.size() || root.ends_with('/') || path[root.size()] == '/';
}

}  // namespace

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
    at = RootLength(fs_.Style(), target) > 0 ? target
                                             : JoinHostPath(HostParent(fs_.Style(), at), target);
  }
  return std::make_error_code(std::errc::too_many_symbolic_link_levels);
}

DosPaths::DosPaths(FileSystem& fs, DriveMap drives) : DirectoryCache(fs), fs_(fs) {
  for (auto& [letter, directory] : drives) given_[UpperAscii(letter)] = std::move(directory);
}

void DosPaths::SetUp() {
  if (set_up_) return;
  set_up_ = true;
  std::string cwd_real;
  if (std::error_code error = fs_.MakeAbsolute("", &cwd_)) {
    current_.no_drive = "cannot find the current directory: " + HostReason(error);
  } else if (std::error_code real_error = fs_.RealPath(cwd_, &cwd_real)) {
    current_.no_drive =
        "cannot resolve the current directory " + cwd_ + ": " + HostReason(real_error);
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
  if (!current_.no_drive.empty()) return;
  // The current drive is the one whose root holds the current directory; of
  // nested roots the deepest.
  std::size_t best = 0;
  for (const auto& [letter, drive] : drives_) {
    if (drive.real_root.empty() || !LiesInside(cwd_real, drive.real_root)) continue;
    if (current_.drive == 0 || drive.real_root.size() > best) {
      current_.drive = letter;
      best = drive.real_root.size();
    }
  }
  if (current_.drive == 0) {
    // On a host with drive letters, the current directory's own drive is
    // the current drive unless a mapping gave its letter elsewhere.
    const char own = HostDriveLetterOf(cwd_real);
    const Drive* host = own != 0 && drives_.count(own) == 0 ? HostDrive(own) : nullptr;
    if (host != nullptr && !host->real_root.empty()) {
      drives_[own] = *host;
      current_.drive = own;
    } else if (fs_.Style().drive_letters) {
      current_.no_drive = "the current directory " + cwd_real +
                          " lies on no drive letter, or its letter is mapped elsewhere; run from "
                          "inside a drive or map one with --drive X:=DIR";
      return;
    }
  }
  if (current_.drive == 0) {
    if (drives_.count('C') != 0) {
      current_.no_drive = "the current directory " + cwd_real +
                          " lies on no drive, and drive C: is mapped elsewhere; run from inside a "
                          "drive's directory or map one with --drive X:=DIR";
      return;
    }
    // Unmapped, C: is the directory the run starts in.
    drives_['C'] = Drive{cwd_real, cwd_real, {}};
    current_.drive = 'C';
    return;
  }
  const std::string& root = drives_[current_.drive].real_root;
  std::string below = cwd_real.substr(std::min(cwd_real.size(), root.size()));
  std::size_t start = 0;
  while (start < below.size()) {
    std::size_t end = below.find('/', start);
    if (end == std::string::npos) end = below.size();
    if (end > start) {
      std::string name = below.substr(start, end - start);
      current_.parts.push_back(DosPart{UpperAscii(name), name});
    }
    start = end + 1;
  }
}

std::string DosPaths::CheckCurrentDirectory() {
  SetUp();
  if (!current_.no_drive.empty()) return current_.no_drive;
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

std::vector<std::pair<char, std::string>> DosPaths::DrivesInUse() {
  SetUp();
  std::map<char, std::string> in_use;
  for (const auto& [letter, drive] : drives_) in_use[letter] = drive.root;
  for (const auto& [letter, drive] : host_drives_) {
    if (!drive.real_root.empty()) in_use.emplace(letter, drive.root);
  }
  return {in_use.begin(), in_use.end()};
}

void DosPaths::Map(char letter, const std::vector<DosPart>& parts, ResolvedPath* result) {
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
  std::vector<DosPart> walked;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const DosPart& part = parts[i];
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
  std::string checked = exists ? directory : HostParent(fs_.Style(), directory);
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
    const std::string made = JoinHostPath(real, HostName(directory));
    if (!fs_.Stat(made, &info) && !info.is_directory) {
      exists = true;
      result->absent = false;
      directory = made;
      real = made;
    }
  }
  result->host = exists ? real : JoinHostPath(real, HostName(directory));
  result->exists = exists;
  result->is_directory = exists && info.is_directory;
}

ResolvedPath DosPaths::Resolve(std::string_view dos_path) {
  SetUp();
  ResolvedPath result;
  if (dos_path.empty()) {
    result.error = ErrorCode::kBadFileNameOrNumber;
    result.reason = "the path is empty";
    return result;
  }
  CompletedPath completed = CompleteDosPath(dos_path, current_, [this](char letter) {
    return drives_.count(letter) != 0 || HostDrive(letter) != nullptr;
  });
  result.dos = std::move(completed.dos);
  if (completed.error != ErrorCode::kNone) {
    result.error = completed.error;
    result.reason = std::move(completed.reason);
    return result;
  }
  Map(completed.drive, completed.parts, &result);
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

}  // namespace zorvi
