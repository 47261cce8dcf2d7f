// Temporary boards: their files written and read back.
#include "testing/board_dir.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace zorvi {
namespace {

std::filesystem::path UniqueDirectory() {
  static std::atomic<int> counter{0};
  std::random_device device;
  const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::ostringstream name;
    name << "zorvi-test-" << device() << "-" << stamp << "-" << counter++;
    std::filesystem::path path = std::filesystem::temp_directory_path() / name.str();
    if (std::filesystem::create_directory(path)) return path;
  }
  throw std::runtime_error("cannot make a temporary directory");
}

}  // namespace

std::string ReadFileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void WriteFileBytes(const std::filesystem::path& path, const std::string& bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

std::filesystem::path CorpusDirectory() {
  std::filesystem::path corpus =
      std::filesystem::path(ZORVI_SOURCE_DIR) / ".." / "shared" / "corpus";
  std::error_code error;
  if (!std::filesystem::is_directory(corpus, error)) return {};
  return corpus;
}

BoardDir::BoardDir() : root_(UniqueDirectory()) {}

BoardDir::~BoardDir() {
  std::error_code error;
  // Make everything writable again so that a test's read-only files go too.
  for (auto it = std::filesystem::recursive_directory_iterator(root_, error);
       it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
    std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, error);
  }
  std::filesystem::remove_all(root_, error);
}

void BoardDir::Write(const std::string& path, const std::string& bytes) const {
  WriteFileBytes(root_ / path, bytes);
}

std::string BoardDir::Read(const std::string& path) const { return ReadFileBytes(root_ / path); }

bool BoardDir::Exists(const std::string& path) const {
  std::error_code error;
  return std::filesystem::exists(root_ / path, error);
}

std::vector<std::string> BoardDir::Files() const {
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root_)) {
    if (entry.is_regular_file()) {
      files.push_back(std::filesystem::relative(entry.path(), root_).generic_string());
    }
  }
  std::sort(files.begin(), files.end());
  return files;
}

std::string BoardDir::AsStandardError(const std::string& text) const {
#ifdef _WIN32
  std::string root = root_.generic_string();
  for (char& c : root) {
    if (c == '/') c = '\\';
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  std::string said;
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (text.compare(at, 3, "C:\\") == 0) {
      said += root + "\\";
      at += 2;
    } else if (text[at] == '\n') {
      said += "\r\n";
    } else {
      said += text[at];
    }
  }
  return said;
#else
  return text;
#endif
}

std::filesystem::path BoardDir::StreamFile(const char* suffix) const {
  return root_.parent_path() / (root_.filename().string() + suffix);
}

ProcessResult BoardDir::Finish(int status) const {
  ProcessResult result;
  result.status = status;
  result.out = ReadFileBytes(StreamFile(".out"));
  result.err = ReadFileBytes(StreamFile(".err"));
  std::error_code error;
  std::filesystem::remove(StreamFile(".out"), error);
  std::filesystem::remove(StreamFile(".err"), error);
  return result;
}

}  // namespace zorvi
