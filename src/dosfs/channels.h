// Numbered file channels 1 to 255: text input read by lines or by items,
// text output, and fixed-length records.
//
// Input is read in large blocks; the end of data is the end of the file or
// the first Ctrl-Z. CR, CR LF and a lone LF end a line; NUL bytes are dropped.
// Output goes to a temporary file beside its target and replaces the target
// only when the channel is closed on the normal path, so a file is never left
// half-written: DiscardAll (the fatal stop) removes the temporary files and
// every target keeps its previous content. Every operation raises its error
// (RunError) with a detail line naming the file.
#ifndef ZORVI_DOSFS_CHANNELS_H_
#define ZORVI_DOSFS_CHANNELS_H_

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dosfs/checkpoint.h"
#include "dosfs/dos_paths.h"
#include "dosfs/file_view.h"
#include "dosfs/output_file.h"
#include "dosfs/text_input.h"

namespace zorvi {

inline constexpr int kMaxChannel = 255;

// Whether a path is a DOS path from the board's files or a host path given on
// the command line.
enum class PathKind { kDos, kHost };

// A view of a fixed range of one records channel's buffer.
struct RecordField {
  int channel = 0;
  int offset = 0;
  int width = 0;
};

class Channels {
 public:
  // checkpoint may be null; it is called for every line read or written.
  Channels(DosPaths& paths, Checkpoint* checkpoint);
  ~Channels();  // discards whatever output is still open
  Channels(const Channels&) = delete;
  Channels& operator=(const Channels&) = delete;

  // what names the file in detail lines: "area file", "backup list", ...;
  // origin, when given, says where the path was read ("the area file path,
  // counted item 3 of ZORVI.CFG"). A failure to open names both, the host
  // path that was tried and, when a DOS path is not found, its drive's
  // mapping ("C: is /srv/bbs").
  void OpenInput(int channel, std::string_view path, std::string_view what,
                 PathKind kind = PathKind::kDos, std::string_view origin = {});
  // Text input from a held file: its view, read from the start, named as
  // the file it holds; by name when it holds no ranges.
  void OpenInput(int channel, const HeldInput& input, std::string_view what);
  // Opens a file as OpenInput on channel would (raising its errors), but for
  // phases that read it again through this one handle: the held file's range
  // is all of the file as it is now, and *info (when given) gets its state.
  HeldInput HoldInput(int channel, std::string_view path, std::string_view what,
                      FileInfo* info = nullptr);
  void OpenOutput(int channel, std::string_view path, std::string_view what,
                  std::string_view origin = {});
  // The same two opens of a DOS name that the caller resolved already
  // (resolved is paths.Resolve of it), which is not worked out again: its
  // error, or a directory found at it then, is raised as the name's open
  // would raise it.
  HeldInput HoldInput(int channel, const ResolvedPath& resolved, std::string_view what,
                      FileInfo* info = nullptr);
  void OpenOutput(int channel, const ResolvedPath& resolved, std::string_view what,
                  std::string_view origin = {});
  void OpenRecords(int channel, std::string_view path, int record_length, std::string_view what,
                   std::string_view origin = {});
  // The same of a DOS name resolved already, as the opens above take one.
  void OpenRecords(int channel, const ResolvedPath& resolved, int record_length,
                   std::string_view what, std::string_view origin = {});

  RecordField DeclareField(int channel, int width);
  // The bytes now in the field's range, exactly as read.
  std::string_view Field(const RecordField& field) const;
  void ReadRecord(int channel);

  std::string ReadLine(int channel);
  // The same, reusing the caller's string (for long files).
  void ReadLine(int channel, std::string& line);
  std::string ReadItem(int channel);
  bool AtEnd(int channel);
  // Right after OpenInput: a UTF-8 byte-order mark at the start of the file
  // is not part of its first line or item.
  void SkipByteOrderMark(int channel);
  // After the end of data was met at a Ctrl-Z: whether any byte other than
  // Ctrl-Z, CR and LF follows it in the file.
  bool DataAfterEndMark(int channel);

  void WriteLine(int channel, std::string_view text);

  // For a phase that reads a whole input channel by lines: the same as
  // `while (!AtEnd(channel)) sink(ReadLine(channel));`, with the same lines
  // and the same errors, but each line handed to sink as a view that lasts
  // until the next one, the channel looked up once and the checkpoint called
  // once per block read rather than once per line. sink must leave this
  // channel open.
  template <typename Sink>
  void ReadEachLine(int channel, Sink&& sink);
  // For a phase that writes many lines: the output file of an open output
  // channel, checked as WriteLine checks it, to form lines straight in its
  // buffer. A failure of its Reserve goes to FailWrite, which raises it as
  // WriteLine would.
  OutputFile& LinesOut(int channel);
  [[noreturn]] void FailWrite(int channel, std::error_code error);

  // Closes a channel; an output channel's file replaces its target.
  void CloseChannel(int channel);
  // Closes a channel; an output channel's file is thrown away.
  void Discard(int channel);
  void CloseAll();
  // Closes every channel; output is thrown away and targets keep their content.
  void DiscardAll();

  // From here on an output channel that is closed is written out whole but
  // does not yet replace its target, and a new target gets the permission
  // bits and group of like. ReplaceHeld then moves the held file of a target
  // (a host path) over it once judge allows what is there at that moment,
  // and gives the judge's refusal, after which the target keeps what it
  // holds and its file is thrown away (raising as CloseChannel does when
  // the move fails); *placed (when given) gets the new file's state as it
  // took the name. The other ReplaceHeld moves every held file over its
  // target, in the order they were closed, unjudged. DiscardHeld throws away
  // every held file that is left. Both of these end the holding.
  void HoldReplacements(std::optional<FileInfo> like);
  std::string ReplaceHeld(const std::string& target, const TargetJudge& judge,
                          FileInfo* placed = nullptr);
  void ReplaceHeld();
  void DiscardHeld();

  bool IsOpen(int channel) const;
  DosPaths& paths() { return paths_; }
  // The completed DOS path and the host path of an open channel.
  const std::string& DosPath(int channel) const;
  const std::string& HostPath(int channel) const;

  class Channel;

 private:
  // The open channel; "Bad file name or number" when it is outside 1 to 255
  // or not open.
  Channel& Get(int channel, Operation operation) const;
  // The same for a channel open for input; else "Bad file mode".
  Channel& GetInput(int channel, Operation operation) const;
  // Raises unless the channel lies in 1 to 255 and is closed.
  void CheckFree(int channel, ErrorSite site, std::string_view path, std::string_view what) const;
  // The text input of channel, checked as AtEnd checks it; null for a records
  // channel, which ReadEachLine reads by AtEnd and ReadLine.
  TextInput* LinesIn(int channel);
  // Raises what a line read of channel met: a host error, the end, a line
  // that is too long.
  [[noreturn]] void FailLineRead(int channel, Operation operation, std::error_code error,
                                 TextRead result);
  ResolvedPath ResolveForOpen(std::string_view path, PathKind kind, ErrorSite site,
                              std::string_view what, std::string_view origin);
  // Raises what ResolveForOpen raises of path's resolution.
  void CheckResolved(const ResolvedPath& resolved, std::string_view path, PathKind kind,
                     ErrorSite site, std::string_view what, std::string_view origin);
  HeldInput HoldResolved(ErrorSite site, const ResolvedPath& resolved, std::string_view what,
                         FileInfo* info);
  void OpenResolvedOutput(int channel, ErrorSite site, ResolvedPath resolved, std::string_view what,
                          std::string_view origin);
  void OpenResolvedRecords(int channel, ErrorSite site, ResolvedPath resolved, int record_length,
                           std::string_view what, std::string_view origin);
  // Opens a resolved file for reading, raising as OpenInput does.
  std::unique_ptr<ReadableFile> OpenForInput(const ResolvedPath& resolved, ErrorSite site,
                                             std::string_view what, PathKind kind,
                                             std::string_view origin);
  // Raises an error of opening: detail, then where the path was read, then
  // for a DOS path that is not found the mapping of its drive.
  [[noreturn]] void FailOpen(ErrorCode code, ErrorSite site, std::string detail,
                             std::string_view dos, PathKind kind, std::string_view origin);
  // Closes the channel and raises the error that a read or write met.
  [[noreturn]] void FailTransfer(int channel, ErrorSite site, ErrorCode code, std::string_view verb,
                                 const std::string& reason);

  DosPaths& paths_;
  Checkpoint* checkpoint_;
  // Raises the error of a failed Replace of a closed output channel.
  [[noreturn]] void FailReplace(const Channel& open, ErrorSite site, std::error_code error);

  std::array<std::unique_ptr<Channel>, kMaxChannel + 1> channels_;
  bool holding_ = false;
  std::optional<FileInfo> new_like_;
  std::vector<std::unique_ptr<Channel>> held_;
};

template <typename Sink>
void Channels::ReadEachLine(int channel, Sink&& sink) {
  TextInput* input = LinesIn(channel);
  if (input == nullptr) {
    std::string line;
    while (!AtEnd(channel)) {
      ReadLine(channel, line);
      sink(std::string_view(line));
    }
    return;
  }
  std::string scratch;
  std::uint64_t checked_blocks = 0;
  bool checked = false;
  for (;;) {
    bool at_end = false;
    if (std::error_code error = input->AtEnd(&at_end)) {
      FailLineRead(channel, Operation::kAtEnd, error, TextRead::kDone);
    }
    if (at_end) return;
    if (!checked || input->blocks() != checked_blocks) {
      checked = true;
      checked_blocks = input->blocks();
      if (checkpoint_) checkpoint_->Check();
    }
    // The lines that lie whole in the block, then one that ReadLine reads.
    if (input->EachWholeLine(sink) > 0) continue;
    std::string_view line;
    TextRead result = TextRead::kDone;
    std::error_code error = input->ReadLineView(scratch, &line, &result);
    if (error || result != TextRead::kDone) {
      FailLineRead(channel, Operation::kReadLine, error, result);
    }
    sink(line);
  }
}

}  // namespace zorvi

#endif  // ZORVI_DOSFS_CHANNELS_H_
