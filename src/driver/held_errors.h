// Standard-error lines held while the screen is shown on the terminal that
// standard error writes to, so they do not tear the screen; they are written,
// in order, once the terminal is given back.
#ifndef ZORVI_DRIVER_HELD_ERRORS_H_
#define ZORVI_DRIVER_HELD_ERRORS_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "env/streams.h"

namespace zorvi {

// Forwards everything to another Streams; while holding, keeps Err lines
// instead of writing them. At most kMaxHeldLines are kept, then a count of
// the rest is written after them. The destructor releases what is held.
class HeldErrorStreams final : public Streams {
 public:
  static constexpr std::size_t kMaxHeldLines = 10000;

  explicit HeldErrorStreams(Streams& inner) : inner_(inner) {}
  ~HeldErrorStreams() override { Release(); }

  // From now on, Err lines are kept.
  void Hold() { holding_ = true; }
  // Writes the kept lines and stops holding.
  void Release();

  void Out(std::string_view bytes) override { inner_.Out(bytes); }
  void OutText(std::string_view utf8) override { inner_.OutText(utf8); }
  void Err(std::string_view line) override;
  bool InputIsTerminal() override { return inner_.InputIsTerminal(); }
  bool OutputIsTerminal() override { return inner_.OutputIsTerminal(); }
  void WaitForKey() override { inner_.WaitForKey(); }

 private:
  Streams& inner_;
  bool holding_ = false;
  std::vector<std::string> held_;
  std::size_t dropped_ = 0;
};

}  // namespace zorvi

#endif  // ZORVI_DRIVER_HELD_ERRORS_H_
