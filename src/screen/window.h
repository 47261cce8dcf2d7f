// Framed windows drawn straight into the screen's cells.
//
// The screen is a colour display of 80 columns with one visible page, page 0.
// A cell is addressed as in text video memory, by (row - 1) x 80 + column - 1,
// so a frame that runs past column 80 continues on the next row, and cells
// that fall outside the screen are not drawn.
#ifndef ZORVI_SCREEN_WINDOW_H_
#define ZORVI_SCREEN_WINDOW_H_

#include <string_view>
#include <vector>

#include "screen/console.h"

namespace zorvi {

// Draws the window whose interior is (left, top) to (right, bottom) with a
// border one cell outside it: style 0 blank, 1 single, 2 double, 3 double
// sides and single edges, 4 and above single sides and double edges. effect
// bit 0 explodes it from the centre; an effect above 1 casts a shadow. Each
// number is used through its low 8 bits. A page other than 0 is not shown.
// Leaves the cursor and colour alone.
void PaintWindow(Console& console, int left, int top, int right, int bottom, std::string_view title,
                 int style, int effect, int foreground, int background, int page);

// The interior of one frame.
struct WindowInterior {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  bool operator==(const WindowInterior&) const = default;
};

// The interiors an exploding window draws, first to last: each grows by up to
// 3 columns on each side and 1 row up and down, from the middle of the window
// until it is the whole window (the last one). Arguments as PaintWindow's,
// already cut to their low 8 bits.
std::vector<WindowInterior> ExplodeFrames(int left, int top, int right, int bottom);

}  // namespace zorvi

#endif  // ZORVI_SCREEN_WINDOW_H_
