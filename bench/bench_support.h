// What the benchmarks share: stopping on a failed step, timing, peak memory,
// a scratch directory, a list's entry lines, a file written in blocks, a long
// colour list, and a plain copy of a file's bytes to measure against.
#ifndef ZORVI_BENCH_BENCH_SUPPORT_H_
#define ZORVI_BENCH_BENCH_SUPPORT_H_

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>

#include "env/file_system.h"
#include "env/streams.h"
#include "host/host.h"
#include "lists/body.h"
#include "lists/header.h"

namespace zorvi {

// Streams for runs in a benchmark: nothing is shown, lines for standard
// error are only counted.
class QuietStreams : public Streams {
 public:
  void Out(std::string_view) override {}
  void Err(std::string_view) override { ++lines; }
  bool InputIsTerminal() override { return false; }
  bool OutputIsTerminal() override { return false; }
  void WaitForKey() override {}
  int lines = 0;
};

inline void Check(std::error_code error, const char* what) {
  if (error) {
    std::fprintf(stderr, "%s: %s\n", what, error.message().c_str());
    std::exit(1);
  }
}

// The same for a step that says why it failed in words, empty when it did not.
inline void Check(const std::string& why, const char* what) {
  if (!why.empty()) {
    std::fprintf(stderr, "%s: %s\n", what, why.c_str());
    std::exit(1);
  }
}

inline double Seconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

inline long PeakKilobytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// A new directory for one benchmark's files; RemoveTree removes it.
inline std::string BenchDirectory() {
  std::string dir;
  Check(MakeTemporaryDirectory(std::filesystem::temp_directory_path().string() + "/zorvi-bench-",
                               &dir),
        "temporary directory");
  return dir;
}

// The entry line of file i of a long list, without its line end: every
// 50th is deleted.
inline std::string BenchEntryLine(int i) {
  char line[128];
  std::snprintf(line, sizeof line, "F%07d.ZIP %8d  %s Description of file number %d", i,
                (i * 7919) % 20000000, i % 50 == 0 ? "DELETED " : "03-07-91", i);
  return line;
}

// A new, empty file at path (what was there goes), open for writing
// through the file system's own handle.
inline std::unique_ptr<WritableFile> NewFile(FileSystem& fs, const std::string& path,
                                             const char* what) {
  (void)fs.Remove(path);  // none there is the usual case
  Check(fs.CreateIfMissing(path), what);
  std::unique_ptr<WritableFile> file;
  Check(fs.OpenForAppending(path, &file), what);
  return file;
}

// A new file written in blocks of 64 KiB, as a board's list is long.
class BlockFile {
 public:
  BlockFile(FileSystem& fs, const std::string& path) : out_(NewFile(fs, path, "create list")) {}
  void Add(std::string_view bytes) {
    block_ += bytes;
    if (block_.size() >= (1 << 16)) Flush();
  }
  // The bytes written in all.
  std::uint64_t Close() {
    Flush();
    Check(out_->Close(), "close list");
    return bytes_;
  }

 private:
  void Flush() {
    Check(out_->Write(block_), "write list");
    bytes_ += block_.size();
    block_.clear();
  }

  std::unique_ptr<WritableFile> out_;
  std::string block_;
  std::uint64_t bytes_ = 0;
};

// A colour list as a run writes it: the header, then an entry line and a
// continuation line per file, some of them short.
inline std::uint64_t WriteBenchColourList(FileSystem& fs, const std::string& path, int entries) {
  BlockFile out(fs, path);
  for (const std::string& line :
       ColourHeaderLines({"Benchmark Board", "Long list", {}, "03-07-1991", "21:04:55"},
                         "\x1B[37;40m", "\x1B[32;40m")) {
    out.Add(line + "\r\n");
  }
  std::string colour;
  for (int i = 0; i < entries; ++i) {
    ColourBodyLine(BenchEntryLine(i), i == 0 ? BodyForm::kFirstEntry : BodyForm::kLong, colour);
    out.Add(colour + "\r\n");
    const std::string more = i % 10 == 0 ? "  short" : "                               | more text";
    ColourBodyLine(more, FormOf(more), colour);
    out.Add(colour + "\r\n");
  }
  return out.Close();
}

// Reads a file whole in 64 KiB blocks, writing each block to the outputs
// that are given.
inline void Pass(FileSystem& fs, const std::string& from, const std::string* to_a,
                 const std::string* to_b) {
  std::unique_ptr<ReadableFile> in;
  Check(fs.OpenForReading(from, &in), "open");
  std::unique_ptr<WritableFile> a = to_a ? NewFile(fs, *to_a, "create") : nullptr;
  std::unique_ptr<WritableFile> b = to_b ? NewFile(fs, *to_b, "create") : nullptr;
  std::string buffer(1 << 16, '\0');
  for (;;) {
    std::size_t read = 0;
    Check(in->Read(buffer.data(), buffer.size(), &read), "read");
    if (read == 0) break;
    if (a) Check(a->Write(std::string_view(buffer.data(), read)), "write");
    if (b) Check(b->Write(std::string_view(buffer.data(), read)), "write");
  }
  if (a) Check(a->Close(), "close");
  if (b) Check(b->Close(), "close");
}

// The main of a benchmark that measures at two sizes: 50,000 entries for
// the peak memory alone, then the size given on the command line (default
// 200,000), timed.
inline int MeasureAtTwoSizes(int argc, char** argv, void (*measure)(int entries, bool timing)) {
  const int entries = argc > 1 ? std::atoi(argv[1]) : 200000;
  measure(50000, false);
  measure(entries, true);
  return 0;
}

}  // namespace zorvi

#endif  // ZORVI_BENCH_BENCH_SUPPORT_H_
