// What the operator sees during a run: the title screen of three windows, the
// progress panel that names the area, list and description being regenerated,
// and the reading and writing marks.
#ifndef ZORVI_SCREEN_SCREENS_H_
#define ZORVI_SCREEN_SCREENS_H_

#include <string_view>

#include "screen/console.h"

namespace zorvi {

enum class Activity { kReading, kWriting };

// Leaves the cursor at row 20, column 1, colour 7 on 9.
void ShowTitleScreen(Console& console);
// Each value is shown in 26 characters, cut or filled with blanks. Leaves
// the cursor at row 13, column 1, colour 7 on 0.
void ProgressPanel(Console& console, std::string_view list_path, std::string_view description,
                   std::string_view area_name);
// Leaves the cursor at row 20, column 1, colour 7 on 9.
void ActivityMarks(Console& console, Activity activity);

}  // namespace zorvi

#endif  // ZORVI_SCREEN_SCREENS_H_
