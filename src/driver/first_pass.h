// The first pass of a run, before anything is changed: every list that the
// run will regenerate and every file it reads, found by walking the area
// file and the selected areas' directory indexes, go into the run's picture
// of the board; and the work file's name is checked against that picture.
#ifndef ZORVI_DRIVER_FIRST_PASS_H_
#define ZORVI_DRIVER_FIRST_PASS_H_

#include "driver/run.h"

namespace zorvi {

// Whatever stops the pass (a missing area file, a broken index) stops the
// run itself later, at the same file, so the pass just ends there; a failing
// disk or an area file that ends inside a record stops the run now.
void CollectRunLists(Run& run);

// Stops the run when the work file's name leads to a list or a file the run
// reads; from then on the work file is one of the files the run reads.
void CheckWorkFileTarget(Run& run);

}  // namespace zorvi

#endif  // ZORVI_DRIVER_FIRST_PASS_H_
