// The rules for the files a list's regeneration writes besides the list: its
// backup list and its colour list may not be the list itself, another list
// of the run or a file the run reads, and a colour list's name that holds
// some other file keeps it. Each rule is asked twice: before the backup is
// made, of the names and the files there then, and at the moment each new
// file takes its name, of what is there at that moment.
#ifndef ZORVI_DRIVER_TARGET_RULES_H_
#define ZORVI_DRIVER_TARGET_RULES_H_

#include <string>
#include <string_view>

#include "dosfs/dos_paths.h"
#include "dosfs/file_utils.h"
#include "dosfs/output_file.h"
#include "driver/list_files.h"
#include "driver/run.h"

namespace zorvi {

// Why the backup or colour list at target may not be written for the list
// (empty when it may), as its name and the file now there tell it.
std::string WhyNotTarget(Run& run, const FileProbe& list, const ResolvedPath& target,
                         std::string_view what, bool colour);

// The same judgement, asked of what is at the name at the moment the new
// file takes it. A colour list's name that another program holds open for
// writing is being written: it is kept, as some other file is.
TargetJudge JudgeAtReplacement(Run& run, const FileProbe& list, const ResolvedPath& target,
                               std::string_view what, bool colour);

// A plain or colour list that the run may not replace (read-only, or
// another user's) stops the run where writing its header would, but before
// the backup: the list is as it was, and so is the backup of the last run.
void StopWhenListCannotBeReplaced(Run& run, const ListFiles& files);

}  // namespace zorvi

#endif  // ZORVI_DRIVER_TARGET_RULES_H_
