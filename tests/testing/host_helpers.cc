// What every host's test helpers share.
#include "testing/host_helpers.h"

#include <csignal>

#include "host/host.h"

namespace zorvi {

void ClearInterrupt() {
  // The flag is the process's own; the host hands it out read-only so that
  // only its handler sets it.
  *const_cast<volatile std::sig_atomic_t*>(InstallSignalHandlers()) = 0;
}

}  // namespace zorvi
