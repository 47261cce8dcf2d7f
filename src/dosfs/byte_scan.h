// The two byte scans that every line of a list passes through: finding the
// first control byte (a line end, a NUL, a Ctrl-Z) and reading the eight
// bytes of the size column as one number. Each has a portable form, byte by
// byte, and a fast form: sixteen or thirty-two bytes a step as a vector, and
// the size column as one 64-bit word. The fast form is what the program
// runs where the machine allows it; both are always built, so a test holds
// them to the same answers on every host and in every build.
#ifndef ZORVI_DOSFS_BYTE_SCAN_H_
#define ZORVI_DOSFS_BYTE_SCAN_H_

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zorvi {
namespace byte_scan {

// The first byte below 32 at or after from, or limit: one byte a step.
inline std::size_t FirstControlBytePortable(const char* data, std::size_t from, std::size_t limit) {
  while (from < limit && static_cast<unsigned char>(data[from]) >= 32) ++from;
  return from;
}

// The same, many bytes a step, in the two fast forms; each tests the last
// bytes, fewer than a step, one by one.
//
// With SSE2 (every x86-64) thirty-two bytes are tested a step, each byte's
// test giving one bit of a mask, so the lowest set bit marks the first such
// byte.
#if defined(__SSE2__)
#define ZORVI_BYTE_SCAN_SSE2 1
inline std::size_t FirstControlByteSse2(const char* data, std::size_t from, std::size_t limit) {
  const __m128i top = _mm_set1_epi8(31);
  // A byte is below 32 where the larger of it and 31 is 31.
  auto below = [&](std::size_t at) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at));
    return static_cast<std::uint32_t>(
        _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_max_epu8(chunk, top), top)));
  };
  while (limit - from >= 32) {
    const std::uint32_t mask = below(from) | (below(from + 16) << 16);
    if (mask != 0) return from + static_cast<std::size_t>(std::countr_zero(mask));
    from += 32;
  }
  if (limit - from >= 16) {
    const std::uint32_t mask = below(from);
    if (mask != 0) return from + static_cast<std::size_t>(std::countr_zero(mask));
    from += 16;
  }
  return FirstControlBytePortable(data, from, limit);
}
#endif

// On any other little-endian host sixteen bytes are tested at a time as a
// vector that the compiler maps onto the machine's own (NEON), each lane all
// ones where its byte is below 32. It is built wherever the compiler has
// vectors, so that the tests run it on x86-64 too.
#if defined(__GNUC__)
#define ZORVI_BYTE_SCAN_GNU_VECTOR 1
inline std::size_t FirstControlByteGnuVector(const char* data, std::size_t from,
                                             std::size_t limit) {
  if constexpr (std::endian::native == std::endian::little) {
    using Chunk = unsigned char __attribute__((vector_size(16)));
    while (limit - from >= 16) {
      Chunk chunk;
      std::memcpy(&chunk, data + from, sizeof chunk);
      const auto below = chunk < (Chunk{} + 32);
      std::uint64_t lanes[2];
      std::memcpy(lanes, &below, sizeof lanes);
      if ((lanes[0] | lanes[1]) != 0) {
        const std::size_t half = lanes[0] != 0 ? 0 : 1;
        return from + 8 * half + static_cast<std::size_t>(std::countr_zero(lanes[half])) / 8;
      }
      from += 16;
    }
  }
  return FirstControlBytePortable(data, from, limit);
}
#endif

inline std::size_t FirstControlByte(const char* data, std::size_t from, std::size_t limit) {
#if defined(ZORVI_BYTE_SCAN_SSE2)
  return FirstControlByteSse2(data, from, limit);
#elif defined(ZORVI_BYTE_SCAN_GNU_VECTOR)
  return FirstControlByteGnuVector(data, from, limit);
#else
  return FirstControlBytePortable(data, from, limit);
#endif
}

// The value of eight bytes that hold zero or more blanks, then one or more
// digits to their end (a list's size column); -1 for any other eight bytes.
inline std::int64_t BlanksThenDigitsPortable(const char* eight) {
  std::size_t i = 0;
  while (i < 8 && eight[i] == ' ') ++i;
  if (i == 8) return -1;
  std::int64_t value = 0;
  for (; i < 8; ++i) {
    if (eight[i] < '0' || eight[i] > '9') return -1;
    value = value * 10 + (eight[i] - '0');
  }
  return value;
}

// The same, the eight bytes tested and summed at once as one little-endian
// word, the first byte in the lowest; a big-endian host takes the portable
// form.
inline std::int64_t BlanksThenDigitsWord(const char* eight) {
  if constexpr (std::endian::native != std::endian::little) {
    return BlanksThenDigitsPortable(eight);
  } else {
    // XOR with '0' makes a digit 0 to 9 and a blank 0x10.
    constexpr std::uint64_t kOnes = 0x0101010101010101;
    std::uint64_t column;
    std::memcpy(&column, eight, sizeof column);
    column ^= kOnes * '0';
    const std::uint64_t high = column & (kOnes * 0xF0);
    const std::uint64_t low = column & (kOnes * 0x0F);
    const std::uint64_t blanks = (high >> 4) * 0xFF;  // 0xFF where a byte may be a blank
    // Every byte a digit (high nibble 0, low nibble at most 9) or a blank
    // (exactly 0x10); the blanks a run from the first byte; the last a digit.
    if ((high & ~(kOnes * 0x10)) != 0 || (low & blanks) != 0 ||
        ((low + kOnes * 6) & (kOnes * 0x10)) != 0 || (blanks & (blanks + 1)) != 0 ||
        (blanks >> 56) != 0) {
      return -1;
    }
    // Blanks count as leading zeros. Pairs, then fours, then all eight.
    std::uint64_t value = low * 10 + (low >> 8);
    value = ((value & 0x000000FF000000FF) * (100 + (1000000ULL << 32)) +
             ((value >> 16) & 0x000000FF000000FF) * (1 + (10000ULL << 32))) >>
            32;
    return static_cast<std::int64_t>(value);
  }
}

inline std::int64_t BlanksThenDigits(const char* eight) { return BlanksThenDigitsWord(eight); }

}  // namespace byte_scan
}  // namespace zorvi

#endif  // ZORVI_DOSFS_BYTE_SCAN_H_
