// The main flow's check for an interrupt, made before each step and for every
// line read or written. The run's checkpoint throws BreakRequest when an
// interrupt is pending and gives the screen a chance to be redrawn; the check
// must stay cheap, since it runs once per line.
#ifndef ZORVI_DOSFS_CHECKPOINT_H_
#define ZORVI_DOSFS_CHECKPOINT_H_

namespace zorvi {

class Checkpoint {
 public:
  virtual ~Checkpoint() = default;
  virtual void Check() = 0;
};

}  // namespace zorvi

#endif  // ZORVI_DOSFS_CHECKPOINT_H_
