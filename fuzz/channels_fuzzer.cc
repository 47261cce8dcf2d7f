// Reads arbitrary bytes through the input channels: ReadLine, ReadItem, AtEnd,
// DataAfterEndMark and ReadRecord, mixed as the first input byte chooses. The
// second byte is the record length. The same file is open for text and for
// records at once, so both readers meet every byte. A third byte of 0x80 or
// more puts filler in front of the rest: short lines up to 0 to 63 bytes
// before the end of the first 64 KB read block, or (0xC0 and up) the start of
// a line 0 to 63 bytes short of the longest line, so the rest meets the block
// boundary and the length limit.
#include <cstdio>

#include "dosfs/channels.h"
#include "dosfs/text_input.h"
#include "env/error.h"
#include "fuzz_board.h"
#include "support/values.h"

namespace zorvi {
namespace {

constexpr int kTextChannel = 1;
constexpr int kRecordsChannel = 2;

void ReadAll(Channels& channels, std::uint8_t mix, int record_length, std::size_t size) {
  channels.OpenInput(kTextChannel, "C:\\IN", "file list");
  channels.OpenRecords(kRecordsChannel, "IN", record_length, "directory index");
  const RecordField front = channels.DeclareField(kRecordsChannel, (record_length + 1) / 2);
  const RecordField back = channels.DeclareField(kRecordsChannel, record_length / 2);
  // A read consumes at least one byte of its channel or ends it, so this
  // bound is only reached when a reader stops making progress.
  const std::size_t bound = 2 * size + 16;
  std::size_t reads = 0;
  std::uint32_t state = mix;
  while (true) {
    if (++reads > bound) FuzzFinding("the readers stopped making progress");
    state = state * 1103515245u + 12345u;
    switch ((state >> 16) % 5) {
      case 0:
        if (channels.AtEnd(kTextChannel)) return;
        channels.ReadLine(kTextChannel);
        break;
      case 1:
        if (channels.AtEnd(kTextChannel)) return;
        channels.ReadItem(kTextChannel);
        break;
      case 2:
        --reads;
        if (channels.AtEnd(kTextChannel)) {
          channels.DataAfterEndMark(kTextChannel);
          // Reading past the end must raise "Input past end of file".
          if (mix & 0x80) channels.ReadLine(kTextChannel);
        }
        break;
      case 3:
      case 4: {
        channels.ReadRecord(kRecordsChannel);
        const std::size_t width = channels.Field(front).size() + channels.Field(back).size();
        if (width != static_cast<std::size_t>(record_length)) FuzzFinding("a record lost bytes");
        if (channels.AtEnd(kRecordsChannel)) return;
        break;
      }
    }
  }
}

}  // namespace
}  // namespace zorvi

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zorvi::FuzzInput input(data, size);
  const std::uint8_t mix = input.Byte();
  const int record_length = 1 + input.Byte();
  const std::uint8_t place = input.Byte();
  std::string bytes;
  if (place >= 0xC0) {
    bytes.assign(zorvi::kMaxTextLength - (place & 0x3F), 'x');
  } else if (place >= 0x80) {
    const std::size_t length = zorvi::TextInput::kBlockSize - (place & 0x3F);
    while (bytes.size() < length) bytes += std::string(254, 'a') + "\r\n";
    bytes.resize(length);
  }
  bytes += input.Rest();
  zorvi::FuzzBoard board;
  board.fs.AddFile("/board/IN", bytes);
  zorvi::Channels channels(board.paths, nullptr);
  try {
    zorvi::ReadAll(channels, mix, record_length, bytes.size());
    channels.CloseAll();
  } catch (const zorvi::RunError&) {
    // The system's own errors are normal outcomes.
  }
  return 0;
}
