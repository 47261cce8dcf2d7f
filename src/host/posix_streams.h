// Standard input, output and error of the process, on file descriptors 0, 1
// and 2.
#ifndef ZORVI_HOST_POSIX_STREAMS_H_
#define ZORVI_HOST_POSIX_STREAMS_H_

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
};

// Writes all of bytes to standard output, for output that is the command's
// result (a page redirected into a file) and must not be lost unnoticed.
std::error_code WriteStandardOutput(std::string_view bytes);

}  // namespace zorvi

#endif  // ZORVI_HOST_POSIX_STREAMS_H_
