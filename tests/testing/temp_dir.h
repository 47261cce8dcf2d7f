// A scratch directory on the host's file system for one test, removed with
// everything in it when the test ends. Paths given to its verbs are relative
// to it.
#ifndef ZORVI_TESTING_TEMP_DIR_H_
#define ZORVI_TESTING_TEMP_DIR_H_

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "host/host.h"
#include "testing/host_helpers.h"

namespace zorvi {

class TempDir {
 public:
  TempDir() {
    const std::unique_ptr<FileSystem> host_fs = NewHostFileSystem();
    FileSystem& fs = *host_fs;
    std::string made;
    std::string prefix = std::filesystem::temp_directory_path().generic_string() + "/zorvi-test-";
    std::error_code error = MakeTemporaryDirectory(prefix, &made);
    EXPECT_FALSE(error) << error.message();
    error = fs.RealPath(made, &path_);
    EXPECT_FALSE(error) << error.message();
  }
  ~TempDir() {
    if (!path_.empty()) RemoveTree(path_);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  std::string Path(std::string_view relative) const { return path_ + "/" + std::string(relative); }

  void MakeDir(std::string_view relative) const {
    std::error_code error = MakeDirectory(Path(relative));
    ASSERT_FALSE(error) << relative << ": " << error.message();
  }
  void Write(std::string_view relative, std::string_view contents) const {
    std::unique_ptr<WritableFile> file;
    std::error_code error = OpenForWriting(Path(relative), true, &file);
    ASSERT_FALSE(error) << relative << ": " << error.message();
    ASSERT_FALSE(file->Write(contents));
    ASSERT_FALSE(file->Close());
  }
  // A symbolic link at relative that points to target (as given).
  void Link(std::string_view target, std::string_view relative) const {
    std::error_code error = MakeSymbolicLink(std::string(target), Path(relative));
    ASSERT_FALSE(error) << relative << ": " << error.message();
  }
  std::string Read(std::string_view relative) const {
    const std::unique_ptr<FileSystem> host_fs = NewHostFileSystem();
    FileSystem& fs = *host_fs;
    std::unique_ptr<ReadableFile> file;
    if (fs.OpenForReading(Path(relative), &file)) return "<missing>";
    std::string contents;
    char buffer[4096];
    std::size_t read = 0;
    while (!file->Read(buffer, sizeof buffer, &read) && read > 0) contents.append(buffer, read);
    return contents;
  }

 private:
  std::string path_;
};

}  // namespace zorvi

#endif  // ZORVI_TESTING_TEMP_DIR_H_
