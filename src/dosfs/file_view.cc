// Views of open files.
#include "dosfs/file_view.h"

#include <algorithm>

namespace zorvi {

std::error_code FileView::ReadAt(std::uint64_t offset, char* buffer, std::size_t size,
                                 std::size_t* read) {
  *read = 0;
  // The range that holds offset; a range that ends early (its file is
  // shorter) ends the view there, as the end of a file would.
  for (const FileRange& range : ranges_) {
    const std::uint64_t length = range.end - range.begin;
    if (offset >= length) {
      offset -= length;
      continue;
    }
    const std::size_t want =
        static_cast<std::size_t>(std::min<std::uint64_t>(size, length - offset));
    return range.file->ReadAt(range.begin + offset, buffer, want, read);
  }
  return {};
}

std::error_code FileView::Info(FileInfo* info) {
  if (ranges_.empty()) {
    *info = FileInfo{};
    return {};
  }
  if (std::error_code error = ranges_.front().file->Info(info)) return error;
  info->size = 0;
  for (const FileRange& range : ranges_) info->size += range.end - range.begin;
  return {};
}

}  // namespace zorvi
