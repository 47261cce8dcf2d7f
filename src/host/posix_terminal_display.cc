// The screen shown on the process's controlling terminal through ncursesw.
//
// The terminal is opened itself ("/dev/tty"), not standard output, so a run
// whose standard output is redirected still shows its screen. Every cell is
// drawn as its code page 437 glyph in UTF-8 with its attribute's colours and
// blink; only changed cells reach the terminal. A terminal smaller than
// 80 x 25 when the run starts gets no screen: its bottom rows, where a fatal
// stop and its key prompt stand, would be out of sight. One made smaller
// later shows the top-left part. Ctrl+Z suspends and resumes, and a resize
// is taken at the next draw. The SIGINT and SIGTERM handlers that were in
// place are kept.
#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <string>

#include "env/cp437.h"
#include "host/host.h"

namespace zorvi {
namespace {

// The PC's colour numbers in curses' order: blue, green, cyan, red,
// magenta, brown (shown as yellow), light grey.
constexpr std::array<short, 8> kCursesColour = {COLOR_BLACK,  COLOR_BLUE, COLOR_GREEN,
                                                COLOR_CYAN,   COLOR_RED,  COLOR_MAGENTA,
                                                COLOR_YELLOW, COLOR_WHITE};

enum class ColourMode {
  kSixteen,  // bright foregrounds as colours 8 to 15
  kEight,    // bright foregrounds in bold
  kNone,     // monochrome: bold, blink and reverse only
};

bool IsControllingTerminal(int fd) { return isatty(fd) == 1 && tcgetsid(fd) != -1; }

void WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      // Only a signal that asks for no end is a reason to write again.
      if (errno == EINTR && !InterruptPending()) continue;
      return;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

class TerminalDisplay final : public Display {
 public:
  TerminalDisplay(Clock& clock, std::FILE* tty, SCREEN* screen, std::string saved_locale,
                  bool colour)
      : clock_(clock), tty_(tty), screen_(screen), saved_locale_(std::move(saved_locale)) {
    if (colour) SetUpColours();
    curs_set(0);
    leaveok(stdscr, TRUE);
    intrflush(stdscr, FALSE);
  }

  ~TerminalDisplay() override { Close({}); }

  void Show(const ScreenCells& screen) override {
    if (closed_ || !pacer_.Changed(screen.version)) return;
    const std::int64_t now = clock_.MonotonicMilliseconds();
    if (!pacer_.Due(now)) return;
    Draw(screen, now);
  }

  void Flush(const ScreenCells& screen) override {
    if (closed_) return;
    Draw(screen, clock_.MonotonicMilliseconds());
  }

  void Close(std::string_view repeat) override {
    if (closed_) return;
    closed_ = true;
    set_term(screen_);
    curs_set(1);
    endwin();
    if (!repeat.empty()) {
      std::string text = Cp437LinesToUtf8(repeat);
      if (text.back() != '\n') text += "\r\n";
      WriteAll(fileno(tty_), text);
    }
    delscreen(screen_);
    std::fclose(tty_);
    std::setlocale(LC_CTYPE, saved_locale_.c_str());
  }

 private:
  void SetUpColours() {
    if (has_colors() && start_color() == OK) {
      if (COLORS >= 16 && COLOR_PAIRS >= 129) {
        mode_ = ColourMode::kSixteen;
      } else if (COLORS >= 8 && COLOR_PAIRS >= 65) {
        mode_ = ColourMode::kEight;
      }
    }
    if (mode_ == ColourMode::kNone) return;
    const int foregrounds = mode_ == ColourMode::kSixteen ? 16 : 8;
    for (int background = 0; background < 8; ++background) {
      for (int foreground = 0; foreground < foregrounds; ++foreground) {
        const short colour = static_cast<short>(kCursesColour[foreground & 7] + (foreground & 8));
        init_pair(static_cast<short>(1 + background * foregrounds + foreground), colour,
                  kCursesColour[background]);
      }
    }
  }

  void Look(std::uint8_t attribute, attr_t& attrs, short& pair) const {
    const int foreground = attribute & 0x0F;
    const int background = (attribute >> 4) & 0x07;
    attrs = (attribute & 0x80) ? A_BLINK : A_NORMAL;
    switch (mode_) {
      case ColourMode::kSixteen:
        pair = static_cast<short>(1 + background * 16 + foreground);
        break;
      case ColourMode::kEight:
        pair = static_cast<short>(1 + background * 8 + (foreground & 7));
        if (foreground & 8) attrs |= A_BOLD;
        break;
      case ColourMode::kNone:
        pair = 0;
        if (foreground & 8) attrs |= A_BOLD;
        // Dark text on a coloured ground reads as reverse video.
        if (background != 0 && (foreground & 7) == 0) attrs |= A_REVERSE;
        break;
    }
  }

  void Draw(const ScreenCells& screen, std::int64_t now) {
    set_term(screen_);
    // A resize is taken by doupdate; then every row is drawn again.
    for (int pass = 0; pass < 2; ++pass) {
      const int rows = std::min(LINES, kScreenRows);
      const int columns = std::min(COLS, kScreenColumns);
      const bool whole = LINES != drawn_lines_ || COLS != drawn_columns_ || !drawn_once_;
      std::array<cchar_t, kScreenColumns> line;
      for (int row = 1; row <= rows; ++row) {
        if (!whole && RowUnchanged(screen, row)) continue;
        for (int column = 1; column <= kScreenColumns; ++column) {
          drawn_[(row - 1) * kScreenColumns + column - 1] = screen.At(row, column);
        }
        for (int column = 1; column <= columns; ++column) {
          const Cell& cell = screen.At(row, column);
          const wchar_t glyph[2] = {static_cast<wchar_t>(Cp437Glyph(cell.character)), L'\0'};
          attr_t attrs = A_NORMAL;
          short pair = 0;
          Look(cell.attribute, attrs, pair);
          setcchar(&line[column - 1], glyph, attrs, pair, nullptr);
        }
        mvadd_wchnstr(row - 1, 0, line.data(), columns);
      }
      drawn_lines_ = LINES;
      drawn_columns_ = COLS;
      drawn_once_ = true;
      refresh();
      if (LINES == drawn_lines_ && COLS == drawn_columns_) break;
    }
    pacer_.Drawn(screen.version, now);
  }

  bool RowUnchanged(const ScreenCells& screen, int row) const {
    for (int column = 1; column <= kScreenColumns; ++column) {
      if (!(drawn_[(row - 1) * kScreenColumns + column - 1] == screen.At(row, column))) {
        return false;
      }
    }
    return true;
  }

  Clock& clock_;
  std::FILE* tty_;
  SCREEN* screen_;
  std::string saved_locale_;
  ColourMode mode_ = ColourMode::kNone;
  RedrawPacer pacer_;
  std::array<Cell, kScreenRows * kScreenColumns> drawn_{};
  int drawn_lines_ = 0;
  int drawn_columns_ = 0;
  bool drawn_once_ = false;
  bool closed_ = false;
};

// Wide characters reach the terminal in UTF-8 only under a UTF-8 character
// type; a run started without a locale takes C.UTF-8.
std::string UseUtf8CharacterType() {
  const char* current = std::setlocale(LC_CTYPE, nullptr);
  std::string saved = current ? current : "C";
  if (std::setlocale(LC_CTYPE, "") == nullptr || std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) {
    std::setlocale(LC_CTYPE, "C.UTF-8");
  }
  return saved;
}

// Whether the terminal's description (TERM) lets the screen put its cells
// anywhere: it must address the cursor. A terminal that cannot (dumb) would
// show the cells one after another as plain text. Asked of the current
// screen's terminal.
bool CanAddressCells() {
  const char* move = tigetstr("cup");
  return move != nullptr && move != reinterpret_cast<char*>(-1);
}

}  // namespace

std::unique_ptr<Display> OpenTerminalDisplay(Clock& clock, bool colour, std::string* refusal) {
  const int fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  std::FILE* tty = fdopen(fd, "r+");
  if (tty == nullptr) {
    close(fd);
    return nullptr;
  }
  std::string saved_locale = UseUtf8CharacterType();
  // ncurses puts handlers of its own on SIGINT and SIGTERM that end the
  // process; the run's interrupt handling stays as it was.
  struct sigaction saved_int, saved_term;
  sigaction(SIGINT, nullptr, &saved_int);
  sigaction(SIGTERM, nullptr, &saved_term);
  SCREEN* screen = newterm(nullptr, tty, tty);
  sigaction(SIGINT, &saved_int, nullptr);
  sigaction(SIGTERM, &saved_term, nullptr);
  if (screen != nullptr) {
    set_term(screen);
    const bool fits = LINES >= kScreenRows && COLS >= kScreenColumns;
    if (CanAddressCells() && fits) {
      return std::make_unique<TerminalDisplay>(clock, tty, screen, std::move(saved_locale), colour);
    }
    if (!fits && refusal != nullptr) {
      *refusal = "the terminal is " + std::to_string(COLS) + " x " + std::to_string(LINES) +
                 ", smaller than the " + std::to_string(kScreenColumns) + " x " +
                 std::to_string(kScreenRows) + " screen, so no screen is drawn";
    }
    endwin();
    delscreen(screen);
  }
  std::fclose(tty);
  std::setlocale(LC_CTYPE, saved_locale.c_str());
  return nullptr;
}

bool StdoutIsDisplayTerminal() { return IsControllingTerminal(STDOUT_FILENO); }
bool StderrIsDisplayTerminal() { return IsControllingTerminal(STDERR_FILENO); }

}  // namespace zorvi
