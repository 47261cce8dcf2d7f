// Standard input, output and error of a Windows process. Text for a console
// is written in UTF-16, through the code page 437 table or, for the UTF-8
// text of a check or a report, from UTF-8; text for a file or a pipe is
// written as its bytes. Console text ends its lines in CR LF.
#ifndef ZORVI_HOST_WIN32_STREAMS_H_
#define ZORVI_HOST_WIN32_STREAMS_H_

#include <string>
#include <string_view>

#include "env/streams.h"

namespace zorvi {

class Win32Streams : public Streams {
 public:
  // Nothing is reported when a stream cannot take its bytes: there is no
  // other place left to say so.
  void Out(std::string_view bytes) override;
  void OutText(std::string_view utf8) override;
  void Err(std::string_view line) override;
  bool InputIsTerminal() override;
  bool OutputIsTerminal() override;
  // Discards the keys typed so far, then waits for one key press; returns
  // at the end of input, on an error or at an interrupt.
  void WaitForKey() override;

 private:
  // The start of a character that the last piece of text left open.
  std::string pending_text_;
};

// A lone LF becomes CR LF; a CR LF stays.
std::string WithCrLf(std::string_view bytes);

}  // namespace zorvi

#endif  // ZORVI_HOST_WIN32_STREAMS_H_
