// The window painter: three row images per frame, copied to the screen.
#include "screen/window.h"

#include <algorithm>
#include <string>

namespace zorvi {
namespace {

constexpr int kVisibleCells = kScreenRows * kScreenColumns;

struct BorderStyle {
  std::uint8_t top_left, top_edge, top_right, side, bottom_left, bottom_edge, bottom_right;
};

BorderStyle StyleFor(int style) {
  switch (style) {
    case 0:
      return {' ', ' ', ' ', ' ', ' ', ' ', ' '};
    case 1:
      return {218, 196, 191, 179, 192, 196, 217};
    case 2:
      return {201, 205, 187, 186, 200, 205, 188};
    case 3:
      return {214, 196, 183, 186, 211, 196, 189};
    default:
      return {213, 205, 184, 179, 212, 205, 190};
  }
}

std::string RowImage(std::uint8_t first, std::uint8_t fill, std::uint8_t last, int edge) {
  std::string image;
  image.reserve(edge + 2);
  image += static_cast<char>(first);
  image.append(edge, static_cast<char>(fill));
  image += static_cast<char>(last);
  return image;
}

// Copies cells from (row, column) on, by linear address as video memory
// does; cells off the screen are dropped.
void CopyToScreen(Console& console, int row, int column, std::string_view cells,
                  std::uint8_t attribute) {
  int offset = (row - 1) * kScreenColumns + (column - 1);
  for (char c : cells) {
    if (offset >= 0 && offset < kVisibleCells) {
      console.Put(offset / kScreenColumns + 1, offset % kScreenColumns + 1,
                  static_cast<std::uint8_t>(c), attribute);
    }
    ++offset;
  }
}

struct Look {
  BorderStyle border;
  std::string_view title;
  bool shadow = false;
  std::uint8_t window_attribute = 0;
  std::uint8_t shadow_attribute = 0;
};

void DrawFrame(Console& console, const WindowInterior& in, const Look& look) {
  const int edge = std::max(in.right - in.left + 1, 0);
  std::string top =
      RowImage(look.border.top_left, look.border.top_edge, look.border.top_right, edge);
  const std::string middle = RowImage(look.border.side, ' ', look.border.side, edge);
  const std::string bottom =
      RowImage(look.border.bottom_left, look.border.bottom_edge, look.border.bottom_right, edge);
  // A title goes in only whole, with at least one edge character left before
  // the top-right corner.
  if (!look.title.empty() && static_cast<int>(look.title.size()) + 2 < edge) {
    top.replace(1, look.title.size() + 2, "[" + std::string(look.title) + "]");
  }
  const int frame_column = in.left - 1;
  const int shadow_column = in.left - 3;
  constexpr std::string_view kShadowSide = "  ";
  CopyToScreen(console, in.top - 1, frame_column, top, look.window_attribute);
  for (int row = in.top; row <= in.bottom; ++row) {
    if (look.shadow) CopyToScreen(console, row, shadow_column, kShadowSide, look.shadow_attribute);
    CopyToScreen(console, row, frame_column, middle, look.window_attribute);
  }
  if (look.shadow) {
    CopyToScreen(console, in.bottom + 1, shadow_column, kShadowSide, look.shadow_attribute);
  }
  CopyToScreen(console, in.bottom + 1, frame_column, bottom, look.window_attribute);
  if (look.shadow) {
    CopyToScreen(console, in.bottom + 2, shadow_column, std::string(edge + 2, ' '),
                 look.shadow_attribute);
  }
}

}  // namespace

std::vector<WindowInterior> ExplodeFrames(int left, int top, int right, int bottom) {
  const int h = (right - left) / 2;
  const int v = (bottom - top) / 2;
  WindowInterior grow{left + h, top + v, right - h, bottom - v};
  std::vector<WindowInterior> frames;
  // Every step clamps at the target, so the loop ends whatever the
  // coordinates are.
  do {
    if (grow.left != left) grow.left = grow.left > left ? std::max(grow.left - 3, left) : left;
    if (grow.right != right)
      grow.right = grow.right < right ? std::min(grow.right + 3, right) : right;
    if (grow.top != top) grow.top = grow.top > top ? grow.top - 1 : top;
    if (grow.bottom != bottom) grow.bottom = grow.bottom < bottom ? grow.bottom + 1 : bottom;
    frames.push_back(grow);
  } while (grow != WindowInterior{left, top, right, bottom});
  return frames;
}

void PaintWindow(Console& console, int left, int top, int right, int bottom, std::string_view title,
                 int style, int effect, int foreground, int background, int page) {
  left &= 0xFF;
  top &= 0xFF;
  right &= 0xFF;
  bottom &= 0xFF;
  style &= 0xFF;
  effect &= 0xFF;
  foreground &= 0xFF;
  background &= 0xFF;
  // Only page 0 is on the screen; another page would be drawn out of sight.
  if ((page & 0xFF) != 0) return;

  Look look;
  look.border = StyleFor(style);
  look.title = title;
  look.shadow = effect > 1;
  look.window_attribute = Attribute(foreground, background);
  look.shadow_attribute = static_cast<std::uint8_t>(foreground & 0x0F);

  const WindowInterior whole{left, top, right, bottom};
  if ((effect & 1) == 0) {
    DrawFrame(console, whole, look);
    return;
  }
  for (const WindowInterior& frame : ExplodeFrames(left, top, right, bottom)) {
    DrawFrame(console, frame, look);
  }
}

}  // namespace zorvi
