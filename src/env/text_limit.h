// The longest text the system handles: a line or an item read from a file, a
// joined text. Longer is an error where the text is made.
#ifndef ZORVI_ENV_TEXT_LIMIT_H_
#define ZORVI_ENV_TEXT_LIMIT_H_

#include <cstddef>

namespace zorvi {

inline constexpr std::size_t kMaxTextLength = 32767;

}  // namespace zorvi

#endif  // ZORVI_ENV_TEXT_LIMIT_H_
