// Output files written beside their target and put in its place on close.
#include "dosfs/output_file.h"

#include <utility>

namespace zorvi {

OutputFile::OutputFile(FileSystem& fs, std::string target)
    : fs_(fs), target_(std::move(target)), temporary_(TemporaryPathFor(target_)) {}

OutputFile::~OutputFile() { Discard(); }

std::string OutputFile::TemporaryPathFor(const std::string& target) {
  std::size_t slash = target.rfind('/');
  std::string directory = slash == std::string::npos ? "" : target.substr(0, slash + 1);
  std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
  return directory + "." + name + ".zorvi-new";
}

std::error_code OutputFile::Fail(Step step, std::error_code error) {
  failed_step_ = step;
  Discard();
  return error;
}

std::error_code OutputFile::Open() {
  FileInfo info;
  std::error_code missing = fs_.Stat(target_, &info);
  if (!missing) {
    if (info.is_directory)
      return Fail(Step::kCheckTarget, make_error_code(std::errc::is_a_directory));
    if (std::error_code error = fs_.CheckWritable(target_)) return Fail(Step::kCheckTarget, error);
    target_exists_ = true;
    target_info_ = info;
  } else if (missing != std::errc::no_such_file_or_directory) {
    return Fail(Step::kCheckTarget, missing);
  }
  // A leftover from a killed run; only a plain file of that name is ours.
  FileInfo leftover;
  if (!fs_.Stat(temporary_, &leftover) && !leftover.is_directory) fs_.Remove(temporary_);
  if (std::error_code error = fs_.CreateNew(temporary_, &file_)) {
    file_.reset();
    failed_step_ = Step::kCreate;
    return error;
  }
  created_ = true;
  buffer_.reserve(kBufferSize);
  return {};
}

std::error_code OutputFile::Flush() {
  if (buffer_.empty()) return {};
  std::error_code error = file_->Write(buffer_);
  buffer_.clear();
  return error;
}

std::error_code OutputFile::Write(std::string_view bytes) {
  if (!file_) return make_error_code(std::errc::bad_file_descriptor);
  if (buffer_.size() + bytes.size() > kBufferSize) {
    if (std::error_code error = Flush()) return Fail(Step::kWrite, error);
    if (bytes.size() >= kBufferSize) {
      if (std::error_code error = file_->Write(bytes)) return Fail(Step::kWrite, error);
      return {};
    }
  }
  buffer_.append(bytes);
  return {};
}

std::error_code OutputFile::Commit() {
  if (!file_) return make_error_code(std::errc::bad_file_descriptor);
  if (std::error_code error = Flush()) return Fail(Step::kWrite, error);
  std::error_code closed = file_->Close();
  file_.reset();
  if (closed) return Fail(Step::kClose, closed);
  if (target_exists_) {
    if (std::error_code error = fs_.CopyPermissions(temporary_, target_info_)) {
      return Fail(Step::kPermissions, error);
    }
  }
  if (std::error_code error = fs_.Rename(temporary_, target_)) return Fail(Step::kRename, error);
  created_ = false;  // it is the target now
  return {};
}

void OutputFile::Discard() {
  if (file_) {
    file_->Close();
    file_.reset();
  }
  // Only the temporary file that this object created is ever removed.
  if (created_) fs_.Remove(temporary_);
  created_ = false;
}

}  // namespace zorvi
