// Holding and releasing standard-error lines.
#include "driver/held_errors.h"

namespace zorvi {

// Passes lines straight on unless holding; then keeps up to kMaxHeldLines and counts the rest,
// which Release reports after the kept lines.
void HeldErrorStreams::Err(std::string_view line) {
  if (!holding_) {
    inner_.Err(line);
  } else if (held_.size() < kMaxHeldLines) {
    held_.emplace_back(line);
  } else {
    ++dropped_;
  }
}

void HeldErrorStreams::Release() {
  holding_ = false;
  for (const std::string& line : held_) inner_.Err(line);
  if (dropped_ > 0) {
    inner_.Err("zorvi: " + std::to_string(dropped_) + " more lines for standard error not shown");
  }
  // Emptied so that a second Release repeats nothing.
  held_.clear();
  dropped_ = 0;
}

}  // namespace zorvi
