// Converting a colour list file into its page, streamed.
#include "web/list_file_page.h"

#include <memory>
#include <vector>

#include "support/output_file.h"

namespace zorvi {
namespace {

constexpr std::size_t kPieceSize = 64 * 1024;

}  // namespace

PageOutcome ConvertListFile(FileSystem& fs, const std::string& list_path, const ListPageInfo& info,
                            const PageWriter& write) {
  std::unique_ptr<ReadableFile> file;
  if (std::error_code error = fs.OpenForReading(list_path, &file)) return {error, true};
  std::string html;
  ListPage page(info, &html);
  std::vector<char> buffer(kPieceSize);
  while (true) {
    std::size_t read = 0;
    if (std::error_code error = file->Read(buffer.data(), buffer.size(), &read)) {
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

PageOutcome ConvertStandaloneListFile(FileSystem& fs, const std::string& list_path,
                                      const PageWriter& write) {
  ListPageInfo info;
  {
    std::unique_ptr<ReadableFile> file;
    if (std::error_code error = fs.OpenForReading(list_path, &file)) return {error, true};
    std::string head(kHeaderBytes, '\0');
    std::size_t read = 0;
    if (std::error_code error = file->ReadAt(0, head.data(), head.size(), &read)) {
      return {error, true};
    }
    head.resize(read);
    info = InfoFromHeader(head);
  }
  if (info.site_name.empty() && info.description.empty()) {
    const std::size_t slash = list_path.rfind('/');
    info.description = slash == std::string::npos ? list_path : list_path.substr(slash + 1);
  }
  return ConvertListFile(fs, list_path, info, write);
}

PageOutcome ReplaceListPage(FileSystem& fs, const std::string& list_path,
                            const std::string& page_path, const ListPageInfo& info) {
  OutputFile output(fs, page_path);
  if (std::error_code error = output.Open()) return {error, false};
  PageOutcome outcome = ConvertListFile(
      fs, list_path, info, [&output](std::string_view bytes) { return output.Write(bytes); });
  if (outcome.error) return outcome;
  if (std::error_code error = output.Commit()) return {error, false};
  return {};
}

}  // namespace zorvi
