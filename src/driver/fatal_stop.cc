// The fatal stop and the break.
#include "driver/fatal_stop.h"

#include <cstdio>

namespace zorvi {
namespace {

// The module name is always eight characters, here seven and a blank.
constexpr std::string_view kModuleName = "ZORVI21 ";

void Write(const StopOutput& output, std::string_view text) {
  if (output.out) {
    output.out(text);
  } else {
    output.streams.Out(text);
  }
}

void WriteError(const StopOutput& output, std::string_view line) {
  if (output.err) {
    output.err(line);
  } else {
    output.streams.Err(std::string("zorvi: ") + std::string(line));
  }
}

// The key prompt, only when both standard input and standard output are the
// terminal: a run from cron or with redirected output never waits.
void PromptForKey(const StopOutput& output) {
  if (!output.may_prompt) return;
  if (!output.streams.InputIsTerminal() || !output.streams.OutputIsTerminal()) return;
  Write(output, "\r\nHit any key to return to system");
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
  if (!error.detail().empty()) {
    WriteError(output, error.detail());
  } else {
    WriteError(output, std::string(ErrorMessage(error.number())) + " while " +
                           std::string(OperationName(error.site().operation)));
  }
  channels.DiscardAll();
  PromptForKey(output);
  return kExitFatal;
}

int BreakStop(Channels& channels, const StopOutput& output) {
  Write(output, "*Break*");
  WriteError(output, "interrupted; the list being written keeps its previous content");
  channels.DiscardAll();
  PromptForKey(output);
  return kExitInterrupted;
}

}  // namespace zorvi
