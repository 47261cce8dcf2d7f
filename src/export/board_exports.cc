// The exports of a run.
#include "export/board_exports.h"

#include <array>
#include <memory>
#include <nlohmann/json.hpp>
#include <utility>
#include <vector>

#include "dosfs/output_file.h"
#include "lists/list_entries.h"
#include "report/report_json.h"
#include "web/site_pages.h"

namespace zorvi {
namespace {

using Json = nlohmann::ordered_json;

constexpr std::string_view kPageSuffix = ".html";
constexpr std::array<std::string_view, 3> kFileNames = {"FILES.BBS", "DESCRIPT.ION", "files.json"};
enum FileIndex : std::size_t { kFilesBbs, kDescriptIon, kFilesJson };

// The Checkpoint is made once per this many entries.
constexpr int kEntriesPerCheck = 1024;

// The directory part of a DOS path, without its last "\".
std::string_view DosDirectory(std::string_view dos) {
  const std::size_t slash = dos.find_last_of("\\/:");
  if (slash == std::string_view::npos) return {};
  return dos.substr(0, dos[slash] == ':' ? slash + 1 : slash);
}

std::string Board(std::string_view cp437) { return Json(BoardTextForJson(cp437)).dump(); }

}  // namespace

BoardExports::BoardExports(DosPaths& board, DirectoryCache& out, std::string directory,
                           ExportOptions options)
    : board_(board),
      out_(out),
      out_fs_(out.fs()),
      directory_(std::move(directory)),
      options_(options) {
  // The guard knows the board's files by their real paths.
  if (std::string real; !out_fs_.RealPath(directory_, &real)) directory_ = std::move(real);
}

void BoardExports::Begin(std::string_view site_name, const ReportTime& now) {
  site_name_ = std::string(site_name);
  exported_time_ = IsoTimeText(now);
}

void BoardExports::StartArea(int number, std::string_view area_name, std::string_view index_path) {
  area_number_ = number;
  area_name_ = std::string(area_name);
  const ResolvedPath index = board_.Resolve(index_path.substr(0, index_path.find('\0')));
  home_directory_ = index.error == ErrorCode::kNone ? std::string(DosDirectory(index.dos)) : "";
}

std::string BoardExports::FolderName(int area_number, std::string_view list_dos,
                                     std::string_view home_directory) {
  std::string name = SitePages::PageName(area_number, list_dos, home_directory);
  name.resize(name.size() - kPageSuffix.size());
  return name;
}

std::string BoardExports::WhyKept(const std::string& host_path, bool folder) {
  if (guard_) {
    if (std::string what = guard_(host_path); !what.empty())
      return "it is " + what + "; it is kept";
  }
  FileInfo info;
  if (out_fs_.LinkStat(host_path, &info)) return "";  // missing: the write says what else is wrong
  const FileType wanted = folder ? FileType::kDirectory : FileType::kRegular;
  if (info.type == wanted) return "";
  // A link could lead out of the directory, and a FIFO or device would be
  // replaced by a file.
  return "it is " + FileTypeWords(info.type) + ", not " + FileTypeWords(wanted) + "; it is kept";
}

std::string BoardExports::PrepareFolder(const std::string& folder) {
  if (std::string kept = WhyKept(folder, true); !kept.empty()) return kept;
  FileInfo info;
  if (!out_fs_.LinkStat(folder, &info)) return "";
  if (std::error_code error = out_fs_.MakeDirectory(folder)) return HostReason(error);
  out_.NoteCreated(folder);
  // As the files in it do, the folder takes the directory's owner and group,
  // and its permission bits.
  FileInfo directory;
  if (!out_fs_.Stat(directory_, &directory))
    out_fs_.CopyAttributes(folder, directory, Attributes::kPermissions);
  return "";
}

std::string BoardExports::JsonHead(const ExportedList& list, const ListTotals& totals) const {
  const Json area{{"number", area_number_}, {"name", BoardTextForJson(area_name_)}};
  const Json exported_list{{"dos_path", BoardTextForJson(list.dos)},
                           {"description", BoardTextForJson(list.description)},
                           {"uploads_list", list.uploads_list}};
  return "{\n"
         "  \"format\": 1,\n"
         "  \"exported\": \"" +
         exported_time_ + "\",\n  \"site_name\": " + Board(site_name_) +
         ",\n  \"area\": " + area.dump() + ",\n  \"list\": " + exported_list.dump() +
         ",\n  \"totals\": " + TotalsJson(totals) + ",\n  \"entries\": [";
}

std::string BoardExports::Regenerated(const ExportedList& list, const ListTotals& totals,
                                      Checkpoint& checkpoint) {
  const std::string name = FolderName(area_number_, list.dos, home_directory_);
  const std::string folder = JoinHostPath(directory_, name);
  auto fail = [&](const std::string& path, const std::string& reason) {
    return "cannot write the export " + path + " of list '" + list.list_path + "': " + reason;
  };
  if (const auto [named, added] = names_.emplace(name, list.dos);
      !added && named->second != list.dos) {
    return fail(folder, "it is the export of the list '" + named->second + "' too");
  }
  if (std::string kept = PrepareFolder(folder); !kept.empty()) return fail(folder, kept);
  std::array<std::unique_ptr<OutputFile>, kFileNames.size()> outputs;
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    const std::string target = JoinHostPath(folder, kFileNames[i]);
    if (std::string kept = WhyKept(target, false); !kept.empty()) return fail(target, kept);
    outputs[i] = std::make_unique<OutputFile>(out_, target);
    if (std::error_code error = outputs[i]->Open()) return fail(target, HostReason(error));
  }

  // Every entry goes to the three files as it is read, so the memory stays
  // flat however long the list is.
  std::string text = JsonHead(list, totals);
  std::error_code write_error;
  std::size_t failed = kFilesJson;
  auto write = [&](std::size_t file) {
    if (write_error) return;
    write_error = outputs[file]->Write(text);
    failed = file;
  };
  write(kFilesJson);
  bool first = true;
  const std::error_code read_error =
      ReadListEntries(board_.fs(), list.host, [&](const ListEntry& entry) {
        if (write_error) return;
        if (entry.number % kEntriesPerCheck == 0) checkpoint.Check();
        const std::vector<std::string> lines = DescriptionLines(entry);
        text.clear();
        AppendFilesBbs(entry, lines, options_, &text);
        write(kFilesBbs);
        text.clear();
        AppendDescriptIon(entry, lines, options_, &text);
        write(kDescriptIon);
        text = (first ? "\n    " : ",\n    ") + FilesJsonEntry(entry, lines);
        first = false;
        write(kFilesJson);
      });
  if (read_error) return fail(folder, "reading " + list.host + ": " + HostReason(read_error));
  text = first ? "]\n}\n" : "\n  ]\n}\n";
  write(kFilesJson);
  for (std::size_t i = 0; i < outputs.size() && !write_error; ++i) {
    write_error = outputs[i]->Complete();
    failed = i;
  }
  // None is put in place before all three are complete.
  for (std::size_t i = 0; i < outputs.size() && !write_error; ++i) {
    write_error = outputs[i]->Replace();
    failed = i;
  }
  if (write_error) {
    return fail(JoinHostPath(folder, kFileNames[failed]), HostReason(write_error));
  }
  return "";
}

}  // namespace zorvi
