// The board that every fuzz target runs on: an in-memory file system with
// drive C: mapped to "/board", the current directory C:\, and the pieces a
// target takes from the front of its input.
#ifndef ZORVI_FUZZ_FUZZ_BOARD_H_
#define ZORVI_FUZZ_FUZZ_BOARD_H_

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "dosfs/dos_paths.h"
#include "testing/memory_file_system.h"

namespace zorvi {

struct FuzzBoard {
  FuzzBoard() {
    fs.AddDirectory("/board");
    fs.SetCurrentDirectory("/board");
  }

  MemoryFileSystem fs;
  DosPaths paths{fs, DriveMap{{'C', "/board"}}};
};

// Reads the input front to back: single bytes for choices, the rest as a
// file's bytes.
class FuzzInput {
 public:
  FuzzInput(const std::uint8_t* data, std::size_t size)
      : bytes_(reinterpret_cast<const char*>(data), size) {}

  // The next byte, 0 once the input is used up.
  std::uint8_t Byte() {
    if (bytes_.empty()) return 0;
    const auto byte = static_cast<std::uint8_t>(bytes_.front());
    bytes_.remove_prefix(1);
    return byte;
  }
  std::string Take(std::size_t count) {
    const std::string_view part = bytes_.substr(0, count);
    bytes_.remove_prefix(part.size());
    return std::string(part);
  }
  std::string Rest() { return Take(bytes_.size()); }

 private:
  std::string_view bytes_;
};

// A broken promise of the code under test: libFuzzer reports the abort as a
// crash with this input.
[[noreturn]] inline void FuzzFinding(const char* what) {
  std::fprintf(stderr, "finding: %s\n", what);
  std::abort();
}

}  // namespace zorvi

#endif  // ZORVI_FUZZ_FUZZ_BOARD_H_
