// The fatal stop and the break.
#include "driver/fatal_stop.h"

#include <cstdio>

namespace zorvi {
namespace {

// The module name is always eight characters, here seven and a blank.
constexpr std::string_view kModuleName = "ZORVI21 ";

// Standard-output text. A terminal gets it as DOS writes it; a file or a pipe
// (a cron log) gets LF line ends, as every other line of a log has.
void Write(const StopOutput& output, std::string_view text) {
  std::string lines;
  if (!output.streams.OutputIsTerminal()) {
    lines.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
      lines.push_back(text[i]);
    }
    text = lines;
  }
  if (output.out) {
    output.out(text);
  } else {
    output.streams.Out(text);
  }
}

std::string ErrorLine(std::string_view line) { return "zorvi: " + std::string(line); }

void WriteError(const StopOutput& output, std::string_view line) {
  if (output.err) {
    output.err(line);
  } else {
    output.streams.Err(ErrorLine(line));
  }
}

// The key prompt, only when both standard input and standard output are the
// terminal: a run from cron or with redirected output never waits. While it
// waits, the screen shows the error line too, so the operator reads why
// before pressing a key.
void PromptForKey(const StopOutput& output, std::string_view error_line) {
  if (!output.may_prompt) return;
  if (!output.streams.InputIsTerminal() || !output.streams.OutputIsTerminal()) return;
  Write(output, "\r\nHit any key to return to system");
  if (output.show_error) output.show_error(ErrorLine(error_line));
  if (output.flush) output.flush();
  output.streams.WaitForKey();
  Write(output, "\r\n");
}

}  // namespace

std::string FatalStopLine(int number, ErrorSite site) {
  char address[16];
  std::snprintf(address, sizeof address, "%04X:%04X", static_cast<unsigned>(site.operation),
                static_cast<unsigned>(site.detail));
  std::string line = "\r\n";
  line += ErrorMessage(number);
  line += " in ";
  line += "module ";
  line += kModuleName;
  line += " at address ";
  line += address;
  line += "\r\n";
  return line;
}

int FatalStop(const RunError& error, Channels& channels, const StopOutput& output) {
  Write(output, FatalStopLine(error.number(), error.site()));
  // Every stop says on standard error what failed, in words.
  const std::string line = !error.detail().empty()
                               ? error.detail()
                               : std::string(ErrorMessage(error.number())) + " while " +
                                     std::string(OperationName(error.site().operation));
  WriteError(output, line);
  channels.DiscardAll();
  PromptForKey(output, line);
  return kExitFatal;
}

int BreakStop(Channels& channels, const StopOutput& output) {
  // On a terminal "*Break*" stays at the cursor; a log gets a whole line.
  Write(output, output.streams.OutputIsTerminal() ? "*Break*" : "*Break*\r\n");
  const std::string line = "interrupted; the list being written keeps its previous content";
  WriteError(output, line);
  channels.DiscardAll();
  PromptForKey(output, line);
  return kExitInterrupted;
}

}  // namespace zorvi
