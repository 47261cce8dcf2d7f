// The file probe and the copy that keeps the modification time.
#include "dosfs/file_utils.h"

#include <cstdint>
#include <memory>
#include <string>

#include "dosfs/output_file.h"

namespace zorvi {

namespace {

// The kernel copy moves this many bytes per step; an interrupt is looked for
// between steps.
constexpr std::size_t kKernelCopyStep = 16 * 1024 * 1024;
// The copy through a buffer moves this many bytes per read and per write.
constexpr std::size_t kCopyBlockSize = 256 * 1024;

std::string_view UpToNul(std::string_view name) { return name.substr(0, name.find('\0')); }

std::string Named(const ResolvedPath& path, std::string_view given) {
  std::string dos = path.dos.empty() ? std::string(given) : path.dos;
  std::string text = "'" + dos + "'";
  if (!path.host.empty() && path.host != dos) text += " (" + path.host + ")";
  return text;
}

}  // namespace

FileProbe ProbeFile(DosPaths& paths, std::string_view name) {
  FileProbe probe;
  name = UpToNul(name);
  // No name (an area without an uploads list holds blanks) asks for no list.
  if (name.find_first_not_of(' ') == std::string_view::npos) return probe;
  return ProbeFile(paths, name, paths.Resolve(name));
}

FileProbe ProbeFile(DosPaths& paths, std::string_view name, const ResolvedPath& path) {
  FileProbe probe;
  name = UpToNul(name);
  if (name.find_first_not_of(' ') == std::string_view::npos) return probe;
  probe.dos = path.dos;
  probe.host = path.host;
  // A missing file or directory is simply missing. A name that DOS refuses
  // names no file, yet the board asks for a list by it (a host file may even
  // be there): the operator hears of it, as of any list that cannot be
  // looked at.
  if (path.absent || (path.error == ErrorCode::kNone && !path.exists)) return probe;
  if (path.error == ErrorCode::kBadFileName || path.error == ErrorCode::kBadFileNameOrNumber) {
    probe.unreadable = "cannot look at '" + VisibleText(name) +
                       "': it is no DOS name: " + VisibleText(path.reason);
    return probe;
  }
  if (path.error != ErrorCode::kNone) {
    probe.unreadable = "cannot look at " + Named(path, name) + ": " + path.reason;
    return probe;
  }
  if (path.is_directory) return probe;  // no file by that name
  std::unique_ptr<ReadableFile> file;
  std::error_code error = paths.fs().OpenForReading(path.host, &file);
  if (error == std::errc::is_a_directory) return probe;
  if (!error) error = file->Info(&probe.info);
  if (error) {
    probe.unreadable =
        "cannot open " + Named(path, name) + ": " + OpenFailureWords(paths.fs(), path.host, error);
    return probe;
  }
  probe.exists = true;
  return probe;
}

namespace {

// The copy once the source is open, to a destination resolved already;
// from names the source for messages.
std::string CopyOpened(DosPaths& paths, const ResolvedPath& from, std::string_view source,
                       ReadableFile& in, const FileInfo& info, const ResolvedPath& to,
                       std::string_view destination, Checkpoint* checkpoint, CopyTarget* target) {
  FileSystem& fs = paths.fs();
  if (to.error != ErrorCode::kNone) {
    return "cannot create " + Named(to, destination) + ": " + to.reason;
  }
  // What is at the destination is looked at now, whenever its name was
  // resolved.
  FileInfo existing;
  const bool there = !fs.Stat(to.host, &existing);
  if (there && existing.is_directory) {
    return "cannot create " + Named(to, destination) + ": it is a directory";
  }
  // One file under two names (a hard link too) is the same file.
  if (there && existing.id == info.id) {
    return "cannot copy " + Named(from, source) + " onto itself (" + Named(to, destination) + ")";
  }
  OutputFile out(paths, to.host, info);
  if (std::error_code error = out.Open()) {
    const std::string words = out.failed_step() == OutputFile::Step::kCheckTarget
                                  ? RefusedTargetWords(fs, to.host, error)
                                  : HostReason(error);
    return "cannot create " + Named(to, destination) + ": " + words;
  }

  // The kernel copies where it can, in steps, so that an interrupt is seen
  // meanwhile. Where it cannot, or moved nothing (an empty file, or a file
  // system that hands nothing out this way), the bytes go through a buffer.
  std::uint64_t moved_in_all = 0;
  for (;;) {
    if (checkpoint) checkpoint->Check();
    std::size_t moved = 0;
    const std::error_code error = out.CopyFrom(in, kKernelCopyStep, &moved);
    if (error == std::errc::operation_not_supported && moved_in_all == 0) break;
    if (error) {
      return "cannot copy " + Named(from, source) + " to " + Named(to, destination) + ": " +
             HostReason(error);
    }
    if (moved == 0) break;
    moved_in_all += moved;
  }
  std::string buffer(moved_in_all != 0 ? 0 : kCopyBlockSize, '\0');
  while (moved_in_all == 0) {
    if (checkpoint) checkpoint->Check();
    std::size_t read = 0;
    if (std::error_code error = in.Read(buffer.data(), buffer.size(), &read)) {
      return "cannot read " + Named(from, source) + ": " + HostReason(error);
    }
    if (read == 0) break;
    if (std::error_code error = out.Write(std::string_view(buffer.data(), read))) {
      return "cannot write " + Named(to, destination) + ": " + HostReason(error);
    }
  }
  if (std::error_code error = out.Complete()) {
    return "cannot write " + Named(to, destination) + ": " + HostReason(error);
  }
  if (std::error_code error =
          fs.CopyAttributes(out.temporary_path(), info, Attributes::kModified)) {
    return "cannot set the time of " + Named(to, destination) + ": " + HostReason(error);
  }
  std::string refusal;
  if (std::error_code error =
          out.Replace(target != nullptr ? target->judge : TargetJudge(), &refusal)) {
    return "cannot replace " + Named(to, destination) + ": " + HostReason(error);
  }
  if (!refusal.empty()) return refusal;
  if (target != nullptr) target->placed = out.placed();
  return {};
}

// Empty, or why the source at from cannot be opened.
std::string SourceRefusal(const ResolvedPath& from, std::string_view source) {
  if (from.error != ErrorCode::kNone) {
    return "cannot open " + Named(from, source) + ": " + from.reason;
  }
  if (from.exists && from.is_directory) {
    return "cannot open " + Named(from, source) + ": it is a directory";
  }
  return {};
}

}  // namespace

std::string CopyKeepingTime(DosPaths& paths, std::string_view source, std::string_view destination,
                            FileInfo* copied, Checkpoint* checkpoint) {
  source = UpToNul(source);
  destination = UpToNul(destination);
  FileSystem& fs = paths.fs();
  const ResolvedPath from = paths.Resolve(source);
  if (std::string failed = SourceRefusal(from, source); !failed.empty()) return failed;
  std::unique_ptr<ReadableFile> in;
  if (std::error_code error = fs.OpenForReading(from.host, &in)) {
    return "cannot open " + Named(from, source) + ": " + OpenFailureWords(fs, from.host, error);
  }
  FileInfo info;
  if (std::error_code error = in->Info(&info)) {
    return "cannot read the time of " + Named(from, source) + ": " + HostReason(error);
  }
  if (copied) *copied = info;
  return CopyOpened(paths, from, source, *in, info, paths.Resolve(destination), destination,
                    checkpoint, nullptr);
}

std::string CopyOpenFile(DosPaths& paths, ReadableFile& in, const FileInfo& state,
                         const ResolvedPath& from, std::string_view source, const ResolvedPath& to,
                         std::string_view destination, Checkpoint* checkpoint, CopyTarget* target) {
  source = UpToNul(source);
  destination = UpToNul(destination);
  if (std::string failed = SourceRefusal(from, source); !failed.empty()) return failed;
  return CopyOpened(paths, from, source, in, state, to, destination, checkpoint, target);
}

}  // namespace zorvi
