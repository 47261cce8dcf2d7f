// Standard input, output and error as the run uses them: the fatal-stop line
// and "*Break*" go to standard output, detail lines to standard error, and the
// key prompt waits on standard input when both are terminals.
#ifndef ZORVI_ENV_STREAMS_H_
#define ZORVI_ENV_STREAMS_H_

#include <string_view>

namespace zorvi {

class Streams {
 public:
  virtual ~Streams() = default;
  // Bytes for standard output, exactly as given (CR LF included).
  virtual void Out(std::string_view bytes) = 0;
  // Text in UTF-8 for standard output (a check's printout, a report): where
  // the host converts what a person reads (a Windows console), it is read as
  // UTF-8, not as the board's code page 437.
  virtual void OutText(std::string_view utf8) { Out(utf8); }
  // One line for standard error, without its line end.
  virtual void Err(std::string_view line) = 0;
  virtual bool InputIsTerminal() = 0;
  virtual bool OutputIsTerminal() = 0;
  // Discards keys typed so far, then waits for one key without echo.
  virtual void WaitForKey() = 0;
};

}  // namespace zorvi

#endif  // ZORVI_ENV_STREAMS_H_
