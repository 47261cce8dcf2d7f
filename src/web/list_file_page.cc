// Converting a colour list file into its page, streamed.
#include "web/list_file_page.h"

#include <memory>
#include <vector>

#include "dosfs/output_file.h"

namespace zorvi {
namespace {

constexpr std::size_t kPieceSize = 64 * 1024;

// Reads the file on from its current position; first holds the bytes read
// from it before.
PageOutcome Convert(ReadableFile& file, std::string_view first, const ListPageInfo& info,
                    const PageWriter& write) {
  std::string html;
  ListPage page(info, &html);
  page.Feed(first);
  std::vector<char> buffer(kPieceSize);
  while (true) {
    std::size_t read = 0;
    if (std::error_code error = file.Read(buffer.data(), buffer.size(), &read)) {
      return {error, true};
    }
    if (read == 0) break;
    page.Feed(std::string_view(buffer.data(), read));
    if (html.size() >= kPieceSize) {
      if (std::error_code error = write(html)) return {error, false};
      html.clear();
    }
  }
  page.Finish();
  if (std::error_code error = write(html)) return {error, false};
  return {};
}

}  // namespace

PageOutcome ConvertListFile(FileSystem& fs, const std::string& list_path, const ListPageInfo& info,
                            const PageWriter& write) {
  std::unique_ptr<ReadableFile> file;
  if (std::error_code error = fs.OpenForReading(list_path, &file)) return {error, true};
  return Convert(*file, "", info, write);
}

PageOutcome ConvertStandaloneListFile(FileSystem& fs, const std::string& list_path,
                                      const PageWriter& write) {
  std::unique_ptr<ReadableFile> file;
  if (std::error_code error = fs.OpenForReading(list_path, &file)) return {error, true};
  // The header is read first and then converted with the rest, so that the
  // list is read once from start to end, as a pipe can be.
  std::string head(kHeaderBytes, '\0');
  std::size_t filled = 0;
  while (filled < head.size()) {
    std::size_t read = 0;
    if (std::error_code error = file->Read(head.data() + filled, head.size() - filled, &read)) {
      return {error, true};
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

PageOutcome ReplaceListPage(DosPaths& paths, const std::string& list_path,
                            const std::string& page_path, const ListPageInfo& info,
                            const FileInfo& like) {
  OutputFile output(paths, page_path, like, OutputFile::Like::kAlways);
  if (std::error_code error = output.Open()) return {error, false};
  PageOutcome outcome =
      ConvertListFile(paths.fs(), list_path, info,
                      [&output](std::string_view bytes) { return output.Write(bytes); });
  if (outcome.error) return outcome;
  if (std::error_code error = output.Commit()) return {error, false};
  return {};
}

}  // namespace zorvi
