// Body rewriting. Each line is formed in a reused buffer and written with one
// WriteLine, so the copy streams however long the list is.
#include "lists/body.h"

#include "dosfs/channel_plan.h"
#include "lists/body_scanner.h"
#include "screen/screens.h"

namespace zorvi {
namespace {

// Lines shorter than this are indented; a line of exactly this length is
// written as a long line, as the search for the first entry line takes it as
// long enough.
constexpr std::size_t kLongLineLength = 20;
constexpr std::string_view kIndent = "                       ";  // 23 blanks

constexpr std::string_view kFirstNameColour = "\x1B[33;40m";
constexpr std::string_view kLongNameColour = "\x1B[33;40;1m";
constexpr std::string_view kSizeColour = "\x1B[31;40m";
constexpr std::string_view kDateColour = "\x1B[35;40m";
constexpr std::string_view kDescriptionColour = "\x1B[36;40m";
constexpr std::string_view kShortLineColour = "\x1B[31;40;1m";
constexpr std::string_view kReset = "\x1B[0m";

// Columns start (from 1) and width; a run holds what the line has of them.
std::string_view Run(std::string_view line, std::size_t start, std::size_t width) {
  if (line.size() < start) return {};
  return line.substr(start - 1, width);
}

}  // namespace

BodyForm FormOf(std::string_view line) {
  return line.size() < kLongLineLength ? BodyForm::kShort : BodyForm::kLong;
}

void PlainBodyLine(std::string_view line, BodyForm form, std::string& out) {
  out.clear();
  if (form == BodyForm::kShort) out += kIndent;
  out += line;
}

void ColourBodyLine(std::string_view line, BodyForm form, std::string& out) {
  out.clear();
  if (form == BodyForm::kShort) {
    out += kIndent;
    out += kShortLineColour;
    out += line;
    out += kReset;
    return;
  }
  out += form == BodyForm::kFirstEntry ? kFirstNameColour : kLongNameColour;
  out += Run(line, 1, 13);
  out += kSizeColour;
  out += Run(line, 14, 9);
  out += kDateColour;
  out += Run(line, 23, 9);
  out += kDescriptionColour;
  out += Run(line, 32, 48);
  if (form == BodyForm::kLong) out += kReset;
}

void RewriteBody(Channels& channels, Console& console, const ListOutputs& outputs,
                 std::string_view backup_path) {
  channels.OpenInput(kBackupChannel, backup_path, "backup list");
  std::string plain;
  std::string colour;
  auto write = [&](const std::string& line, LineRole role) {
    if (role != LineRole::kFirstEntry && role != LineRole::kBody) return;
    const BodyForm form = role == LineRole::kFirstEntry ? BodyForm::kFirstEntry : FormOf(line);
    PlainBodyLine(line, form, plain);
    channels.WriteLine(outputs.plain_channel, plain);
    ColourBodyLine(line, form, colour);
    channels.WriteLine(outputs.colour_channel, colour);
    ActivityMarks(console, Activity::kWriting);
  };
  BodyScanner scanner;
  std::string line;
  while (!channels.AtEnd(kBackupChannel)) {
    if (!scanner.in_body()) ActivityMarks(console, Activity::kReading);
    channels.ReadLine(kBackupChannel, line);
    scanner.Add(line, write);
  }
  scanner.Finish(write);
  channels.CloseChannel(outputs.plain_channel);
  channels.CloseChannel(kBackupChannel);
  channels.CloseChannel(outputs.colour_channel);
}

}  // namespace zorvi
