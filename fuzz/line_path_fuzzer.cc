// Reads arbitrary bytes by lines twice, once through the views that hand out
// a line lying whole in the read block and once byte by byte through
// ReadLine, and stops at the first line, result or end mark that differs.
// The same bytes also go through Channels::ReadEachLine and the AtEnd and
// ReadLine loop it stands for, which must give the same lines and raise the
// same error at the same point.
//
// The first byte places the rest. With its bit 0x80 the file starts with
// short lines that end 0 to 63 bytes (its low six bits) before the first
// block's end, so the rest meets the block edge; with its bit 0x40 a line
// that many bytes short of the longest line comes next, inside the block or
// across its edge. A second byte above 0xF0 turns every 0xFF byte of the rest
// into a run of 200 'x', so that short inputs grow lines past the limit.
#include <optional>
#include <string>
#include <vector>

#include "dosfs/channels.h"
#include "dosfs/text_input.h"
#include "env/error.h"
#include "env/text_limit.h"
#include "fuzz_board.h"

namespace zorvi {
namespace {

struct Outcome {
  std::vector<std::string> lines;
  std::optional<RunError> error;
};

void CompareInputs(MemoryFileSystem& fs) {
  std::unique_ptr<ReadableFile> careful_file;
  std::unique_ptr<ReadableFile> fast_file;
  if (fs.OpenForReading("/board/IN", &careful_file) || fs.OpenForReading("/board/IN", &fast_file)) {
    FuzzFinding("the input file cannot be opened");
  }
  TextInput careful(std::move(careful_file));
  TextInput fast(std::move(fast_file));
  std::string careful_line;
  std::string scratch;
  for (;;) {
    bool careful_end = false;
    bool fast_end = false;
    if (careful.AtEnd(&careful_end) || fast.AtEnd(&fast_end)) FuzzFinding("a read failed");
    if (careful_end != fast_end) FuzzFinding("the two paths end at different lines");
    if (careful_end) break;
    TextRead careful_result = TextRead::kDone;
    TextRead fast_result = TextRead::kDone;
    std::string_view fast_line;
    if (careful.ReadLine(careful_line, &careful_result) ||
        fast.ReadLineView(scratch, &fast_line, &fast_result)) {
      FuzzFinding("a read failed");
    }
    if (careful_result != fast_result) FuzzFinding("the two paths give different results");
    if (careful_result != TextRead::kDone) return;  // the channel stops here
    if (careful_line != fast_line) FuzzFinding("the two paths give different lines");
  }
  bool careful_after = false;
  bool fast_after = false;
  if (careful.DataAfterEndMark(&careful_after) || fast.DataAfterEndMark(&fast_after)) {
    FuzzFinding("a read failed");
  }
  if (careful_after != fast_after) FuzzFinding("the two paths see the end mark differently");
}

template <typename ReadAll>
Outcome ReadThroughChannels(FuzzBoard& board, ReadAll read_all) {
  Outcome outcome;
  Channels channels(board.paths, nullptr);
  try {
    channels.OpenInput(3, "C:\\IN", "backup list");
    read_all(channels, outcome.lines);
  } catch (const RunError& error) {
    outcome.error = error;
  }
  return outcome;
}

void CompareChannels(FuzzBoard& board) {
  const Outcome each = ReadThroughChannels(board, [](Channels& channels, auto& lines) {
    channels.ReadEachLine(3, [&](std::string_view line) { lines.emplace_back(line); });
  });
  const Outcome loop = ReadThroughChannels(board, [](Channels& channels, auto& lines) {
    while (!channels.AtEnd(3)) lines.push_back(channels.ReadLine(3));
  });
  if (each.lines != loop.lines) FuzzFinding("ReadEachLine gives other lines than ReadLine");
  if (each.error.has_value() != loop.error.has_value()) {
    FuzzFinding("ReadEachLine and ReadLine disagree on an error");
  }
  if (each.error && (each.error->number() != loop.error->number() ||
                     each.error->detail() != loop.error->detail() ||
                     each.error->site().operation != loop.error->site().operation)) {
    FuzzFinding("ReadEachLine raises another error than ReadLine");
  }
}

}  // namespace
}  // namespace zorvi

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zorvi::FuzzInput input(data, size);
  const std::uint8_t place = input.Byte();
  const std::uint8_t grow = input.Byte();
  std::string bytes;
  if (place & 0x80) {
    const std::size_t length = zorvi::TextInput::kBlockSize - (place & 0x3F);
    while (bytes.size() < length) bytes += std::string(61, 'a') + "\r\n";
    bytes.resize(length);
  }
  if (place & 0x40) bytes += std::string(zorvi::kMaxTextLength - (place & 0x3F), 'x');
  for (const char c : input.Rest()) {
    if (grow > 0xF0 && c == '\xFF') {
      bytes.append(200, 'x');
    } else {
      bytes.push_back(c);
    }
  }
  zorvi::FuzzBoard board;
  board.fs.AddFile("/board/IN", bytes);
  zorvi::CompareInputs(board.fs);
  zorvi::CompareChannels(board);
  return 0;
}
