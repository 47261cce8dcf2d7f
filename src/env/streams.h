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
  // One line for standard error, without its line end.
  virtual void Err(std::string_view line) = 0;
  virtual bool InputIsTerminal() = 0;
  virtual bool OutputIsTerminal() = 0;
  // Discards keys typed so far, then waits for one key without echo.
  virtual void WaitForKey() = 0;
};

}  // namespace zorvi

#endif  // ZORVI_ENV_STREAMS_H_
