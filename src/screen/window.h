// Framed windows drawn straight into the screen's cells.
#ifndef ZORVI_SCREEN_WINDOW_H_
#define ZORVI_SCREEN_WINDOW_H_

#include <string_view>

#include "screen/console.h"

namespace zorvi {

// Draws the window whose interior is (left, top) to (right, bottom) with a
// border one cell outside it: style 0 blank, 1 single, 2 double, 3 double
// sides and single edges, 4 and above single sides and double edges. effect
// bit 0 explodes it from the centre; an effect above 1 casts a shadow. Each
// number is used through its low 8 bits. Leaves the cursor and colour alone.
void PaintWindow(Console& console, int left, int top, int right, int bottom,
                 std::string_view title, int style, int effect, int foreground, int background,
                 int page);

}  // namespace zorvi

#endif  // ZORVI_SCREEN_WINDOW_H_
