// Reading a list's entries back.
#include "lists/list_entries.h"

#include <cstring>
#include <memory>
#include <utility>

namespace zorvi {
namespace {

constexpr std::size_t kBlockSize = 256 * 1024;

std::string_view Trimmed(std::string_view text) {
  const std::size_t start = text.find_first_not_of(' ');
  if (start == std::string_view::npos) return {};
  return text.substr(start, text.find_last_not_of(' ') - start + 1);
}

std::string_view Columns(std::string_view line, std::size_t start, std::size_t width) {
  return line.size() > start ? line.substr(start, width) : std::string_view();
}

}  // namespace

void ListEntryReader::Feed(std::string_view bytes) {
  if (ended_) return;
  // Only the bytes before a Ctrl-Z are text; the lines are found with one
  // search for the line end each.
  const std::size_t ctrl_z = bytes.find('\x1A');
  std::string_view text = bytes.substr(0, ctrl_z);
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    if (end == std::string_view::npos) {
      partial_ += text;
      break;
    }
    std::string_view line = text.substr(0, end);
    if (!partial_.empty()) {
      partial_ += line;
      line = partial_;
    }
    if (line.ends_with('\r')) line.remove_suffix(1);
    Line(line);
    partial_.clear();
    text.remove_prefix(end + 1);
  }
  if (ctrl_z == std::string_view::npos) return;
  // The text before the Ctrl-Z on its line is a line as it stands.
  if (!partial_.empty()) Line(partial_);
  partial_.clear();
  ended_ = true;
}

void ListEntryReader::Finish() {
  if (!ended_ && !partial_.empty()) {
    std::string_view line = partial_;
    if (line.ends_with('\r')) line.remove_suffix(1);
    Line(line);
  }
  partial_.clear();
  ended_ = true;
  Flush();
}

void ListEntryReader::Line(std::string_view line) {
  // As the totals count them: after the first entry line, a line with
  // "Total" in columns 3 to 7 is an entry like any other. Marked text has
  // its entries where the marks say.
  const bool entry = by_marks_  ? std::exchange(marked_, false)
                     : in_body_ ? IsEntryLine(line)
                                : IsFirstEntryLine(line);
  if (entry) {
    Flush();
    in_body_ = true;
    have_entry_ = true;
    ++entry_.number;
    entry_.line.assign(line);
    entry_.name.assign(Trimmed(line.substr(0, 13)));
    entry_.size = EntrySize(line);
    entry_.date.assign(
        Trimmed(Columns(line, list_columns::kStatusStart, list_columns::kStatusWidth)));
    entry_.status = ClassifyEntry(line);
    entry_.description.assign(Trimmed(Columns(line, 31, std::string_view::npos)));
    return;
  }
  if (!in_body_) return;  // the header and anything else before the first entry
  if (continuation_bytes_ + line.size() > kMaxContinuationBytes) {
    entry_.continuation_cut = true;
    return;
  }
  continuation_bytes_ += line.size();
  entry_.continuation.emplace_back(line);
}

void ListEntryReader::Flush() {
  if (!have_entry_) return;
  each_(entry_);
  have_entry_ = false;
  entry_.continuation.clear();
  entry_.continuation_cut = false;
  continuation_bytes_ = 0;
}

std::error_code ReadListEntries(FileSystem& fs, const std::string& host_path,
                                const std::function<void(const ListEntry&)>& each,
                                Checkpoint* checkpoint) {
  std::unique_ptr<ReadableFile> file;
  if (std::error_code error = fs.OpenForReading(host_path, &file)) return error;
  ListEntryReader reader(each);
  std::string buffer(kBlockSize, '\0');
  while (true) {
    if (checkpoint != nullptr) checkpoint->Check();
    std::size_t read = 0;
    if (std::error_code error = file->Read(buffer.data(), buffer.size(), &read)) return error;
    if (read == 0) break;
    reader.Feed(std::string_view(buffer.data(), read));
  }
  reader.Finish();
  return {};
}

}  // namespace zorvi
