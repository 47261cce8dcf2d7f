// The fault-injecting file system.
#include "testing/faulty_file_system.h"

#include <utility>

#include "dosfs/output_file.h"

namespace zorvi {

class FaultyFileSystem::Reader : public ReadableFile {
 public:
  Reader(FaultyFileSystem& owner, std::string path, std::unique_ptr<ReadableFile> base)
      : owner_(owner), path_(std::move(path)), base_(std::move(base)) {}

  std::error_code Read(char* buffer, std::size_t size, std::size_t* read) override {
    if (std::error_code error = owner_.Enter(Op::kRead, path_)) {
      *read = 0;
      return error;
    }
    return base_->Read(buffer, size, read);
  }
  std::error_code ReadAt(std::uint64_t offset, char* buffer, std::size_t size,
                         std::size_t* read) override {
    if (std::error_code error = owner_.Enter(Op::kRead, path_)) {
      *read = 0;
      return error;
    }
    return base_->ReadAt(offset, buffer, size, read);
  }
  std::error_code Info(FileInfo* info) override { return base_->Info(info); }
  std::error_code Lease(LeaseMode mode) override {
    if (std::error_code error = owner_.Enter(Op::kLease, path_)) return error;
    return base_->Lease(mode);
  }

 private:
  FaultyFileSystem& owner_;
  std::string path_;
  std::unique_ptr<ReadableFile> base_;
};

class FaultyFileSystem::Writer : public WritableFile {
 public:
  Writer(FaultyFileSystem& owner, std::string path, std::unique_ptr<WritableFile> base)
      : owner_(owner), path_(std::move(path)), base_(std::move(base)) {}

  std::error_code Write(std::string_view data) override {
    if (std::error_code error = owner_.Enter(Op::kWrite, path_, data.size())) return error;
    const std::uint64_t fits = owner_.Fits(data.size());
    if (fits < data.size()) {
      if (fits > 0) base_->Write(data.substr(0, fits));
      ++owner_.fired_;
      return make_error_code(std::errc::no_space_on_device);
    }
    return base_->Write(data);
  }
  std::error_code Close() override {
    std::error_code closed = base_->Close();
    if (std::error_code error = owner_.Enter(Op::kClose, path_)) return error;
    return closed;
  }

 private:
  FaultyFileSystem& owner_;
  std::string path_;
  std::unique_ptr<WritableFile> base_;
};

FaultyFileSystem::FaultyFileSystem(FileSystem& base) : base_(base) {}

FaultyFileSystem::~FaultyFileSystem() = default;

void FaultyFileSystem::FailNth(Op op, int nth, std::error_code error) {
  rules_.push_back({op, nth, "", false, error});
}

void FaultyFileSystem::FailPath(Op op, const std::string& path_part, std::error_code error) {
  rules_.push_back({op, 0, path_part, false, error});
}

void FaultyFileSystem::FailTemporaryOf(Op op, const std::string& target, std::error_code error) {
  rules_.push_back({op, 0, target, true, error, true});
}

void FaultyFileSystem::FailFile(Op op, const std::string& path, std::error_code error) {
  rules_.push_back({op, 0, path, true, error});
}

void FaultyFileSystem::OnCall(Op op, std::function<void(const std::string& path)> action) {
  actions_.push_back(
      {op, std::make_shared<std::function<void(const std::string&)>>(std::move(action))});
}

void FaultyFileSystem::Reset() {
  rules_.clear();
  actions_.clear();
  counts_ = {};
  log_.clear();
  space_left_ = UINT64_MAX;
  fired_ = 0;
  at_call_ = SIZE_MAX;
  action_ = nullptr;
}

std::error_code FaultyFileSystem::Enter(Op op, const std::string& path, std::uint64_t size) {
  const int number = ++counts_[static_cast<int>(op)];
  if (log_.size() == at_call_ && action_) action_();
  log_.push_back({op, number, path, size});
  // By index and held, as an action may name another.
  for (std::size_t i = 0; i < actions_.size(); ++i) {
    if (actions_[i].op == op) {
      const std::shared_ptr<std::function<void(const std::string&)>> action = actions_[i].action;
      (*action)(path);
    }
  }
  for (const Rule& rule : rules_) {
    if (rule.op != op) continue;
    bool hit = rule.nth > 0 ? rule.nth == number : path.find(rule.path_part) != std::string::npos;
    if (rule.temporary_of) {
      const std::size_t slash = rule.path_part.rfind('/') + 1;
      hit = path.compare(0, slash, rule.path_part, 0, slash) == 0 &&
            path.find('/', slash) == std::string::npos &&
            OutputFile::IsTemporaryFor(std::string_view(path).substr(slash),
                                       std::string_view(rule.path_part).substr(slash));
    }
    if (hit) {
      ++fired_;
      return rule.error;
    }
  }
  return {};
}

std::uint64_t FaultyFileSystem::Fits(std::uint64_t size) {
  const std::uint64_t fits = size < space_left_ ? size : space_left_;
  if (space_left_ != UINT64_MAX) space_left_ -= fits;
  return fits;
}

std::error_code FaultyFileSystem::Wrap(const std::string& path, std::error_code error,
                                       std::unique_ptr<WritableFile>* file) {
  if (!error) *file = std::make_unique<Writer>(*this, path, std::move(*file));
  return error;
}

std::error_code FaultyFileSystem::Stat(const std::string& path, FileInfo* info) {
  if (std::error_code error = Enter(Op::kStat, path)) return error;
  return base_.Stat(path, info);
}

std::error_code FaultyFileSystem::ListDirectory(const std::string& path,
                                                std::vector<std::string>* names) {
  if (std::error_code error = Enter(Op::kListDirectory, path)) return error;
  return base_.ListDirectory(path, names);
}

std::error_code FaultyFileSystem::RealPath(const std::string& path, std::string* real) {
  if (std::error_code error = Enter(Op::kRealPath, path)) return error;
  return base_.RealPath(path, real);
}

std::error_code FaultyFileSystem::LinkStat(const std::string& path, FileInfo* info) {
  if (std::error_code error = Enter(Op::kStat, path)) return error;
  return base_.LinkStat(path, info);
}

std::error_code FaultyFileSystem::ReadLink(const std::string& path, std::string* target) {
  if (std::error_code error = Enter(Op::kStat, path)) return error;
  return base_.ReadLink(path, target);
}

// A relative path is a look at the current directory.
std::error_code FaultyFileSystem::MakeAbsolute(const std::string& path, std::string* absolute) {
  if (RootLength(base_.Style(), path) == 0) {
    if (std::error_code error = Enter(Op::kCurrentDirectory, "")) return error;
  }
  return base_.MakeAbsolute(path, absolute);
}

PathStyle FaultyFileSystem::Style() { return base_.Style(); }

OtherOwner FaultyFileSystem::OwnerIfNotOurs(const FileInfo& info) {
  return base_.OwnerIfNotOurs(info);
}

std::error_code FaultyFileSystem::OpenForReading(const std::string& path,
                                                 std::unique_ptr<ReadableFile>* file) {
  if (std::error_code error = Enter(Op::kOpenForReading, path)) return error;
  std::error_code error = base_.OpenForReading(path, file);
  if (!error) *file = std::make_unique<Reader>(*this, path, std::move(*file));
  return error;
}

std::error_code FaultyFileSystem::OpenForAppending(const std::string& path,
                                                   std::unique_ptr<WritableFile>* file) {
  if (std::error_code error = Enter(Op::kOpenForAppending, path)) return error;
  return Wrap(path, base_.OpenForAppending(path, file), file);
}

std::error_code FaultyFileSystem::CreateNew(const std::string& path,
                                            std::unique_ptr<WritableFile>* file,
                                            std::unique_ptr<FileLock>* lock) {
  if (std::error_code error = Enter(Op::kCreateNew, path)) return error;
  return Wrap(path, base_.CreateNew(path, file, lock), file);
}

std::error_code FaultyFileSystem::CreateIfMissing(const std::string& path) {
  if (std::error_code error = Enter(Op::kCreateIfMissing, path)) return error;
  return base_.CreateIfMissing(path);
}

std::error_code FaultyFileSystem::CheckWritable(const std::string& path) {
  if (std::error_code error = Enter(Op::kCheckWritable, path)) return error;
  return base_.CheckWritable(path);
}

std::error_code FaultyFileSystem::Rename(const std::string& from, const std::string& to,
                                         RenameMode mode) {
  if (std::error_code error = Enter(Op::kRename, to)) return error;
  return base_.Rename(from, to, mode);
}

// Not counted: no test breaks it yet.
std::error_code FaultyFileSystem::MakeDirectory(const std::string& path) {
  return base_.MakeDirectory(path);
}

std::error_code FaultyFileSystem::Remove(const std::string& path) {
  if (std::error_code error = Enter(Op::kRemove, path)) return error;
  return base_.Remove(path);
}

std::error_code FaultyFileSystem::CopyAttributes(const std::string& path, const FileInfo& like,
                                                 Attributes what) {
  const Op op = what == Attributes::kModified ? Op::kSetModified : Op::kCopyPermissions;
  if (std::error_code error = Enter(op, path)) return error;
  return base_.CopyAttributes(path, like, what);
}

std::error_code FaultyFileSystem::Lock(const std::string& path, LockMode mode,
                                       std::unique_ptr<FileLock>* lock) {
  if (std::error_code error = Enter(Op::kLock, path)) return error;
  return base_.Lock(path, mode, lock);
}

}  // namespace zorvi
