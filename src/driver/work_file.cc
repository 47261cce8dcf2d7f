// Building and reading the work file.
#include "driver/work_file.h"

#include "dosfs/channel_plan.h"
#include "support/values.h"

namespace zorvi {
namespace {

constexpr int kIndexRecordLength = 96;
constexpr int kPathWidth = 30;
constexpr int kUnusedWidth = 30;
constexpr int kDescriptionWidth = 34;
constexpr int kLastWidth = 2;

// A pair of the work file: path, CR LF, description, CR LF.
constexpr int kPairLength = kPathWidth + 2 + kDescriptionWidth + 2;

}  // namespace

bool KeepsIndexRecord(std::string_view field) {
  const std::size_t width = field.size();
  if (TrimLeft(field).size() == width && TrimRight(field).size() == width) return false;
  if (TrimLeft(field).empty() && TrimRight(field).empty()) return false;
  return true;
}

namespace {

// BuildWorkFile once the index is open on its channel.
DroppedIndexRecords WriteWorkFile(Channels& channels) {
  channels.OpenOutput(kWorkFileWriteChannel, kWorkFileName, "work file");
  const RecordField path = channels.DeclareField(kIndexChannel, kPathWidth);
  channels.DeclareField(kIndexChannel, kUnusedWidth);
  const RecordField description = channels.DeclareField(kIndexChannel, kDescriptionWidth);
  channels.DeclareField(kIndexChannel, kLastWidth);
  // The loop judges one record more than the file holds whole: the partial
  // last record completed with NUL bytes, or 96 NUL bytes, which the path
  // test drops (a NUL is not a blank).
  DroppedIndexRecords dropped;
  std::int64_t number = 0;
  do {
    channels.ReadRecord(kIndexChannel);
    ++number;
    const std::string_view field = channels.Field(path);
    if (KeepsIndexRecord(field)) {
      channels.WriteLine(kWorkFileWriteChannel, field);
      channels.WriteLine(kWorkFileWriteChannel, channels.Field(description));
    } else if (!TrimLeft(field).empty() && field.find_first_not_of('\0') != field.npos) {
      ++dropped.count;
      if (dropped.first.size() < DroppedIndexRecords::kKept) {
        dropped.first.push_back({number, std::string(field)});
      }
    }
  } while (!channels.AtEnd(kIndexChannel));
  channels.CloseChannel(kIndexChannel);
  channels.CloseChannel(kWorkFileWriteChannel);
  return dropped;
}

}  // namespace

DroppedIndexRecords BuildWorkFile(Channels& channels, std::string_view index_path,
                                  std::string_view origin) {
  // The index's channel may still hold the previous area's work file.
  channels.CloseChannel(kWorkFileReadChannel);
  channels.OpenRecords(kIndexChannel, index_path, kIndexRecordLength, "directory index", origin);
  return WriteWorkFile(channels);
}

DroppedIndexRecords BuildWorkFile(Channels& channels, const ResolvedPath& index,
                                  std::string_view origin) {
  channels.CloseChannel(kWorkFileReadChannel);
  channels.OpenRecords(kIndexChannel, index, kIndexRecordLength, "directory index", origin);
  return WriteWorkFile(channels);
}

std::vector<std::string> IndexListPaths(Channels& channels, const ResolvedPath& index,
                                        std::string_view origin) {
  std::vector<std::string> paths;
  if (index.error != ErrorCode::kNone || !index.exists) return paths;
  channels.OpenRecords(kIndexChannel, index, kIndexRecordLength, "directory index", origin);
  const RecordField path = channels.DeclareField(kIndexChannel, kPathWidth);
  do {
    channels.ReadRecord(kIndexChannel);
    if (KeepsIndexRecord(channels.Field(path))) paths.push_back(CleanField(channels.Field(path)));
  } while (!channels.AtEnd(kIndexChannel));
  channels.CloseChannel(kIndexChannel);
  return paths;
}

std::string CleanField(std::string_view field) {
  std::string text;
  text.reserve(field.size());
  for (char c : field) {
    if (c != '\0') text.push_back(c);
  }
  std::size_t front = 0;
  while (front < text.size() && (text[front] == ' ' || text[front] == '\t')) ++front;
  std::size_t end = text.size();
  while (end > front && text[end - 1] == ' ') --end;
  return text.substr(front, end - front);
}

WorkFileFields OpenWorkFile(Channels& channels) {
  channels.OpenRecords(kWorkFileReadChannel, kWorkFileName, kPairLength, "work file");
  WorkFileFields fields;
  fields.list_path = channels.DeclareField(kWorkFileReadChannel, kPathWidth);
  channels.DeclareField(kWorkFileReadChannel, 2);
  fields.description = channels.DeclareField(kWorkFileReadChannel, kDescriptionWidth);
  channels.DeclareField(kWorkFileReadChannel, 2);
  return fields;
}

bool ReadListJob(Channels& channels, const WorkFileFields& fields, ListJob& job) {
  channels.ReadRecord(kWorkFileReadChannel);
  // The work file holds whole pairs only, so the read that comes up short is
  // the one after the last pair.
  if (channels.AtEnd(kWorkFileReadChannel)) return false;
  job.list_path = CleanField(channels.Field(fields.list_path));
  job.description = CleanField(channels.Field(fields.description));
  return true;
}

}  // namespace zorvi
