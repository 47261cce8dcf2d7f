// Standard input, output and error of the process, on file descriptors 0, 1
// and 2.
#ifndef ZORVI_HOST_POSIX_STREAMS_H_
#define ZORVI_HOST_POSIX_STREAMS_H_

#include <chrono>
#include <optional>
#include <string_view>
#include <system_error>

#include "env/streams.h"

namespace zorvi {

// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed, so that
// no file the run opens takes its place and receives what is meant for a
// standard stream. Called first thing in main.
void OpenClosedStandardDescriptors();

class PosixStreams : public Streams {
 public:
  // Nothing is reported when a stream cannot take its bytes: there is no
  // other place left to say so.
  void Out(std::string_view bytes) override;
  void Err(std::string_view line) override;
  bool InputIsTerminal() override;
  bool OutputIsTerminal() override;
  // Reads one byte with the terminal in non-canonical mode without echo, and
  // gives the terminal its mode back; returns at the end of input, on an
  // error or at an interrupt.
  void WaitForKey() override;

 private:
  // Writes every byte unless the stream fails; once an end was asked for,
  // gives up on a stream that takes nothing before end_deadline_.
  void WriteAllIgnoringErrors(int fd, std::string_view bytes);

  std::optional<std::chrono::steady_clock::time_point> end_deadline_;
};

// Writes all of bytes to standard output, for output that is the command's
// result (a page redirected into a file) and must not be lost unnoticed.
std::error_code WriteStandardOutput(std::string_view bytes);

}  // namespace zorvi

#endif  // ZORVI_HOST_POSIX_STREAMS_H_
