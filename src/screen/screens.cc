// The title screen, the progress panel and the activity marks.
#include "screen/screens.h"

#include <string>

#include "screen/window.h"

namespace zorvi {
namespace {

constexpr int kWindowForeground = 7;
constexpr int kWindowBackground = 9;
constexpr int kPanelWidth = 26;

constexpr std::string_view kTitle = "Z.O.R.V.I. v: 2.1";
constexpr std::string_view kSubtitle = "The File List Regenerator for BBSs";
constexpr std::string_view kNotice = "Every old list is kept as .BAK";
static_assert(kTitle.size() == 17);
static_assert(kSubtitle.size() == 34);
static_assert(kNotice.size() == 30);

constexpr char kMark = static_cast<char>(254);

// A panel value in exactly 26 characters: cut when longer, so it never runs
// over the window's right border, and filled with blanks when shorter, so no
// remains of a longer previous value stay.
std::string PanelValue(std::string_view value) {
  std::string text(value.substr(0, kPanelWidth));
  text.resize(kPanelWidth, ' ');
  return text;
}

void PanelRow(Console& console, int row, std::string_view label, std::string_view value) {
  console.MoveCursor(row, 15);
  console.ShowText(label);
  console.ShowLine(PanelValue(value));
}

}  // namespace

void ShowTitleScreen(Console& console) {
  PaintWindow(console, 5, 2, 75, 4, "", 3, 0, kWindowForeground, kWindowBackground, 0);
  console.SetColour(kWindowForeground, kWindowBackground);
  console.MoveCursor(2, 32);
  console.ShowLine(kTitle);
  console.MoveCursor(3, 24);
  console.ShowLine(kSubtitle);
  console.MoveCursor(4, 26);
  console.ShowLine(kNotice);
  PaintWindow(console, 5, 8, 75, 13, "", 2, 0, kWindowForeground, kWindowBackground, 0);
  PaintWindow(console, 5, 17, 75, 19, "", 2, 0, kWindowForeground, kWindowBackground, 0);
  console.MoveCursor(17, 15);
  console.ShowLine("Reading : ");
  console.MoveCursor(19, 15);
  console.ShowLine("Writing : ");
}

void ProgressPanel(Console& console, std::string_view list_path, std::string_view description,
                   std::string_view area_name) {
  console.SetColour(kWindowForeground, kWindowBackground);
  PanelRow(console, 9, "Processing : ", area_name);
  PanelRow(console, 11, "File spec  : ", list_path);
  PanelRow(console, 12, "Description: ", description);
  console.SetColour(7, 0);
}

void ActivityMarks(Console& console, Activity activity) {
  const bool reading = activity == Activity::kReading;
  // The marks are set for every line of every list; when the screen and the
  // console already stand as this call leaves them, it changes nothing.
  const std::uint8_t attribute = Attribute(kWindowForeground, kWindowBackground);
  if (console.cursor_row() == 20 && console.cursor_column() == 1 &&
      console.foreground() == kWindowForeground && console.background() == kWindowBackground &&
      console.At(17, 27) == Cell{static_cast<std::uint8_t>(reading ? kMark : ' '), attribute} &&
      console.At(19, 27) == Cell{static_cast<std::uint8_t>(reading ? ' ' : kMark), attribute}) {
    return;
  }
  console.SetColour(kWindowForeground, kWindowBackground);
  console.MoveCursor(17, 27);
  console.ShowLine(std::string_view(reading ? &kMark : " ", 1));
  console.MoveCursor(19, 27);
  console.ShowLine(std::string_view(reading ? " " : &kMark, 1));
}

}  // namespace zorvi
