// Leases, waits for writers and the merged bytes of a list written late.
#include "driver/late_writes.h"

#include <algorithm>
#include <utility>

namespace zorvi {
namespace {

Writers WritersFor(std::error_code error) {
  if (!error) return Writers::kNone;
  if (error == std::errc::resource_unavailable_try_again) return Writers::kOpen;
  return Writers::kUnknown;
}

// The first look comes soon, as most writers write one entry and close;
// later looks come less often.
constexpr std::int64_t kFirstPause = 1;
constexpr std::int64_t kLongestPause = 50;

}  // namespace

Writers WritersNow(ReadableFile& file) {
  const Writers writers = WritersFor(file.Lease(LeaseMode::kTake));
  if (writers == Writers::kNone) file.Lease(LeaseMode::kRelease);
  return writers;
}

Writers WaitForWriters(ReadableFile& file, Clock& clock, Checkpoint* checkpoint,
                       std::int64_t bound) {
  const std::int64_t start = clock.MonotonicMilliseconds();
  // Counted as well as timed, so that a clock that stands still cannot make
  // the wait endless.
  std::int64_t paused = 0;
  std::int64_t pause = kFirstPause;
  for (;;) {
    const Writers writers = WritersNow(file);
    if (writers != Writers::kOpen) return writers;
    if (std::max(paused, clock.MonotonicMilliseconds() - start) >= bound) return writers;
    if (checkpoint != nullptr) checkpoint->Check();
    clock.Pause(pause);
    paused += pause;
    pause = std::min(pause * 2, kLongestPause);
  }
}

HeldLease::HeldLease(ReadableFile& file)
    : file_(file),
      writers_(WritersFor(file.Lease(LeaseMode::kTake))),
      held_(writers_ == Writers::kNone) {}

void HeldLease::Release() {
  if (!held_) return;
  held_ = false;
  file_.Lease(LeaseMode::kRelease);
}

bool Unchanged(const FileInfo& then, const FileInfo& now) {
  return now.id == then.id && now.size == then.size && now.modified == then.modified &&
         now.changed == then.changed;
}

HeldInput MergedList(std::shared_ptr<ReadableFile> old_file, std::uint64_t old_size,
                     std::shared_ptr<ReadableFile> new_file, std::uint64_t placed_size,
                     std::uint64_t new_size) {
  HeldInput merged;
  merged.ranges.push_back({std::move(old_file), 0, old_size});
  if (new_size > placed_size) merged.ranges.push_back({std::move(new_file), placed_size, new_size});
  return merged;
}

}  // namespace zorvi
