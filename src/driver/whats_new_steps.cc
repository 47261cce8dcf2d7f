// What is new, at the run's steps.
#include "driver/whats_new_steps.h"

#include <memory>
#include <vector>

#include "driver/run_record.h"
#include "lists/header.h"
#include "lists/list_names.h"
#include "lists/new_files_list.h"
#include "support/clock_text.h"
#include "support/values.h"
#include "web/page.h"

namespace zorvi {
namespace {

// Counts a list that was left as it is and warns with the reason. It raises nothing itself, so the
// caller decides whether to go on.
void Untouched(Run& run, const std::string& why) {
  ++run.untouched_lists;
  run.Warn(why);
}

// Why the new-files list, or its colour list, may not be written at path
// (empty when it may): the run's picture knows it as a list of the run or a
// file the run reads, or some other file is there.
std::string WhyNotNewFilesList(Run& run, const ResolvedPath& path) {
  // Each reason begins with a blank because the caller appends it directly to its own words.
  const std::string at = " '" + path.dos + "' (" + path.host + ")";
  if (run.picture.IsListName(path.dos)) return at + " is a list of the run";
  if (std::string what = run.picture.WhatIs(path.host, path.dos); !what.empty()) {
    return at + " is " + what;
  }
  FileInfo info;
  // A failed Stat counts as nothing being there, so the name is allowed.
  if (!path.exists || run.host.fs.Stat(path.host, &info)) return "";
  if (info.is_directory) return at + " is a directory";
  if (info.type != FileType::kRegular) {
    return at + " is " + FileTypeWords(info.type) + " (not a regular file); it is kept";
  }
  std::string head(kHeaderBytes, '\0');
  std::unique_ptr<ReadableFile> file;
  std::size_t read = 0;
  if (std::error_code error = run.host.fs.OpenForReading(path.host, &file)) {
    return at + " cannot be read: " + HostReason(error);
  }
  if (std::error_code error = file->Read(head.data(), head.size(), &read)) {
    return at + " cannot be read: " + HostReason(error);
  }
  // Cutting the buffer to what was read makes an empty file give an empty head, which the next
  // test accepts. Otherwise the head would be kHeaderBytes NUL characters.
  head.resize(read);
  // Empty, or a new-files list of an earlier run.
  if (head.empty() || IsNewFilesDescription(InfoFromHeader(head).description)) return "";
  return at + " holds a file that is no new-files list; it is kept";
}

void WriteNewFilesList(Run& run) {
  const WhatsNewOptions& options = run.whats_new->options();
  const std::string prefix = "cannot write the new-files list '" + options.new_list + "'";
  const ResolvedPath plain = run.paths.Resolve(options.new_list);
  // The colour list's name is derived from the resolved plain name. When that name did not
  // resolve, colour takes the same failed result, and the loop below reports the error once, at
  // plain, and returns.
  const ResolvedPath colour =
      plain.error == ErrorCode::kNone ? run.paths.Resolve(ColourListName(plain.dos)) : plain;
  for (const ResolvedPath* path : {&plain, &colour}) {
    if (path->error != ErrorCode::kNone) {
      Untouched(run,
                prefix + ": " +
                    (path->reason.empty() ? std::string(ErrorMessage(static_cast<int>(path->error)))
                                          : path->reason));
      return;
    }
  }
  // Both names are judged before the writer exists, so a refused colour list leaves the plain list
  // unwritten too.
  for (const auto& [path, what] :
       {std::pair{&plain, ""}, std::pair{&colour, ": its colour list"}}) {
    if (std::string why = WhyNotNewFilesList(run, *path); !why.empty()) {
      Untouched(run, prefix + what + why);
      return;
    }
  }
  NewEntryStore& store = run.whats_new->store();
  // Both lists are written whole before either replaces its file; an error
  // stops the run as it would for any list, and both keep their content.
  run.channels.HoldReplacements(std::nullopt);
  NewFilesListWriter writer(run.channels, run.host.clock, run.site.site_name, options.days,
                            plain.dos, store.totals(), run.caption_colour, run.rule_colour);
  // A heading is written when its text differs from the entry before. The first entry always gets
  // one, since group starts empty and a heading never is. Entries are not sorted here: a date and
  // area that come back after another group get their heading again.
  std::string group;
  const std::error_code error = store.ForEach([&](const NewEntry& entry) {
    run.Check();
    const NewEntryList& list = store.lists()[entry.list];
    std::string heading = DateText(LocalTimeOf(entry.seen)) + " - Area " +
                          std::to_string(list.area) + ": " + std::string(TrimRight(list.area_name));
    if (heading != group) {
      writer.Heading(heading);
      group = std::move(heading);
    }
    writer.Entry(entry.entry);
    return std::error_code();
  });
  // This must come before ReplaceHeld: a store that fails halfway then leaves the incomplete new
  // lists held instead of putting them in place.
  if (error) {
    Raise(ErrorForHost(error), {Operation::kRegenerateList, 5},
          prefix + ": its entries cannot be read back: " + HostReason(error));
  }
  writer.Finish();
  run.channels.ReplaceHeld();
  run.paths.NoteCreated(plain.host);
  run.paths.NoteCreated(colour.host);
}

}  // namespace

void BeginWhatsNew(Run& run) {
  if (run.whats_new == nullptr) return;
  const Instant now = InstantOf(run.host.clock.Now(), run.host.clock.UtcOffsetMinutes());
  // A reason returned here does not end the run or clear run.whats_new, so the later steps still
  // call it.
  if (const std::string why = run.whats_new->Begin(now, run.check != nullptr, &run);
      !why.empty()) {
    Untouched(run, why);
  }
}

void NoteRegeneratedList(Run& run, const ListJob& job, const FileProbe& list) {
  if (run.whats_new == nullptr) return;
  // The page is the last one at the time of this call, so the list's own page must be done before
  // it and the next list's page after it.
  const SeenList seen{run.area_number, run.area.area_name,
                      list.dos,        list.host,
                      job.description, run.pages != nullptr ? run.pages->LastPage() : ""};
  // The count is apart from the reason: when it is set it is recorded even if a warning was given
  // too. RecordNewEntries gives it to the open list or else to the last one closed, so this must
  // run before another list is recorded.
  std::optional<std::int64_t> count;
  if (const std::string why = run.whats_new->ListRegenerated(seen, &count); !why.empty()) {
    Untouched(run, why);
  }
  if (count) RecordNewEntries(run, *count);
}

void FinishWhatsNew(Run& run) {
  if (run.whats_new == nullptr) return;
  std::vector<std::string> why;
  // Finish comes before the test of published() and before the store is read for the list. Each
  // reason it gives adds one to untouched_lists, so three reasons count as three.
  run.whats_new->Finish(&why);
  for (const std::string& line : why) Untouched(run, line);
  if (run.whats_new->published() && !run.whats_new->options().new_list.empty()) {
    WriteNewFilesList(run);
  }
}

}  // namespace zorvi
