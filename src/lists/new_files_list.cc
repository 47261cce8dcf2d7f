// The new-files list.
#include "lists/new_files_list.h"

#include "lists/body.h"

namespace zorvi {
namespace {

constexpr char kRule = '\xC4';
constexpr std::string_view kDescriptionStart = "New files in the last ";
constexpr std::string_view kHeadingColour = "\x1B[0;33;40;1m";
constexpr std::string_view kReset = "\x1B[0m";
constexpr std::size_t kWidth = 79;

}  // namespace

std::string NewFilesDescription(int days) {
  return std::string(kDescriptionStart) +
         (days == 1 ? std::string("day") : std::to_string(days) + " days");
}

bool IsNewFilesDescription(std::string_view description) {
  return description.starts_with(kDescriptionStart);
}

NewFilesListWriter::NewFilesListWriter(Channels& channels, Clock& clock, std::string_view site_name,
                                       int days, std::string_view dos_path,
                                       const ListTotals& totals, std::string_view caption_colour,
                                       std::string_view rule_colour)
    : channels_(channels),
      outputs_(WriteHeaderBlock(channels, clock, site_name, NewFilesDescription(days), dos_path,
                                totals, caption_colour, rule_colour)) {}

void NewFilesListWriter::Heading(std::string_view text) {
  // "── text ─────...": two rules, the text between blanks, rules to the end.
  std::string line(2, kRule);
  line += ' ';
  line += text.substr(0, kWidth - 6);
  line += ' ';
  line.resize(kWidth, kRule);
  channels_.WriteLine(outputs_.plain_channel, line);
  channels_.WriteLine(outputs_.colour_channel,
                      std::string(kHeadingColour) + line + std::string(kReset));
}

void NewFilesListWriter::Line(std::string_view line) {
  const BodyForm form = FormOf(line);
  PlainBodyLine(line, form, plain_);
  channels_.WriteLine(outputs_.plain_channel, plain_);
  ColourBodyLine(line, form, colour_);
  channels_.WriteLine(outputs_.colour_channel, colour_);
}

void NewFilesListWriter::Entry(const ListEntry& entry) {
  Line(entry.line);
  for (const std::string& line : entry.continuation) Line(line);
}

void NewFilesListWriter::Finish() {
  channels_.CloseChannel(outputs_.plain_channel);
  channels_.CloseChannel(outputs_.colour_channel);
}

}  // namespace zorvi
