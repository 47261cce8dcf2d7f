// The numbered file channels: the table of open channels, opening, closing
// and the replacement of targets, and the board errors each raises.
#include "dosfs/channels.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>

#include "dosfs/channel.h"
#include "dosfs/output_file.h"
#include "dosfs/text_input.h"

namespace zorvi {

namespace {

// Comparing with the error condition rather than the raw code matches by meaning, so a host code
// from the system category such as ENOENT equals errc::no_such_file_or_directory.
bool Is(std::error_code error, std::errc code) { return error == std::make_error_condition(code); }

// Opening a file to read: a missing file is "File not found", a missing
// directory "Path not found", a denial or a directory "Path/File access error".
ErrorCode ErrorForOpening(std::error_code error) {
  if (Is(error, std::errc::no_such_file_or_directory)) return ErrorCode::kFileNotFound;
  // The host gives this when a name in the middle of the path exists but is no directory, as in
  // a/b/c where b is a plain file.
  if (Is(error, std::errc::not_a_directory)) return ErrorCode::kPathNotFound;
  return ErrorForHost(error);
}

// Creating a file: the file itself is new, so a missing entry is a directory.
ErrorCode ErrorForCreating(std::error_code error) {
  if (Is(error, std::errc::no_such_file_or_directory)) return ErrorCode::kPathNotFound;
  return ErrorForHost(error);
}

// Creating a file: a missing entry is its directory.
std::string ReasonForCreating(std::error_code error) {
  if (Is(error, std::errc::no_such_file_or_directory)) return "no such directory";
  return HostReason(error);
}

// Moving the new file over its target.
ErrorCode ErrorForReplacing(std::error_code error) {
  // The new file was already made and written by the time it is moved, so a missing entry here
  // means that it or its directory has gone since. That is reported as an access error, not as a
  // file that was not found.
  if (Is(error, std::errc::no_such_file_or_directory)) return ErrorCode::kPathFileAccessError;
  return ErrorForHost(error);
}

}  // namespace

// Both arguments are kept, not copied or owned, so paths and a non-null checkpoint must outlive
// this object.
Channels::Channels(DosPaths& paths, Checkpoint* checkpoint)
    : paths_(paths), checkpoint_(checkpoint) {}

// Output still open or held at this point never reaches its target. A caller that wants it kept
// must close the channels, and call ReplaceHeld when holding, before the object goes.
Channels::~Channels() { DiscardAll(); }

// like is applied when an output channel is opened, holding when it is closed. An output opened
// before this call and closed after it is therefore held, but without the permission bits and
// group of like.
void Channels::HoldReplacements(std::optional<FileInfo> like) {
  holding_ = true;
  new_like_ = std::move(like);
}

// Held files are found by exact comparison of the host path, and the earliest closed one wins. A
// target with nothing held gives the same empty string as a successful move, but leaves *placed
// untouched. Holding stays on afterwards, so the remaining files can be handled one call at a
// time.
std::string Channels::ReplaceHeld(const std::string& target, const TargetJudge& judge,
                                  FileInfo* placed) {
  auto found = std::find_if(held_.begin(), held_.end(), [&](const std::unique_ptr<Channel>& open) {
    return open->host == target;
  });
  if (found == held_.end()) return "";
  // The entry leaves held_ before the move is tried, so the local pointer drops the file on every
  // way out: success, refusal or a raised error. A failed target cannot be tried a second time.
  std::unique_ptr<Channel> open = std::move(*found);
  held_.erase(found);
  std::string refusal;
  // A refusal is not an error: it comes back through the string while the error code stays clear.
  // The site names channel 0 because the file's own channel was freed when it closed.
  if (std::error_code error = open->output->Replace(judge, &refusal)) {
    FailReplace(*open, ChannelSite(Operation::kCloseChannel, 0), error);
  }
  if (placed != nullptr && refusal.empty()) *placed = open->output->placed();
  return refusal;
}

// Files are moved one by one and the first failure stops the loop. With five held and the third
// failing, the first two targets have their new content, while the third to fifth files are
// dropped with the local vector.
void Channels::ReplaceHeld() {
  std::vector<std::unique_ptr<Channel>> held = std::move(held_);
  // This must come after the move out of held_, or it would throw away the files about to be
  // placed. Doing it before the loop ends the holding even when a replacement raises.
  DiscardHeld();
  for (std::unique_ptr<Channel>& open : held) {
    if (std::error_code error = open->output->Replace()) {
      FailReplace(*open, ChannelSite(Operation::kCloseChannel, 0), error);
    }
  }
}

// Destroying the channels destroys their output files unplaced. With holding_ off, a later
// CloseChannel replaces its target at once again.
void Channels::DiscardHeld() {
  held_.clear();
  holding_ = false;
  new_like_.reset();
}

// The output file remembers which step failed, and that picks both the error code and the wording.
// Each case ends in Raise, which throws, so no case runs into the next.
void Channels::FailReplace(const Channel& open, ErrorSite site, std::error_code error) {
  std::string described = FileDescription(open.what, open.dos, open.host);
  switch (open.output->failed_step()) {
    case OutputFile::Step::kPermissions:
      Raise(ErrorForHost(error), site,
            FailureDetail(
                "replace", described,
                "cannot give the new file the permissions of the old one: " + HostReason(error)));
    case OutputFile::Step::kRename:
      Raise(ErrorForReplacing(error), site,
            FailureDetail(
                "replace", described,
                "cannot move " + open.output->temporary_path() + " over it: " + HostReason(error)));
    default:
      Raise(ErrorForHost(error), site, FailureDetail("write", described, HostReason(error)));
  }
}

// The reference points into the channel's slot and is dead once that channel is closed or
// discarded.
Channels::Channel& Channels::Get(int channel, Operation operation) const {
  ErrorSite site = ChannelSite(operation, channel);
  // The range is tested before the array is indexed. The array has 256 slots so that a channel
  // number is its own index; slot 0 exists but is never filled, and 256 would lie past the end.
  if (channel < 1 || channel > kMaxChannel) {
    Raise(ErrorCode::kBadFileNameOrNumber, site,
          "channel " + std::to_string(channel) + " is not in 1 to 255");
  }
  if (!channels_[channel]) {
    Raise(ErrorCode::kBadFileNameOrNumber, site,
          "channel " + std::to_string(channel) + " is not open");
  }
  return *channels_[channel];
}

// The opens that occupy a channel call this before resolving or checking the path, so a bad or
// busy number is reported first and no file is touched. The host path is left blank in the details
// because the path may not have been resolved yet.
void Channels::CheckFree(int channel, ErrorSite site, std::string_view path,
                         std::string_view what) const {
  if (channel < 1 || channel > kMaxChannel) {
    Raise(ErrorCode::kBadFileNameOrNumber, site,
          FailureDetail("open", FileDescription(what, path, ""),
                        "channel " + std::to_string(channel) + " is not in 1 to 255"));
  }
  if (channels_[channel]) {
    const Channel& open = *channels_[channel];
    Raise(ErrorCode::kFileAlreadyOpen, site,
          FailureDetail("open", FileDescription(what, path, ""),
                        "channel " + std::to_string(channel) + " is already open for " +
                            FileDescription(open.what, open.dos, open.host)));
  }
}

// The detail grows in a fixed order. For C:\X.DAT not found with origin "counted item 3" it
// becomes the given text, then "; read as counted item 3", then "; C: is /srv/bbs" if that is the
// drive's mapping.
void Channels::FailOpen(ErrorCode code, ErrorSite site, std::string detail, std::string_view dos,
                        PathKind kind, std::string_view origin) {
  if (!origin.empty()) detail += "; read as " + std::string(origin);
  const bool not_found = code == ErrorCode::kFileNotFound || code == ErrorCode::kPathNotFound;
  // The drive is added only where it can explain the failure: a DOS path with a colon as its
  // second character, as in C:\X.DAT. A denial, a host path or a name without a drive gets no
  // mapping.
  if (not_found && kind == PathKind::kDos && dos.size() >= 2 && dos[1] == ':') {
    if (std::string mapping = paths_.DriveMapping(dos[0]); !mapping.empty()) {
      detail += "; " + mapping;
    }
  }
  Raise(code, site, std::move(detail));
}

ResolvedPath Channels::ResolveForOpen(std::string_view path, PathKind kind, ErrorSite site,
                                      std::string_view what, std::string_view origin) {
  ResolvedPath resolved = kind == PathKind::kDos ? paths_.Resolve(path) : paths_.ResolveHost(path);
  CheckResolved(resolved, path, kind, site, what, origin);
  return resolved;
}

// The order of the tests decides which error is seen: an empty path is reported as such whatever
// the resolution said. A file that merely does not exist passes, since output and records may
// create it and input fails later, when it is opened.
void Channels::CheckResolved(const ResolvedPath& resolved, std::string_view path, PathKind kind,
                             ErrorSite site, std::string_view what, std::string_view origin) {
  if (path.empty()) {
    FailOpen(ErrorCode::kBadFileNameOrNumber, site,
             "cannot open " + std::string(what.empty() ? "file" : what) + ": the path is empty", "",
             kind, origin);
  }
  if (resolved.error != ErrorCode::kNone) {
    // A resolution that failed early may hold no DOS name, so the path as it was given is shown
    // instead.
    std::string dos = resolved.dos.empty() ? std::string(path) : resolved.dos;
    FailOpen(resolved.error, site,
             FailureDetail("open", FileDescription(what, dos, resolved.host), resolved.reason), dos,
             kind, origin);
  }
  if (resolved.exists && resolved.is_directory) {
    FailOpen(ErrorCode::kPathFileAccessError, site,
             FailureDetail("open", FileDescription(what, resolved.dos, resolved.host),
                           "it is a directory"),
             resolved.dos, kind, origin);
  }
}

// The channel must be open, as its slot is used here without a test. If the checkpoint throws, the
// channel is still open and is left to whoever ends the run.
void Channels::FailTransfer(int channel, ErrorSite site, ErrorCode code, std::string_view verb,
                            const std::string& reason) {
  // A call that a signal cut short ends the run as the signal asks.
  if (checkpoint_) checkpoint_->Check();
  const Channel& open = *channels_[channel];
  // The detail has to be built before the reset, because open refers to the channel that the reset
  // destroys.
  std::string detail = FailureDetail(verb, FileDescription(open.what, open.dos, open.host), reason);
  channels_[channel].reset();  // an output channel's temporary file goes with it
  Raise(code, site, std::move(detail));
}

std::unique_ptr<ReadableFile> Channels::OpenForInput(const ResolvedPath& resolved, ErrorSite site,
                                                     std::string_view what, PathKind kind,
                                                     std::string_view origin) {
  std::unique_ptr<ReadableFile> file;
  if (std::error_code error = paths_.fs().OpenForReading(resolved.host, &file)) {
    // An interrupted call usually means a signal, so the checkpoint may end the run first. If it
    // returns, the interruption is raised like any other failure to open.
    if (error == std::errc::interrupted && checkpoint_) checkpoint_->Check();
    FailOpen(ErrorForOpening(error), site,
             FailureDetail("open", FileDescription(what, resolved.dos, resolved.host),
                           OpenFailureWords(paths_.fs(), resolved.host, error)),
             resolved.dos, kind, origin);
  }
  return file;
}

// The channel number serves only to label errors here. No slot is checked or filled, so the number
// may even be in use.
HeldInput Channels::HoldInput(int channel, std::string_view path, std::string_view what,
                              FileInfo* info) {
  const ErrorSite site = ChannelSite(Operation::kOpenInput, channel);
  return HoldResolved(site, ResolveForOpen(path, PathKind::kDos, site, what, {}), what, info);
}

HeldInput Channels::HoldInput(int channel, const ResolvedPath& resolved, std::string_view what,
                              FileInfo* info) {
  const ErrorSite site = ChannelSite(Operation::kOpenInput, channel);
  CheckResolved(resolved, resolved.dos, PathKind::kDos, site, what, {});
  return HoldResolved(site, resolved, what, info);
}

HeldInput Channels::HoldResolved(ErrorSite site, const ResolvedPath& resolved,
                                 std::string_view what, FileInfo* info) {
  std::shared_ptr<ReadableFile> file = OpenForInput(resolved, site, what, PathKind::kDos, {});
  FileInfo state;
  // The state is asked of the open handle, not of the name, so the size belongs to the very file
  // that will be read even if the name is given to another file meanwhile.
  if (std::error_code error = file->Info(&state)) {
    Raise(ErrorForHost(error), site,
          FailureDetail("read", FileDescription(what, resolved.dos, resolved.host),
                        HostReason(error)));
  }
  if (info != nullptr) *info = state;
  HeldInput held{resolved.dos, resolved.host, {}};
  // A file of 1200 bytes gives one range over bytes 0 to 1199. An empty file still gets a range,
  // of size 0, so OpenInput reads this handle and does not fall back to the name.
  held.ranges.push_back({std::move(file), 0, state.size});
  return held;
}

void Channels::OpenInput(int channel, std::string_view path, std::string_view what, PathKind kind,
                         std::string_view origin) {
  ErrorSite site = ChannelSite(Operation::kOpenInput, channel);
  CheckFree(channel, site, path, what);
  ResolvedPath resolved = ResolveForOpen(path, kind, site, what, origin);
  std::unique_ptr<ReadableFile> file = OpenForInput(resolved, site, what, kind, origin);
  auto open = std::make_unique<Channel>();
  open->mode = Channel::Mode::kInput;
  open->dos = std::move(resolved.dos);
  open->host = std::move(resolved.host);
  open->what = std::string(what);
  open->input = std::make_unique<TextInput>(std::move(file));
  // The slot is filled last, so any error raised above leaves the channel closed and its number
  // free.
  channels_[channel] = std::move(open);
}

void Channels::OpenInput(int channel, const HeldInput& input, std::string_view what) {
  // Without ranges there is no handle to read, so the DOS name is resolved and opened afresh, with
  // all the errors that can raise.
  if (input.ranges.empty()) {
    OpenInput(channel, input.dos, what);
    return;
  }
  CheckFree(channel, ChannelSite(Operation::kOpenInput, channel), input.dos, what);
  auto open = std::make_unique<Channel>();
  open->mode = Channel::Mode::kInput;
  open->dos = input.dos;
  open->host = input.host;
  open->what = std::string(what);
  open->input = std::make_unique<TextInput>(input.Open());
  channels_[channel] = std::move(open);
}

void Channels::OpenOutput(int channel, std::string_view path, std::string_view what,
                          std::string_view origin) {
  const ErrorSite site = ChannelSite(Operation::kOpenOutput, channel);
  CheckFree(channel, site, path, what);
  OpenResolvedOutput(channel, site, ResolveForOpen(path, PathKind::kDos, site, what, origin), what,
                     origin);
}

void Channels::OpenOutput(int channel, const ResolvedPath& resolved, std::string_view what,
                          std::string_view origin) {
  const ErrorSite site = ChannelSite(Operation::kOpenOutput, channel);
  CheckFree(channel, site, resolved.dos, what);
  CheckResolved(resolved, resolved.dos, PathKind::kDos, site, what, origin);
  OpenResolvedOutput(channel, site, resolved, what, origin);
}

// resolved is taken by value so that its strings can be moved into the channel at the end; the
// error details above that point still need them.
void Channels::OpenResolvedOutput(int channel, ErrorSite site, ResolvedPath resolved,
                                  std::string_view what, std::string_view origin) {
  std::string described = FileDescription(what, resolved.dos, resolved.host);
  // The comparison is by host path, so two DOS spellings of one file are caught, and it covers
  // channels of every mode: a file being read cannot be opened for output. Files already closed
  // and held are not searched.
  for (int other = 1; other <= kMaxChannel; ++other) {
    if (channels_[other] && channels_[other]->host == resolved.host) {
      Raise(ErrorCode::kFileAlreadyOpen, site,
            FailureDetail("create", described,
                          "it is already open on channel " + std::to_string(other)));
    }
  }
  auto output = std::make_unique<OutputFile>(paths_, resolved.host,
                                             holding_ ? new_like_ : std::optional<FileInfo>());
  if (std::error_code error = output->Open()) {
    // When the temporary file could not be made, the detail names that file, since its path is the
    // one the host refused, and the failure can carry the drive's mapping.
    if (output->failed_step() == OutputFile::Step::kCreate) {
      FailOpen(ErrorForCreating(error), site,
               FailureDetail(
                   "create", described,
                   "cannot make " + output->temporary_path() + ": " + ReasonForCreating(error)),
               resolved.dos, PathKind::kDos, origin);
    }
    // A target that was refused is described by looking at the target itself; for other steps the
    // host's own reason is enough.
    const std::string words = output->failed_step() == OutputFile::Step::kCheckTarget
                                  ? RefusedTargetWords(paths_.fs(), resolved.host, error)
                                  : HostReason(error);
    FailOpen(ErrorForHost(error), site, FailureDetail("create", described, words), resolved.dos,
             PathKind::kDos, origin);
  }
  auto open = std::make_unique<Channel>();
  open->mode = Channel::Mode::kOutput;
  open->dos = std::move(resolved.dos);
  open->host = std::move(resolved.host);
  open->what = std::string(what);
  open->output = std::move(output);
  channels_[channel] = std::move(open);
}

void Channels::OpenRecords(int channel, std::string_view path, int record_length,
                           std::string_view what, std::string_view origin) {
  const ErrorSite site = ChannelSite(Operation::kOpenRecords, channel);
  CheckFree(channel, site, path, what);
  OpenResolvedRecords(channel, site, ResolveForOpen(path, PathKind::kDos, site, what, origin),
                      record_length, what, origin);
}

void Channels::OpenRecords(int channel, const ResolvedPath& resolved, int record_length,
                           std::string_view what, std::string_view origin) {
  const ErrorSite site = ChannelSite(Operation::kOpenRecords, channel);
  CheckFree(channel, site, resolved.dos, what);
  CheckResolved(resolved, resolved.dos, PathKind::kDos, site, what, origin);
  OpenResolvedRecords(channel, site, resolved, record_length, what, origin);
}

void Channels::OpenResolvedRecords(int channel, ErrorSite site, ResolvedPath resolved,
                                   int record_length, std::string_view what,
                                   std::string_view origin) {
  std::string described = FileDescription(what, resolved.dos, resolved.host);
  // The length is tested before the file is created, so a bad length does not leave an empty file
  // behind.
  if (record_length < 1) {
    Raise(ErrorCode::kIllegalFunctionCall, site,
          FailureDetail("open", described,
                        "the record length " + std::to_string(record_length) + " is below 1"));
  }
  // A missing records file is made empty first, because the open for reading below would fail on
  // it.
  if (!resolved.exists) {
    if (std::error_code error = paths_.fs().CreateIfMissing(resolved.host)) {
      FailOpen(ErrorForCreating(error), site,
               FailureDetail("create", described, ReasonForCreating(error)), resolved.dos,
               PathKind::kDos, origin);
    }
  }
  // Records are only read, so a read-only file serves as well.
  std::unique_ptr<ReadableFile> file;
  if (std::error_code error = paths_.fs().OpenForReading(resolved.host, &file)) {
    if (error == std::errc::interrupted && checkpoint_) checkpoint_->Check();
    FailOpen(ErrorForOpening(error), site,
             FailureDetail("open", described, OpenFailureWords(paths_.fs(), resolved.host, error)),
             resolved.dos, PathKind::kDos, origin);
  }
  auto open = std::make_unique<Channel>();
  open->mode = Channel::Mode::kRecords;
  open->dos = std::move(resolved.dos);
  open->host = std::move(resolved.host);
  open->what = std::string(what);
  open->records = std::move(file);
  // The buffer's size is the record length, and it starts as NUL bytes: a length of 128 gives 128
  // of them.
  open->record.assign(static_cast<std::size_t>(record_length), '\0');
  channels_[channel] = std::move(open);
}

void Channels::CloseChannel(int channel) {
  ErrorSite site = ChannelSite(Operation::kCloseChannel, channel);
  if (channel < 1 || channel > kMaxChannel) {
    Raise(ErrorCode::kBadFileNameOrNumber, site,
          "channel " + std::to_string(channel) + " is not in 1 to 255");
  }
  // Taking the channel out of its slot first means it counts as closed even when the write or the
  // replacement fails. Closing a channel that is not open does nothing, and input and records need
  // no more than being destroyed.
  std::unique_ptr<Channel> open = std::move(channels_[channel]);
  if (!open || open->mode != Channel::Mode::kOutput) return;
  if (holding_) {
    // The file is written out in full before it is held, so a write error is raised at this close
    // and not at the later replacement. A file that fails here is dropped and never enters held_.
    if (std::error_code error = open->output->Complete()) FailReplace(*open, site, error);
    held_.push_back(std::move(open));
    return;
  }
  if (std::error_code error = open->output->Commit()) FailReplace(*open, site, error);
}

void Channels::CloseAll() {
  // Every channel is closed even when one fails; the first failure is raised.
  std::optional<RunError> first;
  for (int channel = 1; channel <= kMaxChannel; ++channel) {
    try {
      CloseChannel(channel);
    } catch (const RunError& error) {
      // If channels 2 and 5 both fail, 5 is still closed but the error of 2 is the one raised.
      // Only RunError is collected; another exception leaves the loop at once.
      if (!first) first = error;
    }
  }
  if (first) throw *first;
}

// A number out of range or a closed channel is ignored, so this can be called during clean-up
// without raising.
void Channels::Discard(int channel) {
  if (channel >= 1 && channel <= kMaxChannel) channels_[channel].reset();
}

void Channels::DiscardAll() {
  for (std::unique_ptr<Channel>& open : channels_) open.reset();
  // Held files are no longer in channels_, so they have to be dropped separately; this also ends
  // the holding.
  DiscardHeld();
}

// Any number may be asked about: one out of range gives false, where Get would raise.
bool Channels::IsOpen(int channel) const {
  return channel >= 1 && channel <= kMaxChannel && channels_[channel] != nullptr;
}

// The string belongs to the channel, so copy it if it is needed after the channel closes. A
// channel that is not open raises through Get.
const std::string& Channels::DosPath(int channel) const {
  return Get(channel, Operation::kNone).dos;
}

const std::string& Channels::HostPath(int channel) const {
  return Get(channel, Operation::kNone).host;
}

}  // namespace zorvi
