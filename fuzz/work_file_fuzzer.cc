// Builds the work file from an arbitrary directory index and reads it back,
// or, when the first input byte is odd, reads arbitrary bytes back as a work
// file. Both are checked against the fixed layout: every index record that
// names a list (a partial last record completed with NUL bytes) becomes
// exactly its 30 path bytes and 34 description bytes, each with CR LF, and
// reading back gives one job per whole 68-byte pair.
#include <vector>

#include "driver/work_file.h"
#include "env/error.h"
#include "fuzz_board.h"

namespace zorvi {
namespace {

constexpr std::size_t kRecord = 96;
constexpr std::size_t kPair = 68;

std::vector<ListJob> ReadBack(Channels& channels) {
  const WorkFileFields fields = OpenWorkFile(channels);
  std::vector<ListJob> jobs;
  ListJob job;
  while (ReadListJob(channels, fields, job)) {
    jobs.push_back(job);
    if (jobs.size() > (1u << 20)) FuzzFinding("the work file never ends");
  }
  channels.CloseChannel(1);
  return jobs;
}

void CheckReadBack(const std::vector<ListJob>& jobs, const std::string& work_file) {
  if (jobs.size() != work_file.size() / kPair) FuzzFinding("read back a wrong number of pairs");
  for (std::size_t i = 0; i < jobs.size(); ++i) {
    const std::string_view pair = std::string_view(work_file).substr(i * kPair, kPair);
    if (jobs[i].list_path != CleanField(pair.substr(0, 30)))
      FuzzFinding("a list path was not read back as stored");
    if (jobs[i].description != CleanField(pair.substr(32, 34)))
      FuzzFinding("a description was not read back as stored");
  }
}

std::string ExpectedWorkFile(const std::string& index) {
  std::string expected;
  // The record after the last whole one: the partial rest completed with
  // NUL bytes, or all NUL bytes.
  for (std::size_t at = 0; at <= index.size(); at += kRecord) {
    std::string record = index.substr(at, kRecord);
    record.resize(kRecord, '\0');
    const std::string_view path = std::string_view(record).substr(0, 30);
    if (!KeepsIndexRecord(path)) continue;
    expected += std::string(path) + "\r\n" + record.substr(60, 34) + "\r\n";
  }
  return expected;
}

}  // namespace
}  // namespace zorvi

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zorvi::FuzzInput input(data, size);
  const bool read_only = input.Byte() & 1;
  const std::string bytes = input.Rest();
  zorvi::FuzzBoard board;
  board.fs.AddDirectory("/board/FILES");
  zorvi::Channels channels(board.paths, nullptr);
  try {
    if (read_only) {
      board.fs.AddFile("/board/DIR.TEM", bytes);
    } else {
      board.fs.AddFile("/board/FILES/DIR.IDX", bytes);
      zorvi::BuildWorkFile(channels, "FILES\\DIR.IDX");
      if (channels.IsOpen(1) || channels.IsOpen(2)) zorvi::FuzzFinding("a channel stayed open");
      if (board.fs.Contents("/board/DIR.TEM") != zorvi::ExpectedWorkFile(bytes))
        zorvi::FuzzFinding("the work file is not the kept records' fields");
    }
    const std::vector<zorvi::ListJob> jobs = zorvi::ReadBack(channels);
    zorvi::CheckReadBack(jobs, board.fs.Contents("/board/DIR.TEM"));
  } catch (const zorvi::RunError&) {
    // The system's own errors are normal outcomes.
  }
  return 0;
}
