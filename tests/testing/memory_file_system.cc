// The in-memory file system of the tests.
#include "testing/memory_file_system.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <utility>

namespace zorvi {

struct MemoryFileSystem::Node {
  bool is_directory = false;
  std::string data;
  FileTime modified;
  std::uint32_t mode = 0644;
  std::uint32_t owner = 1000;
  std::uint32_t group = 1000;
  std::uint64_t inode = 0;
  // The status-change time: a count that the file system moves on with
  // every change of a file's bytes or attributes, so that no two changes
  // give the same value, also to a file that gets a freed inode number.
  std::int64_t changes = 0;
  std::shared_ptr<std::int64_t> change_clock;
  // Handles open for writing, which keep a lease off.
  int writers = 0;
  std::map<std::string, std::shared_ptr<Node>> children;
  // Where a file's inode number goes back when its last name and handle are
  // gone, for a file system that hands it out again.
  std::shared_ptr<std::vector<std::uint64_t>> freed;
  ~Node() {
    if (freed) freed->push_back(inode);
  }
};

namespace {

std::error_code Error(std::errc code) { return std::make_error_code(code); }

bool Writable(const MemoryFileSystem::Node& node) { return (node.mode & 0222) != 0; }

void Touch(MemoryFileSystem::Node& node) {
  if (node.change_clock) node.changes = ++*node.change_clock;
}

FileInfo InfoOf(const MemoryFileSystem::Node& node) {
  FileInfo info;
  info.is_directory = node.is_directory;
  info.type = node.is_directory ? FileType::kDirectory : FileType::kRegular;
  info.id = FileId{1, node.inode};
  info.size = node.data.size();
  info.modified = node.modified;
  info.changed = FileTime{0, node.changes};
  info.mode = node.mode;
  info.owner = node.owner;
  info.group = node.group;
  return info;
}

}  // namespace

class MemoryFileSystem::Reader : public PositionedReadableFile {
 public:
  Reader(MemoryFileSystem* fs, std::shared_ptr<Node> node) : fs_(fs), node_(std::move(node)) {
    ++*fs_->open_handles_;
  }
  ~Reader() override { --*fs_->open_handles_; }

  std::error_code ReadAt(std::uint64_t offset, char* buffer, std::size_t size,
                         std::size_t* read) override {
    *read = 0;
    ++*fs_->read_calls_;
    const std::string& data = node_->data;
    if (offset >= data.size()) return {};
    *read = std::min<std::uint64_t>(size, data.size() - offset);
    std::memcpy(buffer, data.data() + offset, *read);
    return {};
  }

  std::error_code Info(FileInfo* info) override {
    *info = InfoOf(*node_);
    return {};
  }

  // One process alone: a lease shows the writers, and an open for writing
  // never has to wait for it.
  std::error_code Lease(LeaseMode mode) override {
    if (!fs_->leases_) return Error(std::errc::operation_not_supported);
    if (mode == LeaseMode::kTake && node_->writers > 0) {
      return Error(std::errc::resource_unavailable_try_again);
    }
    return {};
  }

 private:
  MemoryFileSystem* fs_;
  std::shared_ptr<Node> node_;
};

class MemoryFileSystem::Writer : public WritableFile {
 public:
  Writer(MemoryFileSystem* fs, std::shared_ptr<Node> node) : fs_(fs), node_(std::move(node)) {
    ++*fs_->open_handles_;
    ++node_->writers;
  }
  void MoveToEnd() { position_ = node_->data.size(); }
  ~Writer() override {
    if (!closed_) {
      --*fs_->open_handles_;
      --node_->writers;
    }
  }

  std::error_code Write(std::string_view data) override {
    if (closed_) return Error(std::errc::bad_file_descriptor);
    std::error_code error = fs_->WriteTo(*node_, position_, data);
    position_ = std::min<std::uint64_t>(position_ + data.size(), node_->data.size());
    return error;
  }

  std::error_code Close() override {
    if (closed_) return Error(std::errc::bad_file_descriptor);
    closed_ = true;
    --*fs_->open_handles_;
    --node_->writers;
    return {};
  }

 private:
  MemoryFileSystem* fs_;
  std::shared_ptr<Node> node_;
  std::uint64_t position_ = 0;
  bool closed_ = false;
};

// Locks are held on files, by inode; a board lock also removes its file
// when it is released.
class MemoryFileSystem::HeldLock : public FileLock {
 public:
  HeldLock(MemoryFileSystem* fs, std::uint64_t inode, std::string remove_path)
      : fs_(fs), inode_(inode), remove_path_(std::move(remove_path)), key_(std::to_string(inode)) {
    fs_->locked_->insert(key_);
  }
  ~HeldLock() override {
    if (!remove_path_.empty()) {
      std::vector<std::string> parts = fs_->Split(remove_path_);
      std::shared_ptr<Node> node;
      std::shared_ptr<Node> parent;
      if (!fs_->Find(parts, &node) && node->inode == inode_ &&
          !fs_->FindParent(parts, false, &parent)) {
        parent->children.erase(parts.back());
      }
    }
    fs_->locked_->erase(fs_->locked_->find(key_));
  }

 private:
  MemoryFileSystem* fs_;
  std::uint64_t inode_;
  std::string remove_path_;
  std::string key_;
};

MemoryFileSystem::MemoryFileSystem()
    : root_(std::make_shared<Node>()),
      locked_(std::make_shared<std::multiset<std::string>>()),
      open_handles_(std::make_shared<int>(0)),
      change_clock_(std::make_shared<std::int64_t>(0)),
      read_calls_(std::make_shared<int>(0)) {
  root_->is_directory = true;
  root_->mode = 0755;
}

MemoryFileSystem::~MemoryFileSystem() = default;

std::vector<std::string> MemoryFileSystem::Split(const std::string& path) const {
  std::vector<std::string> parts;
  if (path.empty() || path[0] != '/') parts = current_;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    std::string part = path.substr(start, end - start);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(std::move(part));
    }
    start = end + 1;
  }
  return parts;
}

std::string MemoryFileSystem::Join(const std::vector<std::string>& parts) {
  if (parts.empty()) return "/";
  std::string path;
  for (const std::string& part : parts) path += "/" + part;
  return path;
}

std::error_code MemoryFileSystem::Find(const std::vector<std::string>& parts,
                                       std::shared_ptr<Node>* node) const {
  std::shared_ptr<Node> at = root_;
  for (const std::string& part : parts) {
    if (!at->is_directory) return Error(std::errc::not_a_directory);
    auto child = at->children.find(part);
    if (child == at->children.end()) return Error(std::errc::no_such_file_or_directory);
    at = child->second;
  }
  *node = at;
  return {};
}

std::error_code MemoryFileSystem::FindParent(const std::vector<std::string>& parts, bool for_change,
                                             std::shared_ptr<Node>* parent) const {
  if (parts.empty()) return Error(std::errc::is_a_directory);
  std::vector<std::string> up(parts.begin(), parts.end() - 1);
  if (std::error_code error = Find(up, parent)) return error;
  if (!(*parent)->is_directory) return Error(std::errc::not_a_directory);
  if (for_change && !Writable(**parent)) return Error(std::errc::permission_denied);
  return {};
}

std::shared_ptr<MemoryFileSystem::Node> MemoryFileSystem::NewFile() {
  auto node = std::make_shared<Node>();
  node->modified = now_;
  if (freed_inodes_ && !freed_inodes_->empty()) {
    // As ext4 does: the inode freed last is the next one given out.
    node->inode = freed_inodes_->back();
    freed_inodes_->pop_back();
  } else {
    node->inode = ++last_inode_;
  }
  node->freed = freed_inodes_;
  node->change_clock = change_clock_;
  Touch(*node);
  return node;
}

std::error_code MemoryFileSystem::WriteTo(Node& node, std::uint64_t position,
                                          std::string_view data) {
  if (node.data.size() < position + data.size()) node.data.resize(position + data.size());
  node.data.replace(position, data.size(), data);
  node.modified = now_;
  Touch(node);
  return {};
}

void MemoryFileSystem::AddFile(const std::string& path, const std::string& bytes,
                               FileTime modified) {
  std::vector<std::string> parts = Split(path);
  if (parts.empty()) throw std::runtime_error("AddFile: no name in " + path);
  AddDirectory(Join(std::vector<std::string>(parts.begin(), parts.end() - 1)));
  std::shared_ptr<Node> parent;
  Find(std::vector<std::string>(parts.begin(), parts.end() - 1), &parent);
  auto node = std::make_shared<Node>();
  node->data = bytes;
  node->modified = modified;
  node->inode = ++last_inode_;
  node->freed = freed_inodes_;
  node->change_clock = change_clock_;
  Touch(*node);
  parent->children[parts.back()] = node;
}

void MemoryFileSystem::AddDirectory(const std::string& path) {
  std::shared_ptr<Node> at = root_;
  for (const std::string& part : Split(path)) {
    std::shared_ptr<Node>& child = at->children[part];
    if (!child) {
      child = std::make_shared<Node>();
      child->is_directory = true;
      child->mode = 0755;
      child->inode = ++last_inode_;
    }
    if (!child->is_directory) throw std::runtime_error("AddDirectory: a file is in " + path);
    at = child;
  }
}

bool MemoryFileSystem::Exists(const std::string& path) const {
  std::shared_ptr<Node> node;
  return !Find(Split(path), &node);
}

std::string MemoryFileSystem::Contents(const std::string& path) const {
  std::shared_ptr<Node> node;
  if (Find(Split(path), &node) || node->is_directory) {
    throw std::runtime_error("Contents: no file " + path);
  }
  return node->data;
}

FileInfo MemoryFileSystem::Info(const std::string& path) const {
  std::shared_ptr<Node> node;
  if (Find(Split(path), &node)) throw std::runtime_error("Info: nothing at " + path);
  return InfoOf(*node);
}

void MemoryFileSystem::SetReadOnly(const std::string& path) {
  std::shared_ptr<Node> node;
  if (Find(Split(path), &node)) throw std::runtime_error("SetReadOnly: nothing at " + path);
  node->mode &= ~0222u;
}

void MemoryFileSystem::SetMode(const std::string& path, std::uint32_t mode) {
  std::shared_ptr<Node> node;
  if (Find(Split(path), &node)) throw std::runtime_error("SetMode: nothing at " + path);
  node->mode = mode;
}

std::vector<std::string> MemoryFileSystem::Files() const {
  std::vector<std::string> files;
  std::vector<std::pair<std::string, const Node*>> pending = {{"", root_.get()}};
  while (!pending.empty()) {
    auto [path, node] = pending.back();
    pending.pop_back();
    for (const auto& [name, child] : node->children) {
      if (child->is_directory) {
        pending.push_back({path + "/" + name, child.get()});
      } else {
        files.push_back(path + "/" + name);
      }
    }
  }
  std::sort(files.begin(), files.end());
  return files;
}

void MemoryFileSystem::SetCurrentDirectory(const std::string& path) {
  AddDirectory(path);
  current_ = Split(path);
}

std::error_code MemoryFileSystem::Stat(const std::string& path, FileInfo* info) {
  std::shared_ptr<Node> node;
  if (std::error_code error = Find(Split(path), &node)) return error;
  *info = Info(path);
  return {};
}

std::error_code MemoryFileSystem::ListDirectory(const std::string& path,
                                                std::vector<std::string>* names) {
  std::shared_ptr<Node> node;
  if (std::error_code error = Find(Split(path), &node)) return error;
  if (!node->is_directory) return Error(std::errc::not_a_directory);
  names->clear();
  for (const auto& entry : node->children) names->push_back(entry.first);
  return {};
}

std::error_code MemoryFileSystem::RealPath(const std::string& path, std::string* real) {
  std::vector<std::string> parts = Split(path);
  std::shared_ptr<Node> node;
  if (std::error_code error = Find(parts, &node)) return error;
  *real = Join(parts);
  return {};
}

std::error_code MemoryFileSystem::MakeAbsolute(const std::string& path, std::string* absolute) {
  if (path.starts_with('/')) {
    *absolute = path;
    return {};
  }
  const std::string current = Join(current_);
  *absolute = path.empty() ? current : JoinHostPath(current, path);
  return {};
}

PathStyle MemoryFileSystem::Style() { return PathStyle{}; }

OtherOwner MemoryFileSystem::OwnerIfNotOurs(const FileInfo&) { return {}; }

std::error_code MemoryFileSystem::OpenForReading(const std::string& path,
                                                 std::unique_ptr<ReadableFile>* file) {
  std::vector<std::string> parts = Split(path);
  std::shared_ptr<Node> node;
  if (std::error_code error = Find(parts, &node)) return error;
  if (node->is_directory) return Error(std::errc::is_a_directory);
  *file = std::make_unique<Reader>(this, node);
  return {};
}

std::error_code MemoryFileSystem::OpenForWriting(const std::string& path, bool truncate,
                                                 std::unique_ptr<WritableFile>* file) {
  std::vector<std::string> parts = Split(path);
  std::shared_ptr<Node> node;
  std::error_code missing = Find(parts, &node);
  if (missing) {
    std::shared_ptr<Node> parent;
    if (std::error_code error = FindParent(parts, true, &parent)) return error;
    node = NewFile();
    parent->children[parts.back()] = node;
  } else {
    if (node->is_directory) return Error(std::errc::is_a_directory);
    if (!Writable(*node)) return Error(std::errc::permission_denied);
    if (truncate) {
      node->data.clear();
      node->modified = now_;
      Touch(*node);
    }
  }
  *file = std::make_unique<Writer>(this, node);
  return {};
}

std::error_code MemoryFileSystem::OpenForAppending(const std::string& path,
                                                   std::unique_ptr<WritableFile>* file) {
  std::shared_ptr<Node> node;
  if (std::error_code error = Find(Split(path), &node)) return error;
  if (node->is_directory) return Error(std::errc::is_a_directory);
  if (!Writable(*node)) return Error(std::errc::permission_denied);
  auto writer = std::make_unique<Writer>(this, node);
  writer->MoveToEnd();
  *file = std::move(writer);
  return {};
}

std::error_code MemoryFileSystem::CreateNew(const std::string& path,
                                            std::unique_ptr<WritableFile>* file,
                                            std::unique_ptr<FileLock>* lock) {
  std::vector<std::string> parts = Split(path);
  std::shared_ptr<Node> parent;
  if (std::error_code error = FindParent(parts, false, &parent)) return error;
  if (parent->children.count(parts.back())) return Error(std::errc::file_exists);
  if (!Writable(*parent)) return Error(std::errc::permission_denied);
  std::shared_ptr<Node> node = NewFile();
  parent->children[parts.back()] = node;
  *file = std::make_unique<Writer>(this, node);
  if (lock != nullptr) *lock = std::make_unique<HeldLock>(this, node->inode, std::string());
  return {};
}

std::error_code MemoryFileSystem::CreateIfMissing(const std::string& path) {
  std::vector<std::string> parts = Split(path);
  std::shared_ptr<Node> node;
  if (!Find(parts, &node)) return {};
  std::shared_ptr<Node> parent;
  if (std::error_code error = FindParent(parts, true, &parent)) return error;
  parent->children[parts.back()] = NewFile();
  return {};
}

std::error_code MemoryFileSystem::MakeDirectory(const std::string& path) {
  std::vector<std::string> parts = Split(path);
  std::shared_ptr<Node> node;
  if (!Find(parts, &node)) return Error(std::errc::file_exists);
  std::shared_ptr<Node> parent;
  if (std::error_code error = FindParent(parts, true, &parent)) return error;
  auto directory = std::make_shared<Node>();
  directory->is_directory = true;
  directory->mode = 0755;
  directory->modified = now_;
  directory->inode = ++last_inode_;
  parent->children[parts.back()] = directory;
  return {};
}

std::error_code MemoryFileSystem::CheckWritable(const std::string& path) {
  std::shared_ptr<Node> node;
  if (std::error_code error = Find(Split(path), &node)) return error;
  if (!Writable(*node)) return Error(std::errc::permission_denied);
  return {};
}

std::error_code MemoryFileSystem::FindRename(const std::string& from, const std::string& to,
                                             RenameEnds* ends) const {
  ends->from_parts = Split(from);
  ends->to_parts = Split(to);
  if (std::error_code error = Find(ends->from_parts, &ends->node)) return error;
  if (std::error_code error = FindParent(ends->from_parts, true, &ends->from_parent)) return error;
  return FindParent(ends->to_parts, true, &ends->to_parent);
}

std::error_code MemoryFileSystem::Rename(const std::string& from, const std::string& to,
                                         RenameMode mode) {
  if (mode != RenameMode::kReplace) return RenameAtomically(from, to, mode);
  RenameEnds ends;
  if (std::error_code error = FindRename(from, to, &ends)) return error;
  auto& [from_parts, to_parts, node, from_parent, to_parent] = ends;
  if (from_parts == to_parts) return {};
  auto existing = to_parent->children.find(to_parts.back());
  if (existing != to_parent->children.end()) {
    if (existing->second->is_directory && !node->is_directory) {
      return Error(std::errc::is_a_directory);
    }
    if (!existing->second->is_directory && node->is_directory) {
      return Error(std::errc::not_a_directory);
    }
    if (existing->second->is_directory && !existing->second->children.empty()) {
      return Error(std::errc::directory_not_empty);
    }
  }
  from_parent->children.erase(from_parts.back());
  to_parent->children[to_parts.back()] = node;
  Touch(*node);
  return {};
}

std::error_code MemoryFileSystem::RenameAtomically(const std::string& from, const std::string& to,
                                                   RenameMode mode) {
  if (!atomic_renames_) return Error(std::errc::operation_not_supported);
  RenameEnds ends;
  if (std::error_code error = FindRename(from, to, &ends)) return error;
  auto& [from_parts, to_parts, node, from_parent, to_parent] = ends;
  auto existing = to_parent->children.find(to_parts.back());
  if (mode == RenameMode::kNoReplace) {
    if (existing != to_parent->children.end()) return Error(std::errc::file_exists);
    return Rename(from, to, RenameMode::kReplace);
  }
  if (existing == to_parent->children.end()) return Error(std::errc::no_such_file_or_directory);
  std::shared_ptr<Node> other = existing->second;
  from_parent->children[from_parts.back()] = other;
  to_parent->children[to_parts.back()] = node;
  Touch(*node);
  Touch(*other);
  return {};
}

std::error_code MemoryFileSystem::Remove(const std::string& path) {
  std::vector<std::string> parts = Split(path);
  std::shared_ptr<Node> node;
  if (std::error_code error = Find(parts, &node)) return error;
  std::shared_ptr<Node> parent;
  if (std::error_code error = FindParent(parts, true, &parent)) return error;
  if (node->is_directory && !node->children.empty()) {
    return Error(std::errc::directory_not_empty);
  }
  parent->children.erase(parts.back());
  return {};
}

std::error_code MemoryFileSystem::CopyAttributes(const std::string& path, const FileInfo& like,
                                                 Attributes what) {
  std::vector<std::string> parts = Split(path);
  std::shared_ptr<Node> node;
  if (std::error_code error = Find(parts, &node)) return error;
  if (what == Attributes::kModified) {
    node->modified = like.modified;
  } else {
    node->mode = like.mode & 07777;
    node->owner = like.owner;
    node->group = like.group;
  }
  Touch(*node);
  return {};
}

std::error_code MemoryFileSystem::Lock(const std::string& path, LockMode mode,
                                       std::unique_ptr<FileLock>* lock) {
  if (mode == LockMode::kProbe) return ProbeLock(path);
  if (mode == LockMode::kExisting) return LockExisting(path, lock);
  return LockCreating(path, lock);
}

std::error_code MemoryFileSystem::LockCreating(const std::string& path,
                                               std::unique_ptr<FileLock>* lock) {
  std::string full = Join(Split(path));
  if (std::error_code error = CreateIfMissing(full)) return error;
  std::shared_ptr<Node> node;
  if (std::error_code error = Find(Split(full), &node)) return error;
  if (node->is_directory) return Error(std::errc::is_a_directory);
  if (!MayLock(node->inode)) return Error(std::errc::resource_unavailable_try_again);
  *lock = std::make_unique<HeldLock>(this, node->inode, full);
  return {};
}

bool MemoryFileSystem::MayLock(std::uint64_t inode) const {
  return locked_->count(std::to_string(inode)) == 0;
}

std::error_code MemoryFileSystem::ProbeLock(const std::string& path) {
  const std::vector<std::string> parts = Split(path);
  std::shared_ptr<Node> node;
  if (Find(parts, &node)) {
    std::shared_ptr<Node> parent;
    return FindParent(parts, true, &parent);
  }
  if (node->is_directory) return Error(std::errc::is_a_directory);
  if (!MayLock(node->inode)) return Error(std::errc::resource_unavailable_try_again);
  return {};
}

std::error_code MemoryFileSystem::LockExisting(const std::string& path,
                                               std::unique_ptr<FileLock>* lock) {
  std::shared_ptr<Node> node;
  if (std::error_code error = Find(Split(path), &node)) return error;
  if (!MayLock(node->inode)) return Error(std::errc::resource_unavailable_try_again);
  *lock = std::make_unique<HeldLock>(this, node->inode, std::string());
  return {};
}

// There are no symbolic links.
std::error_code MemoryFileSystem::LinkStat(const std::string& path, FileInfo* info) {
  return Stat(path, info);
}

std::error_code MemoryFileSystem::ReadLink(const std::string& path, std::string*) {
  std::shared_ptr<Node> node;
  if (std::error_code error = Find(Split(path), &node)) return error;
  return Error(std::errc::invalid_argument);
}

}  // namespace zorvi
