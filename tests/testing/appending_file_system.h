// A board that adds an entry to a list while a run regenerates it: each time
// the run starts writing a new plain list for it, on the first `changes`
// attempts, an entry UP1.ZIP, UP2.ZIP, ... is appended to the list, as the
// board adds a caller's upload.
#ifndef ZORVI_TESTING_APPENDING_FILE_SYSTEM_H_
#define ZORVI_TESTING_APPENDING_FILE_SYSTEM_H_

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "testing/board_bytes.h"
#include "testing/faulty_file_system.h"
#include "testing/memory_file_system.h"

namespace zorvi {

class AppendingFileSystem : public FaultyFileSystem {
 public:
  // list is a host path of base, "/board/UTILS/DOS".
  AppendingFileSystem(MemoryFileSystem& base, std::string list, int changes)
      : FaultyFileSystem(base), base_(base), list_(std::move(list)), changes_(changes) {
    const std::size_t slash = list_.rfind('/');
    // A new file replaces its target from ".NAME.TOKEN.zorvi-new" beside it.
    new_list_ = list_.substr(0, slash + 1) + "." + list_.substr(slash + 1) + ".";
    new_backup_ = new_list_.substr(0, new_list_.size() - 1) + ".BAK";
  }
  std::error_code CreateNew(const std::string& path, std::unique_ptr<WritableFile>* file,
                            std::unique_ptr<FileLock>* lock) override {
    // A new list is made locked, beside its target.
    if (lock != nullptr && path.starts_with(new_list_) && !path.starts_with(new_backup_) &&
        changes_ > 0) {
      --changes_;
      std::unique_ptr<WritableFile> board;
      EXPECT_FALSE(base_.OpenForAppending(list_, &board));
      EXPECT_FALSE(board->Write(Entry("UP" + std::to_string(++appended_) + ".ZIP", 5000)));
      EXPECT_FALSE(board->Close());
    }
    return FaultyFileSystem::CreateNew(path, file, lock);
  }
  int appended() const { return appended_; }

 private:
  MemoryFileSystem& base_;
  std::string list_;
  std::string new_list_;
  std::string new_backup_;
  int changes_;
  int appended_ = 0;
};

}  // namespace zorvi

#endif  // ZORVI_TESTING_APPENDING_FILE_SYSTEM_H_
