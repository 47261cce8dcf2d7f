// The error an action raises, for tests of what fails and how.
#ifndef ZORVI_TESTING_RAISED_BY_H_
#define ZORVI_TESTING_RAISED_BY_H_

#include <gtest/gtest.h>

#include "env/error.h"

namespace zorvi {

// Runs an action that must raise, and gives the RunError with its number,
// site and detail. An action that raises nothing is a test failure, and the
// error given back is numbered kNone.
template <typename Action>
RunError RaisedBy(Action&& action) {
  try {
    action();
  } catch (const RunError& error) {
    return error;
  }
  ADD_FAILURE() << "nothing was raised";
  return RunError(ErrorCode::kNone, {}, "nothing was raised");
}

}  // namespace zorvi

#endif  // ZORVI_TESTING_RAISED_BY_H_
