// Body rewriting. Each line is formed straight in the output buffers of the
// two lists, its line end in the same copy, so the copy streams however long
// the list is.
#include "lists/body.h"

#include <cstring>

#include "dosfs/channel_plan.h"
#include "dosfs/text_input.h"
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
constexpr std::string_view kResetAndLineEnd = "\x1B[0m\r\n";

// The most bytes a line's forms add to it: the indent, the colours and the
// reset of a short line, or the five colours and the reset of a long one,
// then CR LF.
constexpr std::size_t kMostAdded = kIndent.size() + 10 + 3 * 8 + 4 + 2;

char* Put(char* out, std::string_view text) {
  std::memcpy(out, text.data(), text.size());
  return out + text.size();
}

// Lines come with TextInput::kViewSlack readable bytes after them, and the
// room for a formed line has as many spare, so the text of a line is copied
// in whole chunks of that size.
constexpr std::size_t kChunk = TextInput::kViewSlack;

char* PutText(char* out, std::string_view text) {
  for (std::size_t at = 0; at < text.size(); at += kChunk) {
    std::memcpy(out + at, text.data() + at, kChunk);
  }
  return out + text.size();
}

// Columns start (from 1) and width; a run holds what the line has of them.
char* PutRun(char* out, std::string_view line, std::size_t start, std::size_t width) {
  if (line.size() < start) return out;
  return Put(out, line.substr(start - 1, width));
}

// The plain list's bytes of a body line at out, with CR LF when kLineEnd is
// set; gives the end. The line end is fixed for each caller, so that every
// copy has a fixed width.
template <bool kLineEnd>
char* FormPlain(std::string_view line, BodyForm form, char* out) {
  if (form == BodyForm::kShort) out = Put(out, kIndent);
  out = PutText(out, line);
  return kLineEnd ? Put(out, "\r\n") : out;
}

// The colour list's bytes of a body line, likewise. A line that reaches
// column 31 has its first three runs copied at their fixed widths.
template <bool kLineEnd>
char* FormColour(std::string_view line, BodyForm form, char* out) {
  if (form == BodyForm::kShort) {
    out = Put(out, kIndent);
    out = Put(out, kShortLineColour);
    out = PutText(out, line);
    return Put(out, kLineEnd ? kResetAndLineEnd : kReset);
  }
  // Two calls, so that each colour is a copy of a fixed width.
  out = form == BodyForm::kFirstEntry ? Put(out, kFirstNameColour) : Put(out, kLongNameColour);
  if (line.size() >= 31) {
    // The name, size and date runs are whole.
    const char* text = line.data();
    std::memcpy(out, text, 13);
    out = Put(out + 13, kSizeColour);
    std::memcpy(out, text + 13, 9);
    out = Put(out + 9, kDateColour);
    std::memcpy(out, text + 22, 9);
    out = Put(out + 9, kDescriptionColour);
    if (line.size() >= 79) {
      std::memcpy(out, text + 31, 48);
      out += 48;
    } else {
      out = PutText(out, line.substr(31));
    }
  } else {
    out = PutRun(out, line, 1, 13);
    out = Put(out, kSizeColour);
    out = PutRun(out, line, 14, 9);
    out = Put(out, kDateColour);
    out = PutRun(out, line, 23, 9);
    out = Put(out, kDescriptionColour);
    out = PutRun(out, line, 32, 48);
  }
  if (form == BodyForm::kLong) return Put(out, kLineEnd ? kResetAndLineEnd : kReset);
  return kLineEnd ? Put(out, "\r\n") : out;
}

using Former = char* (*)(std::string_view line, BodyForm form, char* out);

// The form of one line in a string, for the callers that want one.
template <Former kForm>
void FormInto(std::string_view line, BodyForm form, std::string& out) {
  // A line from elsewhere has no slack after it: a padded copy has.
  std::string padded(line);
  padded.append(kChunk, '\0');
  out.resize(line.size() + kMostAdded + kChunk);
  char* end = kForm(std::string_view(padded.data(), line.size()), form, out.data());
  out.resize(static_cast<std::size_t>(end - out.data()));
}

// Forms a line straight in an output channel's buffer. It runs twice for
// every line, so it is taken into the loop rather than called.
template <Former kForm>
[[gnu::always_inline]] inline void WriteFormed(Channels& channels, int channel, OutputFile& output,
                                               std::string_view line, BodyForm form) {
  char* room = nullptr;
  if (std::error_code error = output.Reserve(line.size() + kMostAdded + kChunk, &room)) {
    channels.FailWrite(channel, error);
  }
  output.Advance(static_cast<std::size_t>(kForm(line, form, room) - room));
}

}  // namespace

BodyForm FormOf(std::string_view line) {
  return line.size() < kLongLineLength ? BodyForm::kShort : BodyForm::kLong;
}

void PlainBodyLine(std::string_view line, BodyForm form, std::string& out) {
  FormInto<FormPlain<false>>(line, form, out);
}

void ColourBodyLine(std::string_view line, BodyForm form, std::string& out) {
  FormInto<FormColour<false>>(line, form, out);
}

void RewriteBody(Channels& channels, Console& console, const ListOutputs& outputs,
                 std::string_view backup_path) {
  RewriteBody(channels, console, outputs, HeldInput{std::string(backup_path), {}, {}});
}

void RewriteBody(Channels& channels, Console& console, const ListOutputs& outputs,
                 const HeldInput& backup) {
  channels.OpenInput(kBackupChannel, backup, "backup list");
  // Looked up at the first line written, as WriteLine would look them up.
  OutputFile* plain = nullptr;
  OutputFile* colour = nullptr;
  auto write = [&](std::string_view line, LineRole role) {
    if (role != LineRole::kFirstEntry && role != LineRole::kBody) return;
    const BodyForm form = role == LineRole::kFirstEntry ? BodyForm::kFirstEntry : FormOf(line);
    const bool first = plain == nullptr;
    if (first) plain = &channels.LinesOut(outputs.plain_channel);
    WriteFormed<FormPlain<true>>(channels, outputs.plain_channel, *plain, line, form);
    if (first) colour = &channels.LinesOut(outputs.colour_channel);
    WriteFormed<FormColour<true>>(channels, outputs.colour_channel, *colour, line, form);
    // The marks stand at writing from the first line written to the end.
    if (first) ActivityMarks(console, Activity::kWriting);
  };
  BodyScanner scanner;
  // The marks stand at reading while the first entry line is searched for.
  if (!channels.AtEnd(kBackupChannel)) ActivityMarks(console, Activity::kReading);
  channels.ReadEachLine(kBackupChannel, [&](std::string_view line) { scanner.Add(line, write); });
  scanner.Finish(write);
  channels.CloseChannel(outputs.plain_channel);
  channels.CloseChannel(kBackupChannel);
  channels.CloseChannel(outputs.colour_channel);
}

}  // namespace zorvi
