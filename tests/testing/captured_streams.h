// Standard streams that tests read back: what went to standard output, the
// lines for standard error, and how many key waits were made.
#ifndef ZORVI_TESTING_CAPTURED_STREAMS_H_
#define ZORVI_TESTING_CAPTURED_STREAMS_H_

#include <string>
#include <string_view>
#include <vector>

#include "env/streams.h"

namespace zorvi {

class CapturedStreams : public Streams {
 public:
  explicit CapturedStreams(bool terminals = false) : CapturedStreams(terminals, terminals) {}
  CapturedStreams(bool input_is_terminal, bool output_is_terminal)
      : input_terminal_(input_is_terminal), output_terminal_(output_is_terminal) {}

  void Out(std::string_view bytes) override { out_ += bytes; }
  void Err(std::string_view line) override { err_.emplace_back(line); }
  bool InputIsTerminal() override { return input_terminal_; }
  bool OutputIsTerminal() override { return output_terminal_; }
  void WaitForKey() override { ++key_waits_; }

  const std::string& out() const { return out_; }
  const std::vector<std::string>& err() const { return err_; }
  std::string ErrText() const {
    std::string text;
    for (const std::string& line : err_) text += line + "\n";
    return text;
  }
  int key_waits() const { return key_waits_; }

 private:
  bool input_terminal_;
  bool output_terminal_;
  std::string out_;
  std::vector<std::string> err_;
  int key_waits_ = 0;
};

}  // namespace zorvi

#endif  // ZORVI_TESTING_CAPTURED_STREAMS_H_
