// The sample board of examples/board, copied into an in-memory file system
// or a temporary board for tests that run the whole program on it.
#ifndef ZORVI_TESTING_SAMPLE_BOARD_H_
#define ZORVI_TESTING_SAMPLE_BOARD_H_

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>

#include "testing/board_dir.h"
#include "testing/memory_file_system.h"

namespace zorvi {

inline std::filesystem::path SampleBoardDirectory() {
  return std::filesystem::path(ZORVI_SOURCE_DIR) / "examples" / "board";
}

// Every directory and file of the sample board in folder below the board's
// root ("" for the root itself).
inline void CopySampleBoard(const BoardDir& board, const std::string& folder = "") {
  std::filesystem::copy(SampleBoardDirectory(),
                        folder.empty() ? board.root() : board.root() / folder,
                        std::filesystem::copy_options::recursive);
}

// Every directory and file of the sample board below root, whose drive C:
// it is; the current directory is root.
inline void LoadSampleBoard(MemoryFileSystem& fs, const std::string& root = "/board") {
  namespace stdfs = std::filesystem;
  const stdfs::path source = SampleBoardDirectory();
  fs.AddDirectory(root);
  for (const stdfs::directory_entry& entry : stdfs::recursive_directory_iterator(source)) {
    const std::string path = root + "/" + stdfs::relative(entry.path(), source).generic_string();
    if (entry.is_directory()) {
      fs.AddDirectory(path);
    } else {
      std::ifstream in(entry.path(), std::ios::binary);
      fs.AddFile(path, std::string(std::istreambuf_iterator<char>(in), {}));
    }
  }
  fs.SetCurrentDirectory(root);
}

// What a first run on the sample board says: three of its lists begin with
// the six-line header of another program, which the new lists do not keep.
inline std::string SampleBoardFirstRunWarnings() {
  std::string text;
  for (const auto& [list, title] : {std::pair{"UTILS\\DISKTOOL", "Disk and File Tools"},
                                    std::pair{"COMM\\TERMINAL", "Terminal Programs"},
                                    std::pair{"GFX\\VIEWERS", "Viewers and Converters"}}) {
    text += "zorvi: list 'C:\\FILES\\" + std::string(list) +
            "': 6 lines above its first entry line are not in the new lists, the first 'The "
            "Night Owl BBS  -  " +
            title + "'; they are kept in C:\\FILES\\" + list + ".BAK until the next run\n";
  }
  return text;
}

}  // namespace zorvi

#endif  // ZORVI_TESTING_SAMPLE_BOARD_H_
