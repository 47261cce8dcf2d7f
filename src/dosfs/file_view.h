// Reading files through open handles rather than by their names. A view reads
// ranges of open files one after the other as one file from its start, with a
// position of its own, so that one handle can be read again and again by
// phases that each start at the beginning, whatever the file's name leads to
// meanwhile.
#ifndef ZORVI_DOSFS_FILE_VIEW_H_
#define ZORVI_DOSFS_FILE_VIEW_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "env/file_system.h"

namespace zorvi {

// The bytes begin to end of an open file; end may lie beyond the file's end,
// which then ends the range.
struct FileRange {
  std::shared_ptr<ReadableFile> file;
  std::uint64_t begin = 0;
  std::uint64_t end = 0;
};

class FileView : public PositionedReadableFile {
 public:
  explicit FileView(std::vector<FileRange> ranges) : ranges_(std::move(ranges)) {}

  std::error_code ReadAt(std::uint64_t offset, char* buffer, std::size_t size,
                         std::size_t* read) override;
  // The first file's state, with the size of the view.
  std::error_code Info(FileInfo* info) override;

 private:
  std::vector<FileRange> ranges_;
};

// A file that phases read, each from its start: through a view of open
// handles, or, when it has no ranges, by its name.
struct HeldInput {
  std::string dos;   // how detail lines name it
  std::string host;  // empty: as dos resolves
  std::vector<FileRange> ranges;

  // A new view of the ranges.
  std::unique_ptr<ReadableFile> Open() const { return std::make_unique<FileView>(ranges); }
};

}  // namespace zorvi

#endif  // ZORVI_DOSFS_FILE_VIEW_H_
