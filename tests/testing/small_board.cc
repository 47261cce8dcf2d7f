// A small board's files, worked out from its description and written out.
#include "testing/small_board.h"

#include <algorithm>
#include <stdexcept>

#include "testing/board_bytes.h"
#include "testing/board_dir.h"
#include "testing/memory_file_system.h"

namespace zorvi {

SmallBoard& SmallBoard::Site(std::string name, std::string second_line) {
  site_ = std::move(name);
  second_line_ = std::move(second_line);
  return *this;
}

SmallBoard& SmallBoard::Comment(std::string line) {
  comment_ = std::move(line);
  return *this;
}

SmallBoard& SmallBoard::Scan(std::string flags) {
  scan_ = std::move(flags);
  return *this;
}

SmallBoard& SmallBoard::AreaFileAt(std::string dos_path) {
  area_file_ = std::move(dos_path);
  return *this;
}

SmallBoard& SmallBoard::Config(std::string bytes) {
  config_ = std::move(bytes);
  return *this;
}

SmallBoard& SmallBoard::Area(std::string name, std::string uploads, std::string index) {
  areas_.push_back({std::move(name), std::move(uploads), std::move(index), {}, {}, {}});
  return *this;
}

SmallBoard::AreaRecord& SmallBoard::LastArea() {
  if (areas_.empty()) throw std::logic_error("SmallBoard: a list before any Area");
  return areas_.back();
}

SmallBoard& SmallBoard::List(std::string dos_path, std::string description, std::string bytes) {
  Listed(dos_path, std::move(description));
  LastArea().lists.emplace_back(std::move(dos_path), std::move(bytes));
  return *this;
}

SmallBoard& SmallBoard::Listed(std::string dos_path, std::string description) {
  AreaRecord& area = LastArea();
  if (!area.index_bytes) area.index_bytes.emplace();
  *area.index_bytes += IndexRecord(dos_path, description);
  return *this;
}

SmallBoard& SmallBoard::Index(std::string bytes) {
  LastArea().index_bytes = std::move(bytes);
  return *this;
}

SmallBoard& SmallBoard::Uploads(std::string bytes) {
  LastArea().uploads_bytes = std::move(bytes);
  return *this;
}

SmallBoard& SmallBoard::File(std::string host_path, std::string bytes) {
  files_.emplace_back(std::move(host_path), std::move(bytes));
  return *this;
}

SmallBoard& SmallBoard::HostFolder(std::string dos_folder, std::string host_folder) {
  host_folders_[std::move(dos_folder)] = std::move(host_folder);
  return *this;
}

SmallBoard& SmallBoard::LowerCaseHostNames() {
  lower_case_ = true;
  return *this;
}

std::string SmallBoard::HostPath(const std::string& dos_path) const {
  std::string path = dos_path;
  if (path.size() >= 2 && path[1] == ':') path.erase(0, 2);
  if (path.starts_with('\\')) path.erase(0, 1);
  std::replace(path.begin(), path.end(), '\\', '/');
  const std::size_t slash = path.find('/');
  if (slash != std::string::npos) {
    const auto folder = host_folders_.find(path.substr(0, slash));
    if (folder != host_folders_.end()) path = folder->second + path.substr(slash);
  }
  if (lower_case_) {
    std::transform(path.begin(), path.end(), path.begin(), [](char c) {
      return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    });
  }
  return path;
}

std::vector<std::pair<std::string, std::string>> SmallBoard::Files() const {
  std::vector<std::pair<std::string, std::string>> files;
  files.emplace_back(HostPath("ZORVI.CFG"), config_
                                                ? *config_
                                                : (comment_.empty() ? "" : comment_ + "\r\n") +
                                                      site_ + "\r\n" + second_line_ + "\r\n" +
                                                      area_file_ + "\r\nSCAN:" + scan_ + "\r\n");
  if (!areas_.empty()) {
    std::string area_file;
    for (const AreaRecord& area : areas_) {
      area_file += AreaRecordBytes(area.name, area.uploads, area.index);
    }
    files.emplace_back(HostPath(area_file_), std::move(area_file));
  }
  for (const AreaRecord& area : areas_) {
    if (area.index_bytes) files.emplace_back(HostPath(area.index), *area.index_bytes);
    for (const auto& [dos_path, bytes] : area.lists) files.emplace_back(HostPath(dos_path), bytes);
    if (area.uploads_bytes) files.emplace_back(HostPath(area.uploads), *area.uploads_bytes);
  }
  files.insert(files.end(), files_.begin(), files_.end());
  return files;
}

const SmallBoard& SmallBoard::WriteTo(MemoryFileSystem& fs, const std::string& root) const {
  fs.AddDirectory(root);
  for (const auto& [path, bytes] : Files()) fs.AddFile(root + "/" + path, bytes);
  return *this;
}

const SmallBoard& SmallBoard::WriteTo(const BoardDir& board, const std::string& folder) const {
  for (const auto& [path, bytes] : Files())
    board.Write(folder.empty() ? path : folder + "/" + path, bytes);
  return *this;
}

const SmallBoard& SmallBoard::WriteTo(const std::filesystem::path& root) const {
  for (const auto& [path, bytes] : Files()) WriteFileBytes(root / path, bytes);
  return *this;
}

}  // namespace zorvi
