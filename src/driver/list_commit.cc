// The inputs of an attempt and its commit.
#include "driver/list_commit.h"

#include <thread>
#include <utility>

#include "driver/late_writes.h"

namespace zorvi {

bool OpenListInput(Run& run, const FileProbe& list, ListInput* input) {
  std::unique_ptr<ReadableFile> file;
  if (run.host.fs.OpenForReading(list.host, &file) || file->Info(&input->state)) return false;
  input->at_name = std::move(file);
  input->bytes = input->at_name;
  input->like = input->state;
  return true;
}

bool OpenMergedInput(Run& run, const FileProbe& list, const LateWrites& late, ListInput* input) {
  std::unique_ptr<ReadableFile> file;
  if (run.host.fs.OpenForReading(list.host, &file) || file->Info(&input->state) ||
      input->state.id != late.placed.id) {
    return false;
  }
  input->at_name = std::move(file);
  input->bytes =
      std::make_shared<FileView>(MergedList(late.old_file, late.old_state.size, input->at_name,
                                            late.placed.size, input->state.size)
                                     .ranges);
  input->like = input->state;
  if (late.old_state.modified.seconds > input->like.modified.seconds ||
      (late.old_state.modified.seconds == input->like.modified.seconds &&
       late.old_state.modified.nanoseconds > input->like.modified.nanoseconds)) {
    input->like.modified = late.old_state.modified;
  }
  return true;
}

Committed Ended(Committed::Result result) {
  Committed committed;
  committed.result = result;
  return committed;
}

bool AsPlaced(const FileInfo& placed, const FileInfo& opened) {
  return opened.id == placed.id && opened.size == placed.size && opened.modified == placed.modified;
}

bool BackupChanged(Run& run, const HeldInput& backup, const FileInfo& made) {
  FileInfo now;
  if (backup.ranges.front().file->Info(&now) || !Unchanged(made, now)) return true;
  FileInfo named;
  return run.host.fs.Stat(backup.host, &named) || named.id != made.id;
}

Committed CommitList(Run& run, const FileProbe& list, const ListInput& input,
                     const HeldInput& backup, const FileInfo& backup_state,
                     const std::string& colour_host, const TargetJudge& colour_judge) {
  ReadableFile& at_name = *input.at_name;
  std::optional<HeldLease> lease;
  if (!run.check) {
    // Held until both lists have their names: an open for writing waits.
    lease.emplace(at_name);
    if (lease->writers() == Writers::kOpen) {
      lease.reset();
      if (WaitForWriters(at_name, run.host.clock, &run, kWriterWaitMilliseconds) ==
          Writers::kOpen) {
        return Ended(Committed::kHeld);
      }
      lease.emplace(at_name);
      if (lease->writers() == Writers::kOpen) return Ended(Committed::kChanged);
    }
  }
  FileInfo now;
  if (at_name.Info(&now) || !Unchanged(input.state, now)) return Ended(Committed::kChanged);
  if (!run.check && BackupChanged(run, backup, backup_state)) {
    return Ended(Committed::kBackupChanged);
  }
  FileInfo placed;
  const std::string moved = run.channels.ReplaceHeld(
      list.host,
      [&now](FoundFile& found) -> std::string {
        return found.info() != nullptr && found.info()->id == now.id ? "" : "it changed";
      },
      &placed);
  if (!moved.empty()) return Ended(Committed::kChanged);
  Committed committed = Ended(Committed::kReplaced);
  committed.colour_refusal = run.channels.ReplaceHeld(colour_host, colour_judge);
  const bool leased = lease && lease->writers() == Writers::kNone;
  lease.reset();
  if (run.check) return committed;
  // The old file's status-change time moved as it lost its name; a write
  // moves its size or its modification time.
  auto written = [&](FileInfo* after) {
    return !at_name.Info(after) && (after->size != now.size || after->modified != now.modified);
  };
  FileInfo after;
  if (leased) {
    committed.writer_left = WaitForWriters(at_name, run.host.clock, &run,
                                           kLateWriterWaitMilliseconds) == Writers::kOpen;
  } else if (!written(&after)) {
    // Without a lease nobody can tell whether a handle is still open: a
    // writer between its open and its write gets one more look.
    std::this_thread::yield();
  }
  if (written(&after)) committed.late = LateWrites{input.at_name, after, now.size, placed};
  return committed;
}

void AppendLateWrites(Run& run, const FileProbe& list, const LateWrites& late) {
  std::unique_ptr<WritableFile> out;
  if (run.host.fs.OpenForAppending(list.host, &out)) return;
  std::string buffer(64 * 1024, '\0');
  for (std::uint64_t at = late.committed; at < late.old_state.size;) {
    std::size_t read = 0;
    if (late.old_file->ReadAt(at, buffer.data(), buffer.size(), &read) || read == 0) break;
    if (out->Write(std::string_view(buffer.data(), read))) break;
    at += read;
  }
  out->Close();
}

}  // namespace zorvi
