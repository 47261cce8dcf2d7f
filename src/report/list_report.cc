// The names of the list outcomes.
#include "report/list_report.h"

namespace zorvi {

std::string_view OutcomeName(ListOutcome outcome) {
  switch (outcome) {
    case ListOutcome::kRegenerated:
      return "regenerated";
    case ListOutcome::kUntouched:
      return "untouched";
    case ListOutcome::kMissing:
      return "missing";
    case ListOutcome::kUnreachable:
      return "unreachable";
  }
  return "";
}

}  // namespace zorvi
