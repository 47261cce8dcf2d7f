// Converting a colour list file into its page, streamed.
#include "web/list_file_page.h"

#include <memory>
#include <vector>

#include "dosfs/output_file.h"
#include "env/host_error.h"

namespace zorvi {
namespace {

constexpr std::size_t kPieceSize = 64 * 1024;

// Reads the file on from its current position; first holds the bytes read
// from it before.
std::error_code Convert(ReadableFile& file, std::string_view first, const ListPageInfo& info,
                        const PageWriter& write) {
  std::string html;
  ListPage page(info, &html);
  page.Feed(first);
  std::vector<char> buffer(kPieceSize);
  while (true) {
    std::size_t read = 0;
    if (std::error_code error = file.Read(buffer.data(), buffer.size(), &read)) return error;
    if (read == 0) break;
    page.Feed(std::string_view(buffer.data(), read));
    if (html.size() >= kPieceSize) {
      if (std::error_code error = write(html)) return error;
      html.clear();
    }
  }
  page.Finish();
  return write(html);
}

}  // namespace

std::error_code ConvertListFile(FileSystem& fs, const std::string& list_path,
                                const ListPageInfo& info, const PageWriter& write) {
  std::unique_ptr<ReadableFile> file;
  if (std::error_code error = fs.OpenForReading(list_path, &file)) return error;
  return Convert(*file, "", info, write);
}

std::error_code ConvertStandaloneListFile(FileSystem& fs, const std::string& list_path,
                                          const PageWriter& write) {
  std::unique_ptr<ReadableFile> file;
  if (std::error_code error = fs.OpenForReading(list_path, &file)) return error;
  // The header is read first and then converted with the rest, so that the
  // list is read once from start to end, as a pipe can be.
  std::string head(kHeaderBytes, '\0');
  std::size_t filled = 0;
  while (filled < head.size()) {
    std::size_t read = 0;
    if (std::error_code error = file->Read(head.data() + filled, head.size() - filled, &read)) {
      return error;
    }
    if (read == 0) break;
    filled += read;
  }
  head.resize(filled);
  ListPageInfo info = InfoFromHeader(head);
  if (info.site_name.empty() && info.description.empty()) {
    const std::size_t slash = list_path.rfind('/');
    info.description = slash == std::string::npos ? list_path : list_path.substr(slash + 1);
  }
  return Convert(*file, head, info, write);
}

std::string ReplaceListPage(DirectoryCache& directories, const std::string& list_path,
                            const std::string& page_path, const ListPageInfo& info,
                            const FileInfo& like) {
  OutputFile output(directories, page_path, like, OutputFile::Like::kAlways);
  if (std::error_code error = output.Open()) return HostReason(error);
  std::error_code write_error;
  const std::error_code error =
      ConvertListFile(directories.fs(), list_path, info,
                      [&](std::string_view bytes) { return write_error = output.Write(bytes); });
  if (error) return (write_error ? "" : "reading " + list_path + ": ") + HostReason(error);
  if (std::error_code commit_error = output.Commit()) return HostReason(commit_error);
  return {};
}

}  // namespace zorvi
