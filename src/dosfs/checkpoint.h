// The main flow's check for an interrupt, made before each step, for every
// line read or written one at a time, and once per read block while a list is
// read whole. The run's checkpoint throws BreakRequest when an interrupt is
// pending and gives the screen a chance to be redrawn; the check must stay
// cheap, since it runs that often.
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
