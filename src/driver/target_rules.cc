// The target rules of a list's backup and colour list.
#include "driver/target_rules.h"

#include <cstdint>
#include <memory>

#include "dosfs/channel_plan.h"
#include "driver/late_writes.h"
#include "lists/header.h"

namespace zorvi {
namespace {

[[noreturn]] void CannotReadColourList(const ResolvedPath& target, std::error_code error) {
  Raise(ErrorForHost(error), {Operation::kRegenerateList, 4},
        "cannot read colour list '" + target.dos + "' (" + target.host + "): " + HostReason(error));
}

// Why the file found at a backup or colour list's name (target) may not be
// written over for the list (empty when it may): it is the list itself,
// another list of the run or a file the run reads, now or by name, or a
// colour list's name holds some other file. found_path names the found file
// now (the target's name, or the temporary name that holds it once the new
// file has taken the target's); info is null when nothing is there, and file
// reads it when it is a regular file with bytes.
std::string WhyNotFile(Run& run, const FileProbe& list, const ResolvedPath& target,
                       std::string_view what, bool colour, const std::string& found_path,
                       const FileInfo* info, ReadableFile* file) {
  const std::string its = "its " + std::string(what) + " '" + target.dos + "'";
  if (info != nullptr && info->id == list.info.id) {
    return its + " is the list itself (" + target.host + ")";
  }
  if (const std::string known = run.picture.WhatIs(found_path, target.dos); !known.empty()) {
    return its + " is " + known + " (" + target.host + ")";
  }
  if (info != nullptr && colour && info->size > 0 && info->type == FileType::kRegular) {
    const std::string_view start = ColourListStart();
    std::string head(start.size(), '\0');
    std::size_t read = 0;
    if (std::error_code error = file->ReadAt(0, head.data(), head.size(), &read)) {
      CannotReadColourList(target, error);
    }
    if (head.substr(0, read) != start) {
      return "its colour list '" + target.dos + "' (" + target.host +
             ") holds some other file, which is kept";
    }
  }
  return "";
}

}  // namespace

void StopWhenListCannotBeReplaced(Run& run, const ListFiles& files) {
  const struct {
    const ResolvedPath& target;
    std::string_view what;
    int channel;
  } outputs[] = {{files.path, "plain list", kPlainListChannel},
                 {files.colour, "colour list", kColourListChannel}};
  for (const auto& output : outputs) {
    const ResolvedPath& target = output.target;
    if (target.error != ErrorCode::kNone || !target.exists || target.is_directory) continue;
    if (const std::error_code error = run.host.fs.CheckWritable(target.host)) {
      Raise(ErrorForHost(error),
            {Operation::kOpenOutput, static_cast<std::uint16_t>(output.channel)},
            "cannot create " + std::string(output.what) + " '" + target.dos + "' (" + target.host +
                "): " + RefusedTargetWords(run.host.fs, target.host, error) +
                "; nothing of the list was changed, and its backup is as it was");
    }
  }
}

std::string WhyNotTarget(Run& run, const FileProbe& list, const ResolvedPath& target,
                         std::string_view what, bool colour) {
  if (target.error != ErrorCode::kNone) return "";  // the write itself says what is wrong
  if (run.picture.IsListName(target.dos) && target.dos != list.dos) {
    return "its " + std::string(what) + " '" + target.dos + "' would overwrite the list '" +
           target.dos + "'";
  }
  FileInfo info;
  const bool there = target.exists && !target.is_directory && !run.host.fs.Stat(target.host, &info);
  std::unique_ptr<ReadableFile> file;
  if (there && colour && info.size > 0 && info.type == FileType::kRegular) {
    if (std::error_code error = run.host.fs.OpenForReading(target.host, &file)) {
      CannotReadColourList(target, error);
    }
  }
  return WhyNotFile(run, list, target, what, colour, target.host, there ? &info : nullptr,
                    file.get());
}

TargetJudge JudgeAtReplacement(Run& run, const FileProbe& list, const ResolvedPath& target,
                               std::string_view what, bool colour) {
  return [&run, &list, target, what, colour](FoundFile& found) -> std::string {
    const FileInfo* info = found.info();
    const bool read =
        info != nullptr && colour && info->size > 0 && info->type == FileType::kRegular;
    ReadableFile* file = read || (info != nullptr && colour && !run.check) ? found.Open() : nullptr;
    if (read && file == nullptr) CannotReadColourList(target, found.error());
    if (std::string why = WhyNotFile(run, list, target, what, colour, found.path(), info, file);
        !why.empty()) {
      return why;
    }
    if (colour && !run.check && file != nullptr && WritersNow(*file) == Writers::kOpen) {
      return "its colour list '" + target.dos + "' (" + target.host +
             ") is open for writing in another program, which is kept";
    }
    return "";
  };
}

}  // namespace zorvi
