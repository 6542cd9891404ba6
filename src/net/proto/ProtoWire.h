#pragma once
// The few wire primitives that the codec and the accessors' fast paths share.

#include <bit>
#include <cstddef>
#include <cstdint>

namespace net::proto {

namespace wire {

// 1 byte per 7 bits: (bits * 9 + 64) / 64 is that count for 1..64 bits.
inline size_t VarintSize(uint64_t v) { return size_t(std::bit_width(v | 1) * 9 + 64) / 64; }

inline uint8_t* WriteVarint(uint64_t v, uint8_t* out) {
  while (v >= 0x80) {
    *out++ = uint8_t(v | 0x80);
    v >>= 7;
  }
  *out++ = uint8_t(v);
  return out;
}

// int32 values are sign-extended to 64 bits: a negative one takes ten bytes.
inline uint64_t Int32Wire(int32_t v) { return uint64_t(int64_t(v)); }

// A one-byte tag (field numbers below 16).
constexpr uint8_t Tag(int number, int wireType) { return uint8_t(number << 3 | wireType); }

}  // namespace wire

}  // namespace net::proto
