// What the benchmarks share: stopping on a failed step, timing, peak memory
// and a plain copy of a file's bytes to measure against.
#ifndef ZORVI_BENCH_BENCH_SUPPORT_H_
#define ZORVI_BENCH_BENCH_SUPPORT_H_

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <system_error>

#include "env/file_system.h"

namespace zorvi {

inline void Check(std::error_code error, const char* what) {
  if (error) {
    std::fprintf(stderr, "%s: %s\n", what, error.message().c_str());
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

// Reads a file whole in 64 KiB blocks, writing each block to the outputs
// that are given.
inline void Pass(FileSystem& fs, const std::string& from, const std::string* to_a,
                 const std::string* to_b) {
  std::unique_ptr<ReadableFile> in;
  Check(fs.OpenForReading(from, &in), "open");
  std::unique_ptr<WritableFile> a;
  std::unique_ptr<WritableFile> b;
  if (to_a) Check(fs.OpenForWriting(*to_a, true, &a), "create");
  if (to_b) Check(fs.OpenForWriting(*to_b, true, &b), "create");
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

}  // namespace zorvi

#endif  // ZORVI_BENCH_BENCH_SUPPORT_H_
